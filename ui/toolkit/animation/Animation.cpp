/*
 * Turns configurations into transition recipes stored on values, and runs a unit that owns its own
 * manager, timer, transition library and storyboard. SetValue builds a value from a configuration
 * (an optional Constant hold for the delay, then the recipe). Initialize creates the platform
 * objects, after which AddValueToStoryboard makes a variable per value and adds its transitions.
 * Start schedules the storyboard. After each timer update, OnUpdate reads the variables for the
 * value listeners, and End follows once the timer has disabled itself. Storyboard status changes
 * keep m_bStarted current and send Start and Cancel, so values must be set before Initialize, and
 * Initialize must come before Start.
 */
#include "ui/toolkit/animation/Animation.h"

#include <algorithm>

#include "core/log/Log.h"

// ---- CAnimation

HRESULT CAnimation::Reinitialize() {
    // A failing Uninitialize returns its code at once, and Initialize is not attempted.
    HRESULT hr = Uninitialize();
    if (FAILED(hr)) return hr;
    return Initialize();
}

void CAnimation::AddListener(CAnimationListener* listener) {
    // Null and already-present listeners are ignored, so each listener gets a given notification
    // at most once.
    if (listener && !HasListener(listener)) m_vtListeners.push_back(listener);
}

void CAnimation::RemoveListener(CAnimationListener* listener) {
    // Erase-remove drops every occurrence; removing a listener that is not there does nothing.
    m_vtListeners.erase(std::remove(m_vtListeners.begin(), m_vtListeners.end(), listener), m_vtListeners.end());
}

bool CAnimation::HasListener(const CAnimationListener* listener) const {
    return std::find(m_vtListeners.begin(), m_vtListeners.end(), listener) != m_vtListeners.end();
}

void CAnimation::Notify(Notification notification) {
    // The token and the copied list are locals, so they stay valid even if a callback deletes this
    // animation. The copy also lets callbacks add or remove listeners without invalidating the
    // loop.
    const std::weak_ptr<void> alive = LifeToken();
    const std::vector<CAnimationListener*> listeners = m_vtListeners;
    for (CAnimationListener* listener : listeners) {
        // Checked before each call, since the previous listener may have deleted the animation;
        // after that, HasListener would read freed members.
        if (alive.expired()) return;
        // A listener removed by an earlier callback in this walk is skipped. One added during the
        // walk is not in the copy and misses this notification.
        if (!HasListener(listener)) continue;
        switch (notification) {
            case Notification::Start: listener->OnAnimationStart(this); break;
            case Notification::End: listener->OnAnimationEnd(this); break;
            case Notification::Pause: listener->OnAnimationPause(this); break;
            case Notification::Resume: listener->OnAnimationResume(this); break;
            case Notification::Cancel: listener->OnAnimationCancel(this); break;
        }
    }
}

// ---- values and configurations

HRESULT CAnimationValue::Read(double& current, double& previous, double& final) const {
    // The variable exists only between Initialize and Uninitialize.
    if (!m_pVariable) return E_UNEXPECTED;
    HRESULT hr = m_pVariable->GetValue(&current);
    // The reads stop at the first failure, and that failure's code is returned.
    if (SUCCEEDED(hr)) hr = m_pVariable->GetPreviousValue(&previous);
    if (SUCCEEDED(hr)) hr = m_pVariable->GetFinalValue(&final);
    return hr;
}

HRESULT CAnimationConfiguration::Apply(CAnimationValue& value) const {
    // A delay of 0 or less adds nothing. Example: delay 0.2 with a linear recipe of 0.5 s to 100
    // gives [Constant 0.2, Linear 0.5 to 100], 0.7 s in all.
    if (m_dDelay > 0) {
        CTransitionDescription hold;
        hold.kind = CTransitionDescription::Kind::Constant;
        hold.duration = m_dDelay;
        value.m_vtTransitions.push_back(hold);
    }
    // Apply appends rather than replaces; the SetValue callers pass a fresh value, so it ends up
    // with only these transitions.
    value.m_vtTransitions.push_back(Recipe());
    return S_OK;
}

// The copy constructor carries every field of the configuration, including the initial value and
// delay.
std::unique_ptr<CAnimationConfiguration> CLinerConfiguration::Clone() const {
    return std::make_unique<CLinerConfiguration>(*this);
}

CTransitionDescription CLinerConfiguration::Recipe() const {
    CTransitionDescription linear;
    linear.kind = CTransitionDescription::Kind::Linear;
    // The ratios keep their defaults of 0, because AddValueToStoryboard uses them only for the
    // AccelerateDecelerate kind.
    linear.duration = m_dDuration;
    linear.finalValue = m_dFinalValue;
    return linear;
}

