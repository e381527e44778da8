/*
 * Implements a timer-driven interpolator. A heartbeat ticks each enabled timer, each timer updates
 * its manager, the manager updates every active storyboard, and each storyboard sets its variables
 * from its transitions by the elapsed time. Scheduling a storyboard enables the manager's timer,
 * and a timer with the "disable" idle behaviour leaves the heartbeat after the update that left no
 * storyboard active. Storyboards see the timer's time less the total time spent paused, which the
 * manager keeps. Storyboard status handlers and the timer's post-update handler are called
 * synchronously, and they may call back into any of these objects.
 */
#include "ui/toolkit/animation/UIAnimation.h"

#include <algorithm>
#include <cmath>

namespace {

// Changed only by CAnimationHeartbeatScope, so each thread sees the heartbeat of its innermost
// live scope.
thread_local CAnimationHeartbeat* t_pCurrentHeartbeat = nullptr;

// Zero passes, so zero-length transitions can be made; NaN, infinities and negatives fail.
bool IsDuration(UI_ANIMATION_SECONDS duration) { return std::isfinite(duration) && duration >= 0; }

// Both ends count: 0 and 1 are accepted.
bool IsRatio(double ratio) { return std::isfinite(ratio) && ratio >= 0 && ratio <= 1; }

}  // namespace

// ---- heartbeat

CAnimationHeartbeat::~CAnimationHeartbeat() {
    // Timers still enabled belong to animations that outlive their thread's heartbeat; they stop ticking.
    for (CUIAnimationTimer* timer : m_vtEnabled) timer->m_bEnabled = false;
    m_vtEnabled.clear();
}

CAnimationHeartbeat* CAnimationHeartbeat::Current() { return t_pCurrentHeartbeat; }

void CAnimationHeartbeat::Tick() {
    // Pre-increment makes the first serial 1, so a timer's initial m_nLastTick of 0 never matches
    // and every newly enabled timer is picked up.
    const uint64_t serial = ++m_nTickSerial;
    const UI_ANIMATION_SECONDS now = Now();
    for (;;) {
        // The list may change under every call (timers enabled, disabled or deleted by notifications), so
        // the next timer not yet updated in this tick is looked up afresh each time.
        auto next = std::find_if(m_vtEnabled.begin(), m_vtEnabled.end(),
                                 [serial](const CUIAnimationTimer* timer) { return timer->m_nLastTick != serial; });
        // The loop ends once every timer still listed carries this serial. A timer disabled and
        // re-enabled during the tick keeps its serial and is not updated twice.
        if (next == m_vtEnabled.end()) break;
        CUIAnimationTimer* timer = *next;
        timer->m_nLastTick = serial;
        m_bTicking = true;
        // Every timer in the tick, including those enabled during it, gets the same time.
        timer->OnTick(now);
    }
    m_bTicking = false;
    // Callbacks may ask for more (they run at once then).
    std::vector<std::function<void()>> callbacks;
    // The member is emptied before the callbacks run, so callbacks queued by a tick started from
    // one of them are not mixed into this batch.
    callbacks.swap(m_vtAfterTick);
    for (const auto& callback : callbacks) callback();
}

void CAnimationHeartbeat::CallAfterTick(std::function<void()> callback) {
    // An empty std::function is ignored, since calling it would throw.
    if (!callback) return;
    if (m_bTicking) {
        m_vtAfterTick.push_back(std::move(callback));
    } else {
        callback();
    }
}

void CAnimationHeartbeat::Attach(CUIAnimationTimer* timer) {
    m_vtEnabled.push_back(timer);
    // Attach does not check for duplicates; Enable's m_bEnabled guard keeps a timer listed once.
    // The notification fires only on the step from none to one.
    if (m_vtEnabled.size() == 1) OnRunningChanged(true);
}

void CAnimationHeartbeat::Detach(CUIAnimationTimer* timer) {
    auto found = std::find(m_vtEnabled.begin(), m_vtEnabled.end(), timer);
    // An unlisted timer changes nothing and sends no notification.
    if (found == m_vtEnabled.end()) return;
    m_vtEnabled.erase(found);
    if (m_vtEnabled.empty()) OnRunningChanged(false);
}

// The previous heartbeat is saved so that nested scopes restore in reverse order.
CAnimationHeartbeatScope::CAnimationHeartbeatScope(CAnimationHeartbeat& heartbeat) : m_pPrevious(t_pCurrentHeartbeat) {
    t_pCurrentHeartbeat = &heartbeat;
}

CAnimationHeartbeatScope::~CAnimationHeartbeatScope() { t_pCurrentHeartbeat = m_pPrevious; }

void CManualAnimationHeartbeat::Advance(UI_ANIMATION_SECONDS step) {
    // Rounding to whole microseconds: a step of 1/60 s becomes 16667 µs, and three steps sum to
    // exactly 50001 µs.
    m_nMicroseconds += static_cast<int64_t>(std::llround(step * 1e6));
    Tick();
}

bool CManualAnimationHeartbeat::RunUntilIdle(UI_ANIMATION_SECONDS step, UI_ANIMATION_SECONDS limit) {
    const UI_ANIMATION_SECONDS start = Now();
    while (IsRunning()) {
        // The check comes before each step, so time can pass the limit by up to one step. With
        // step 0.5 and limit 1, the steps reach 1.5 before false is returned.
        if (Now() - start > limit) return false;
        Advance(step);
    }
    return true;
}

// ---- transitions

double CUILinerTransition::ValueAt(UI_ANIMATION_SECONDS elapsed, double startValue) const {
    // A zero duration jumps to the final value and avoids dividing by zero.
    if (Duration() <= 0) return m_dFinalValue;
    // Start 10, final 20, duration 2, elapsed 0.5 gives 12.5.
    return startValue + (m_dFinalValue - startValue) * (elapsed / Duration());
}

double CUIAccelerateDecelerateTransition::ValueAt(UI_ANIMATION_SECONDS elapsed, double startValue) const {
    const double duration = Duration();
    if (duration <= 0) return m_dFinalValue;
    const double accelerating = m_dAccelerationRatio * duration;
    const double decelerating = m_dDecelerationRatio * duration;
    // Peak speed so that the area under the trapezoid of speed over time is the whole distance.
    const double peak = (m_dFinalValue - startValue) / (duration - accelerating / 2 - decelerating / 2);
    // With a zero acceleration ratio this branch never runs, because elapsed is never below 0, so
    // the division is not reached.
    if (elapsed < accelerating) return startValue + 0.5 * peak / accelerating * elapsed * elapsed;
    if (elapsed <= duration - decelerating)
        return startValue + 0.5 * peak * accelerating + peak * (elapsed - accelerating);
    const double left = duration - elapsed;
    // Mirrors the accelerating phase, measured back from the end. With a zero deceleration ratio
    // it is reached only past the duration, which ApplyElapsed never passes.
    return m_dFinalValue - 0.5 * peak / decelerating * left * left;
}

HRESULT CUIAnimationTransitionLibrary::CreateConstantTransition(UI_ANIMATION_SECONDS duration,
                                                                Transition& transition) const {
    // On failure the output transition is left untouched.
    if (!IsDuration(duration)) return E_INVALIDARG;
    transition = std::make_unique<CUIConstantTransition>(duration);
    return S_OK;
}

HRESULT CUIAnimationTransitionLibrary::CreateLinearTransition(UI_ANIMATION_SECONDS duration, double finalValue,
                                                              Transition& transition) const {
    if (!IsDuration(duration) || !std::isfinite(finalValue)) return E_INVALIDARG;
    transition = std::make_unique<CUILinerTransition>(duration, finalValue);
    return S_OK;
}

HRESULT CUIAnimationTransitionLibrary::CreateAccelerateDecelerateTransition(UI_ANIMATION_SECONDS duration,
                                                                            double finalValue, double accelerationRatio,
                                                                            double decelerationRatio,
                                                                            Transition& transition) const {
    if (!IsDuration(duration) || !std::isfinite(finalValue) || !IsRatio(accelerationRatio) ||
        !IsRatio(decelerationRatio) || accelerationRatio + decelerationRatio > 1.0 + 1e-12) {
        return E_INVALIDARG;
    }
    transition =
        std::make_unique<CUIAccelerateDecelerateTransition>(duration, finalValue, accelerationRatio, decelerationRatio);
    return S_OK;
}

// Zero length: ApplyElapsed applies its final value as soon as it is reached.
HRESULT CUIAnimationTransitionLibrary::CreateInstantaneousTransition(double finalValue, Transition& transition) const {
    if (!std::isfinite(finalValue)) return E_INVALIDARG;
    transition = std::make_unique<CUIInstantaneousTransition>(finalValue);
    return S_OK;
}

// ---- variable

HRESULT CUIAnimationVariable::GetValue(double* value) const {
    // Each getter returns E_INVALIDARG for a null pointer and writes nothing.
    if (!value) return E_INVALIDARG;
    *value = m_dValue;
    return S_OK;
}

HRESULT CUIAnimationVariable::GetPreviousValue(double* value) const {
    if (!value) return E_INVALIDARG;
    *value = m_dPreviousValue;
    return S_OK;
}