std::unique_ptr<CAnimationConfiguration> CAccelerateDecelerateConfiguration::Clone() const {
    return std::make_unique<CAccelerateDecelerateConfiguration>(*this);
}

CTransitionDescription CAccelerateDecelerateConfiguration::Recipe() const {
    CTransitionDescription curve;
    curve.kind = CTransitionDescription::Kind::AccelerateDecelerate;
    curve.duration = m_dDuration;
    curve.finalValue = m_dFinalValue;
    // The ratios are passed through as given; nothing here checks their range or their sum.
    curve.accelerationRatio = m_dAccelerationRatio;
    curve.decelerationRatio = m_dDecelerationRatio;
    return curve;
}

std::unique_ptr<CAnimationConfiguration> CInstantaneousConfiguration::Clone() const {
    return std::make_unique<CInstantaneousConfiguration>(*this);
}

CTransitionDescription CInstantaneousConfiguration::Recipe() const {
    CTransitionDescription jump;
    jump.kind = CTransitionDescription::Kind::Instantaneous;
    // Duration is left at 0, so m_dDuration has no effect for this kind.
    jump.finalValue = m_dFinalValue;
    return jump;
}

// ---- CAnimationUnit

void CAnimationUnit::CAnimationStatusChangeHandler::OnStoryboardStatusChanged(CUIAnimationStoryboard*,
                                                                              StoryboardStatus newStatus,
                                                                              StoryboardStatus) {
    // Scheduled sets m_bStarted, which Pause and Resume require. Playing sends Start. Finished
    // only clears the flag, because End is sent by the timer handler. Other statuses are ignored.
    switch (newStatus) {
        case StoryboardStatus::Scheduled: m_unit.m_bStarted = TRUE; break;
        case StoryboardStatus::Playing: m_unit.Notify(Notification::Start); break;
        case StoryboardStatus::Cancelled:
        case StoryboardStatus::Truncated:
            m_unit.m_bStarted = FALSE;
            m_unit.Notify(Notification::Cancel);
            break;
        case StoryboardStatus::Finished: m_unit.m_bStarted = FALSE; break;
        default: break;
    }
}

void CAnimationUnit::CAnimationEndEventHandler::OnPostUpdate() {
    // Value listeners see the last values before End is sent.
    m_unit.OnUpdate();
    // The timer switches itself off after the update in which nothing was left to animate.
    if (m_unit.m_pTimer && !m_unit.m_pTimer->IsEnabled()) m_unit.Notify(Notification::End);
    // Nothing more here: an end listener may have deleted the unit.
}

CAnimationUnit::~CAnimationUnit() { ReleasePlatformObjects(); }

HRESULT CAnimationUnit::Initialize() {
    // Any previous objects are dropped first, so a second Initialize rebuilds everything and
    // resets both flags.
    ReleasePlatformObjects();
    // The heartbeat belongs to the calling thread, so units must be initialized on a thread that
    // has one.
    CAnimationHeartbeat* heartbeat = CAnimationHeartbeat::Current();
    if (!heartbeat) {
        LogMessage(L"no animation heartbeat on this thread", L"CAnimationUnit::Initialize", false,
                   static_cast<uint32_t>(E_UNEXPECTED));
        return E_UNEXPECTED;
    }
    m_pManager = std::make_unique<CUIAnimationManager>();
    m_pTimer = std::make_unique<CUIAnimationTimer>(*heartbeat);
    // The Disable idle behaviour is what makes IsEnabled false after the idle update, and
    // OnPostUpdate relies on that to send End.
    HRESULT hr = m_pTimer->SetTimerUpdateHandler(m_pManager.get(), TimerIdleBehavior::Disable);
    // On failure, the objects made so far are kept until the next Initialize or Uninitialize
    // releases them; IsInitialized stays false until the storyboard exists.
    if (FAILED(hr)) return hr;
    m_pTransitionLibrary = std::make_unique<CUIAnimationTransitionLibrary>();
    hr = m_pManager->CreateStoryboard(&m_pStoryboard);
    if (FAILED(hr)) return hr;
    // Both handlers are members holding a reference to this unit, so they are valid exactly as
    // long as the unit.
    m_pStoryboard->SetStoryboardEventHandler(&m_statusHandler);
    return m_pTimer->SetTimerEventHandler(&m_endHandler);
}