HRESULT CUIAnimationVariable::GetFinalValue(double* value) const {
    if (!value) return E_INVALIDARG;
    *value = m_dFinalValue;
    return S_OK;
}

// ---- storyboard

HRESULT CUIAnimationStoryboard::AddTransition(CUIAnimationVariable* variable,
                                              std::unique_ptr<CUIAnimationTransition> transition) {
    if (!variable || !transition) return E_INVALIDARG;
    // Tracks cannot change while scheduled or playing. After the storyboard is back in Ready, new
    // transitions are appended after the ones already there.
    if (IsActive()) return E_UNEXPECTED;
    auto track = std::find_if(m_vtTracks.begin(), m_vtTracks.end(),
                              [variable](const Track& t) { return t.variable == variable; });
    if (track == m_vtTracks.end()) {
        // startValue is a placeholder, overwritten when playing starts.
        m_vtTracks.push_back(Track{variable, {}, 0});
        track = std::prev(m_vtTracks.end());
    }
    track->transitions.push_back(std::move(transition));
    return S_OK;
}

// The longest track sets the length: tracks of 0.2+0.3 and 0.4 give 0.5, and an empty storyboard
// gives 0.
UI_ANIMATION_SECONDS CUIAnimationStoryboard::Duration() const {
    UI_ANIMATION_SECONDS longest = 0;
    for (const Track& track : m_vtTracks) {
        UI_ANIMATION_SECONDS total = 0;
        for (const auto& transition : track.transitions) total += transition->Duration();
        longest = std::max(longest, total);
    }
    return longest;
}

HRESULT CUIAnimationStoryboard::Schedule(UI_ANIMATION_SECONDS time) {
    // Cancelled, Truncated and Finished last only inside End's handler calls, so a Schedule made
    // from those calls is rejected.
    if (m_status != StoryboardStatus::Building && m_status != StoryboardStatus::Ready) return E_UNEXPECTED;
    if (!std::isfinite(time)) return E_INVALIDARG;
    // The start is kept on the paused-less scale used by EffectiveNow and by the manager's Update.
    m_dStartTime = time - m_manager.m_dPausedTotal;
    m_bFinishing = false;
    for (Track& track : m_vtTracks) {
        double value = track.variable->m_dValue;
        // Final values are chained from the current values at scheduling, so GetFinalValue answers
        // before playing starts.
        for (const auto& transition : track.transitions) value = transition->FinalValue(value);
        track.variable->m_dFinalValue = value;
    }
    SetStatus(StoryboardStatus::Scheduled);
    // The scheduled handler runs before the timer is enabled.
    m_manager.OnStoryboardScheduled();
    return S_OK;
}

HRESULT CUIAnimationStoryboard::Finish(UI_ANIMATION_SECONDS deadline) {
    if (!IsActive()) return S_FALSE;
    if (!std::isfinite(deadline) || deadline < 0) return E_INVALIDARG;
    const UI_ANIMATION_SECONDS now = m_manager.EffectiveNow();
    // A start still in the future is pulled to now, so finishing begins at once.
    if (m_status == StoryboardStatus::Scheduled) m_dStartTime = std::min(m_dStartTime, now);
    const UI_ANIMATION_SECONDS elapsed = std::max<UI_ANIMATION_SECONDS>(0, ElapsedAt(now));
    const UI_ANIMATION_SECONDS left = Duration() - elapsed;
    // If what is left already fits the deadline, it plays at normal speed.
    if (left <= deadline) return S_OK;
    m_bFinishing = true;
    m_dFinishTime = now;
    m_dFinishElapsed = elapsed;
    // Duration 2, elapsed 0.5 and deadline 0.5 give left 1.5 and rate 3; a quarter second later,
    // ElapsedAt returns 0.5 + 0.25 * 3 = 1.25.
    m_dFinishRate = deadline > 0 ? left / deadline : 0;  // 0: the end is reached at the next update
    return S_OK;
}

// No values are applied, so variables stay where the latest update left them.
HRESULT CUIAnimationStoryboard::Abandon() {
    if (m_status == StoryboardStatus::Scheduled) {
        End(StoryboardStatus::Cancelled);
    } else if (m_status == StoryboardStatus::Playing) {
        End(StoryboardStatus::Truncated);
    } else {
        return S_FALSE;
    }
    return S_OK;
}

UI_ANIMATION_SECONDS CUIAnimationStoryboard::ElapsedAt(UI_ANIMATION_SECONDS time) const {
    if (!m_bFinishing) return time - m_dStartTime;
    // A rate of 0 reports the whole duration, so the next Update ends the storyboard.
    if (m_dFinishRate <= 0) return Duration();
    return m_dFinishElapsed + (time - m_dFinishTime) * m_dFinishRate;
}