void CAnimationUnit::ReleasePlatformObjects() {
    // The timer first: it leaves the heartbeat and its manager before they go.
    m_pTimer.reset();
    // The storyboard is only forgotten, not deleted, since the manager owns it; clearing it before
    // the manager goes leaves no dangling pointer.
    m_pStoryboard = nullptr;
    m_pTransitionLibrary.reset();
    m_pManager.reset();
    m_bStarted = FALSE;
    m_bPaused = FALSE;
}

HRESULT CAnimationUnit::Uninitialize() {
    // The handlers are detached before the release, so no callback reaches this unit while its
    // objects are torn down.
    if (m_pTimer) m_pTimer->SetTimerEventHandler(nullptr);
    if (m_pStoryboard) m_pStoryboard->SetStoryboardEventHandler(nullptr);
    ReleasePlatformObjects();
    return S_OK;
}

HRESULT CAnimationUnit::AddValueToStoryboard(CAnimationValue& value) {
    // Valid only after Initialize has made the manager and storyboard.
    if (!m_pManager || !m_pStoryboard) return E_UNEXPECTED;
    // The variable starts at the value's initial value and is owned by the manager; the value
    // keeps only the pointer.
    HRESULT hr = m_pManager->CreateAnimationVariable(value.m_dInitialValue, &value.m_pVariable);
    if (FAILED(hr)) return hr;
    // Transitions are added in vector order, so a delay hold plays before the recipe's transition.
    for (const CTransitionDescription& description : value.m_vtTransitions) {
        CUIAnimationTransitionLibrary::Transition transition;
        switch (description.kind) {
            case CTransitionDescription::Kind::Constant:
                hr = m_pTransitionLibrary->CreateConstantTransition(description.duration, transition);
                break;
            case CTransitionDescription::Kind::Linear:
                hr = m_pTransitionLibrary->CreateLinearTransition(description.duration, description.finalValue,
                                                                  transition);
                break;
            case CTransitionDescription::Kind::AccelerateDecelerate:
                hr = m_pTransitionLibrary->CreateAccelerateDecelerateTransition(
                    description.duration, description.finalValue, description.accelerationRatio,
                    description.decelerationRatio, transition);
                break;
            case CTransitionDescription::Kind::Instantaneous:
                hr = m_pTransitionLibrary->CreateInstantaneousTransition(description.finalValue, transition);
                break;
        }
        // On failure, the variable and any transitions already added stay on the storyboard.
        if (FAILED(hr)) return hr;
        hr = m_pStoryboard->AddTransition(value.m_pVariable, std::move(transition));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CAnimationUnit::Start() {
    if (!m_pTimer || !m_pStoryboard) return E_UNEXPECTED;
    UI_ANIMATION_SECONDS now = 0;
    HRESULT hr = m_pTimer->GetTime(&now);
    if (FAILED(hr)) return hr;
    // Example: timer time 10.0 with m_dDelay 0.3 schedules at 10.3. A configuration's delay is a
    // separate hold transition, so the two add up.
    return m_pStoryboard->Schedule(now + m_dDelay);
}

HRESULT CAnimationUnit::Pause() {
    // Returns S_FALSE when the unit is not started, already paused or not initialized. Only this
    // unit's own manager is paused.
    if (!m_bStarted || m_bPaused || !m_pManager) return S_FALSE;
    HRESULT hr = m_pManager->Pause();
    if (FAILED(hr)) return hr;
    m_bPaused = TRUE;
    Notify(Notification::Pause);
    return S_OK;
}

HRESULT CAnimationUnit::Resume() {
    // Returns S_FALSE unless started and paused; this mirrors Pause.
    if (!m_bStarted || !m_bPaused || !m_pManager) return S_FALSE;
    HRESULT hr = m_pManager->Resume();
    if (FAILED(hr)) return hr;
    m_bPaused = FALSE;
    Notify(Notification::Resume);
    return S_OK;
}

HRESULT CAnimationUnit::Finish(UI_ANIMATION_SECONDS deadline) {
    if (!m_pStoryboard) return E_UNEXPECTED;
    // Resuming first means a paused storyboard can still finish. The S_FALSE that Resume returns
    // when not paused is ignored.
    Resume();
    return m_pStoryboard->Finish(deadline);
}

HRESULT CAnimationUnit::Stop() {
    if (!m_pStoryboard) return E_UNEXPECTED;
    // Resumed before abandoning, for the same reason as in Finish.
    Resume();
    return m_pStoryboard->Abandon();
}

// ---- CValueAnimation

CValueAnimation::~CValueAnimation() { m_value.m_pVariable = nullptr; }

// The value is built in a local, and m_value is replaced only if Apply succeeds. After Initialize,
// the new value has no variable, so OnUpdate reports nothing until the next Initialize.
HRESULT CValueAnimation::SetValue(const CAnimationConfiguration& configuration) {
    CAnimationValue value;
    value.m_dInitialValue = configuration.m_dInitialValue;
    HRESULT hr = configuration.Apply(value);
    if (FAILED(hr)) return hr;
    m_value = std::move(value);
    return S_OK;
}

void CValueAnimation::AddValueListener(CAnimationValueChangeListener* listener) {
    // Null and duplicate value listeners are ignored, as in AddListener.
    if (listener &&
        std::find(m_vtValueListeners.begin(), m_vtValueListeners.end(), listener) == m_vtValueListeners.end()) {
        m_vtValueListeners.push_back(listener);
    }
}

HRESULT CValueAnimation::Initialize() {
    // The pointer is cleared before the base Initialize releases the manager that owns the
    // variable.
    m_value.m_pVariable = nullptr;
    HRESULT hr = CAnimationUnit::Initialize();
    if (FAILED(hr)) return hr;
    // The value can be added only after the base has made the manager, storyboard and library.
    return AddValueToStoryboard(m_value);
}

HRESULT CValueAnimation::Uninitialize() {
    // The pointer is cleared first, because the manager that owns the variable is released next.
    m_value.m_pVariable = nullptr;
    return CAnimationUnit::Uninitialize();
}

void CValueAnimation::OnUpdate() {
    double current = 0, previous = 0, final = 0;
    // Nothing is reported when the variable is missing, for example before Initialize or after a
    // SetValue.
    if (FAILED(m_value.Read(current, previous, final))) return;
    // A copy is iterated, so listeners added during callbacks do not disturb the loop. Unlike
    // Notify, there is no lifetime or removal check.
    const std::vector<CAnimationValueChangeListener*> listeners = m_vtValueListeners;
    for (CAnimationValueChangeListener* listener : listeners) listener->OnValueChanged(this, current, previous, final);
}

// ---- CValuesMapAnimation

template <typename Key>
HRESULT CValuesMapAnimation<Key>::SetValue(const Key& key, const CAnimationConfiguration& configuration) {
    CAnimationValue value;
    value.m_dInitialValue = configuration.m_dInitialValue;
    HRESULT hr = configuration.Apply(value);
    if (FAILED(hr)) return hr;
    // operator[] creates the key's entry or overwrites an existing one.
    m_mapValues[key] = std::move(value);
    return S_OK;
}

template <typename Key>
void CValuesMapAnimation<Key>::AddValuesListener(CAnimationValuesMapChangeListener* listener) {
    if (listener &&
        std::find(m_vtValuesListeners.begin(), m_vtValuesListeners.end(), listener) == m_vtValuesListeners.end()) {
        m_vtValuesListeners.push_back(listener);
    }
}

template <typename Key>
void CValuesMapAnimation<Key>::ReleaseVariables() {
    // Only the pointers are cleared; the values and their transitions stay for the next
    // Initialize.
    for (auto& entry : m_mapValues) entry.second.m_pVariable = nullptr;
}

template <typename Key>
HRESULT CValuesMapAnimation<Key>::Initialize() {
    ReleaseVariables();
    HRESULT hr = CAnimationUnit::Initialize();
    if (FAILED(hr)) return hr;
    // The map iterates in key order (ascending numbers, or text compared by characters). On
    // failure, the keys before the failing one are already on the storyboard.
    for (auto& entry : m_mapValues) {
        hr = AddValueToStoryboard(entry.second);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

template <typename Key>
HRESULT CValuesMapAnimation<Key>::Uninitialize() {
    ReleaseVariables();
    return CAnimationUnit::Uninitialize();
}

template <typename Key>
void CValuesMapAnimation<Key>::OnUpdate() {
    ValuesMap current, previous, final;
    for (const auto& entry : m_mapValues) {
        double now = 0, before = 0, last = 0;
        // One unreadable value abandons the whole update, so listeners never get partial maps.
        if (FAILED(entry.second.Read(now, before, last))) return;
        current.emplace(entry.first, now);
        previous.emplace(entry.first, before);
        final.emplace(entry.first, last);
    }
    const std::vector<CAnimationValuesMapChangeListener*> listeners = m_vtValuesListeners;
    for (CAnimationValuesMapChangeListener* listener : listeners)
        listener->OnValuesChanged(this, current, previous, final);
}

// These explicit instantiations supply the definitions that the header's extern template
// declarations refer to; only these two key types link.
template class CValuesMapAnimation<int32_t>;
template class CValuesMapAnimation<std::wstring>;