void CUIAnimationStoryboard::Update(UI_ANIMATION_SECONDS time) {
    if (m_status == StoryboardStatus::Scheduled) {
        // The storyboard waits until its start is within tolerance. A Finish with deadline 0 skips
        // the wait.
        if (time + kAnimationTimeTolerance < m_dStartTime && !(m_bFinishing && m_dFinishRate <= 0)) return;
        // Start values are taken when playing begins, not at scheduling, so changes made in
        // between by other storyboards are kept.
        for (Track& track : m_vtTracks) track.startValue = track.variable->m_dValue;
        SetStatus(StoryboardStatus::Playing);
        // A handler that abandons on Playing has already moved the storyboard to Ready, so nothing
        // is applied.
        if (m_status != StoryboardStatus::Playing) return;  // abandoned by the handler
    }
    if (m_status != StoryboardStatus::Playing) return;
    const UI_ANIMATION_SECONDS duration = Duration();
    const UI_ANIMATION_SECONDS elapsed = std::max<UI_ANIMATION_SECONDS>(0, ElapsedAt(time));
    // Durations 0.1+0.2 sum to 0.30000000000000004; a tick at 0.3 still finishes the storyboard
    // here.
    if (elapsed + kAnimationTimeTolerance >= duration) {
        // The exact end values are applied, not values computed from an overshooting elapsed time.
        ApplyElapsed(duration);
        End(StoryboardStatus::Finished);
    } else {
        ApplyElapsed(elapsed);
    }
}

// Each track walks its transitions, adding up their lengths. Transitions already passed contribute
// their final value, and the one containing elapsed is interpolated. Zero-length ones are skipped
// by the length test and applied as soon as they are reached: linear 1 s to 10 then instantaneous
// to 0, at elapsed 1.0, gives 0.
void CUIAnimationStoryboard::ApplyElapsed(UI_ANIMATION_SECONDS elapsed) {
    for (Track& track : m_vtTracks) {
        double value = track.startValue;
        UI_ANIMATION_SECONDS begin = 0;
        for (const auto& transition : track.transitions) {
            const UI_ANIMATION_SECONDS length = transition->Duration();
            if (length > 0 && elapsed < begin + length) {
                value = transition->ValueAt(std::max<UI_ANIMATION_SECONDS>(0, elapsed - begin), value);
                break;
            }
            value = transition->FinalValue(value);
            begin += length;
        }
        track.variable->m_dValue = value;
    }
}

void CUIAnimationStoryboard::SetStatus(StoryboardStatus status) {
    const StoryboardStatus previous = m_status;
    m_status = status;
    // The status is stored before the handler runs, so GetStatus inside it returns the new status.
    if (m_pEventHandler) m_pEventHandler->OnStoryboardStatusChanged(this, status, previous);
}

void CUIAnimationStoryboard::End(StoryboardStatus status) {
    // Clearing the finishing state means a later Schedule plays at normal speed.
    m_bFinishing = false;
    SetStatus(status);
    // Every End leaves the storyboard in Ready, so it can be scheduled again; the handler is
    // called twice.
    SetStatus(StoryboardStatus::Ready);
}

// ---- manager

CUIAnimationManager::~CUIAnimationManager() {
    // OnTick and the timer's destructor check this pointer, so they no longer reach this manager
    // once it is gone.
    if (m_pTimer) m_pTimer->m_pManager = nullptr;
}

HRESULT CUIAnimationManager::CreateAnimationVariable(double initialValue, CUIAnimationVariable** variable) {
    // The output is cleared before validation, so failure leaves null.
    if (!variable) return E_INVALIDARG;
    *variable = nullptr;
    if (!std::isfinite(initialValue)) return E_INVALIDARG;
    // unique_ptr storage keeps the returned pointers valid as the vector grows.
    m_vtVariables.push_back(std::make_unique<CUIAnimationVariable>(initialValue));
    *variable = m_vtVariables.back().get();
    return S_OK;
}

HRESULT CUIAnimationManager::CreateStoryboard(CUIAnimationStoryboard** storyboard) {
    if (!storyboard) return E_INVALIDARG;
    // The plain new is needed because std::make_unique cannot reach the private constructor, even
    // though this class is a friend.
    m_vtStoryboards.push_back(std::unique_ptr<CUIAnimationStoryboard>(new CUIAnimationStoryboard(*this)));
    *storyboard = m_vtStoryboards.back().get();
    return S_OK;
}

// With the timer at 10 s and 3 s paused in total, this returns 7. Without a timer it returns the
// last update's time. While paused it stays at the pause point.
UI_ANIMATION_SECONDS CUIAnimationManager::EffectiveNow() const {
    if (m_bPaused) return m_dPausedAt - m_dPausedTotal;
    UI_ANIMATION_SECONDS now = m_dLastUpdate + m_dPausedTotal;
    if (m_pTimer) m_pTimer->GetTime(&now);
    return now - m_dPausedTotal;
}

HRESULT CUIAnimationManager::Pause() {
    if (m_bPaused) return S_FALSE;
    // m_dPausedAt is on the timer's raw scale.
    m_dPausedAt = EffectiveNow() + m_dPausedTotal;
    m_bPaused = true;
    return S_OK;
}

HRESULT CUIAnimationManager::Resume() {
    if (!m_bPaused) return S_FALSE;
    m_bPaused = false;
    const UI_ANIMATION_SECONDS now = EffectiveNow() + m_dPausedTotal;
    // Paused at raw 5 and resumed at raw 8 adds 3 to the total; the max keeps the total from
    // shrinking.
    m_dPausedTotal += std::max<UI_ANIMATION_SECONDS>(0, now - m_dPausedAt);
    return S_OK;
}

bool CUIAnimationManager::IsBusy() const {
    return std::any_of(m_vtStoryboards.begin(), m_vtStoryboards.end(),
                       [](const auto& storyboard) { return storyboard->IsActive(); });
}

void CUIAnimationManager::Update(UI_ANIMATION_SECONDS rawTime) {
    // Previous values are copied even when paused, so after a paused update they equal the current
    // ones.
    for (auto& variable : m_vtVariables) variable->m_dPreviousValue = variable->m_dValue;
    if (m_bPaused) return;
    const UI_ANIMATION_SECONDS time = rawTime - m_dPausedTotal;
    m_dLastUpdate = time;
    // An index loop is used because a handler may create storyboards during the update, which can
    // reallocate the vector. Storyboards added that way are reached in the same pass.
    for (size_t i = 0; i < m_vtStoryboards.size(); ++i) {
        if (m_vtStoryboards[i]->IsActive()) m_vtStoryboards[i]->Update(time);
    }
}

void CUIAnimationManager::OnStoryboardScheduled() {
    // If the timer is already enabled, Enable returns S_FALSE and does nothing.
    if (m_pTimer) m_pTimer->Enable();
}

// ---- timer

CUIAnimationTimer::~CUIAnimationTimer() {
    // Leaving the heartbeat's list first keeps the heartbeat from ticking a destroyed timer.
    Disable();
    if (m_pManager) m_pManager->m_pTimer = nullptr;
}

HRESULT CUIAnimationTimer::SetTimerUpdateHandler(CUIAnimationManager* manager, TimerIdleBehavior idleBehavior) {
    // The previous manager is released first. A null manager only detaches and leaves the timer's
    // enabled state as it was.
    if (m_pManager) m_pManager->m_pTimer = nullptr;
    m_pManager = manager;
    m_idleBehavior = idleBehavior;
    if (manager) {
        manager->m_pTimer = this;
        // A manager that is already busy starts ticking at once.
        if (manager->IsBusy()) Enable();
    }
    return S_OK;
}

HRESULT CUIAnimationTimer::SetTimerEventHandler(CUIAnimationTimerEventHandler* handler) {
    m_pEventHandler = handler;
    return S_OK;
}

HRESULT CUIAnimationTimer::GetTime(UI_ANIMATION_SECONDS* seconds) const {
    if (!seconds) return E_INVALIDARG;
    *seconds = m_heartbeat.Now();
    return S_OK;
}

HRESULT CUIAnimationTimer::Enable() {
    // Enabling twice does nothing, so the timer is listed once.
    if (m_bEnabled) return S_FALSE;
    m_bEnabled = true;
    m_heartbeat.Attach(this);
    return S_OK;
}

HRESULT CUIAnimationTimer::Disable() {
    if (!m_bEnabled) return S_FALSE;
    m_bEnabled = false;
    m_heartbeat.Detach(this);
    return S_OK;
}

void CUIAnimationTimer::OnTick(UI_ANIMATION_SECONDS time) {
    if (m_pManager) {
        m_pManager->Update(time);
        // The timer drops out after the update in which the manager became idle. With Continue it
        // keeps ticking.
        if (m_idleBehavior == TimerIdleBehavior::Disable && !m_pManager->IsBusy()) Disable();
    }
    // Last: the handler may delete this timer.
    if (CUIAnimationTimerEventHandler* handler = m_pEventHandler) handler->OnPostUpdate();
}
