/*
 * Plays an animation once and deletes it through a self-deleting listener, and builds the base
 * animations on top of the named-value unit. Each base reads its value from the current, previous
 * and final maps, converts it to the form that is drawn (byte alpha, truncated int, int rectangle
 * scaled about a pivot, angle), and calls its hook only when that form differs between previous
 * and current. Configurations and pivots passed in are cloned, so callers may pass temporaries.
 * The alpha-and-scale set owns two children that write their latest values and end flags into the
 * set's records. It calls one combined hook when both records are ready.
 */
#include "ui/toolkit/animation/TapforgeAnimation.h"

#include <algorithm>
#include <cmath>

#include "core/log/Log.h"

// ---- player

void CTapforgeAnimationPlayer::CAutoDestoryAnimationListener::OnAnimationEnd(CAnimation* animation) {
    // The animation is deleted before the listener, and nothing is touched after delete this, so
    // neither object may be used once this returns.
    delete animation;
    delete this;
}

HRESULT CTapforgeAnimationPlayer::Start(CAnimation* animation, UI_ANIMATION_SECONDS delay) {
    if (!animation) return E_INVALIDARG;
    // Heap-allocated because it must outlive this call; on success it frees itself at the
    // animation's end.
    auto* listener = new CAutoDestoryAnimationListener();
    animation->AddListener(listener);
    // A delay of zero or less keeps the animation's own m_dDelay.
    if (delay > 0) animation->m_dDelay = delay;
    HRESULT hr = animation->Initialize();
    if (FAILED(hr)) {
        // When Initialize fails, Start is never called; the HRESULT is logged as the message code.
        LogMessage(L"Initialize failed", L"CTapforgeAnimationPlayer::Play", false, static_cast<uint32_t>(hr));
    } else {
        // On success the animation may already have ended and been deleted (a set without children).
        hr = animation->Start();
        if (FAILED(hr))
            LogMessage(L"Start failed", L"CTapforgeAnimationPlayer::Play", false, static_cast<uint32_t>(hr));
    }
    // On either failure OnAnimationEnd will not free the listener, so it is detached and deleted
    // here; the animation itself is not deleted.
    if (FAILED(hr)) {
        animation->RemoveListener(listener);
        delete listener;
    }
    return hr;
}

// ---- name map base

bool CTapforgeNameMapAnimationBase::Find(const std::wstring& name, const NameMap& current, const NameMap& previous,
                                         const NameMap& final, double& now, double& before, double& last) {
    // The name must be found in all three maps; if any lookup misses, false is returned and the
    // out values are left as they were.
    auto c = current.find(name);
    auto p = previous.find(name);
    auto f = final.find(name);
    if (c == current.end() || p == previous.end() || f == final.end()) return false;
    now = c->second;
    before = p->second;
    last = f->second;
    return true;
}

// ---- alpha

CTapforgeAlphaAnimationBase::CTapforgeAlphaAnimationBase(const CAnimationConfiguration* configuration) {
    const CLinerConfiguration opaque(255, 0, 255, 0);
    // SetAlphaConfiguration clones what it is given, so the local default can go out of scope when
    // the constructor returns.
    SetAlphaConfiguration(configuration ? *configuration : opaque);
}

void CTapforgeAlphaAnimationBase::SetAlphaConfiguration(const CAnimationConfiguration& configuration) {
    // Calling this again replaces the earlier clone; SetValue is given the member's clone, not the
    // caller's object.
    m_pAlphaConfiguration = configuration.Clone();
    SetValue(kAlphaValueName, *m_pAlphaConfiguration);
}

uint8_t CTapforgeAlphaAnimationBase::ToAlpha(double value) {
    // Clamped first: a byte cast of 256 or of a value a hair below 0 would wrap around.
    if (!(value > 0)) return 0;
    // The test !(value > 0) also sends NaN to 0. Examples: -0.4 gives 0, 254.9 gives 254, 300
    // gives 255.
    if (value >= 255) return 255;
    return static_cast<uint8_t>(static_cast<int>(value));
}

void CTapforgeAlphaAnimationBase::OnValuesUpdate(const NameMap& current, const NameMap& previous,
                                                 const NameMap& final) {
    double now = 0, before = 0, last = 0;
    if (!Find(kAlphaValueName, current, previous, final, now, before, last)) return;
    // Compared as bytes: previous 127.6 and current 127.9 both give 127, so no hook call; a
    // current of 128.0 calls the hook with 128, 127 and the converted final.
    const uint8_t alpha = ToAlpha(now);
    const uint8_t previousAlpha = ToAlpha(before);
    if (alpha != previousAlpha) OnAlphaChanged(alpha, previousAlpha, ToAlpha(last));
}

// ---- integer

CTapforgeIntegerValueAnimationBase::CTapforgeIntegerValueAnimationBase(const CAnimationConfiguration* configuration) {
    const CLinerConfiguration zero(0, 0, 0, 0);
    SetIntegerConfiguration(configuration ? *configuration : zero);
}

void CTapforgeIntegerValueAnimationBase::SetIntegerConfiguration(const CAnimationConfiguration& configuration) {
    m_pIntegerConfiguration = configuration.Clone();
    SetValue(kIntegerValueName, *m_pIntegerConfiguration);
}

void CTapforgeIntegerValueAnimationBase::OnValuesUpdate(const NameMap& current, const NameMap& previous,
                                                        const NameMap& final) {
    double now = 0, before = 0, last = 0;
    if (!Find(kIntegerValueName, current, previous, final, now, before, last)) return;
    // The cast truncates toward zero: 2.9 gives 2, and both -0.5 and 0.5 give 0.
    const int value = static_cast<int>(now);
    const int previousValue = static_cast<int>(before);
    if (value != previousValue) OnIntegerChanged(value, previousValue, static_cast<int>(last));
}

// ---- rectangle scale

CTapforgeRectScaleAnimationBase::CTapforgeRectScaleAnimationBase(const AnimationRect& rect,
                                                                 const CAnimationConfiguration* scaleX,
                                                                 const CAnimationConfiguration* scaleY,
                                                                 const CPivotValue* pivotX, const CPivotValue* pivotY)
    : m_rect(rect) {
    const CLinerConfiguration unscaled(1.0, 0, 1.0, 0);
    SetScaleXConfiguration(scaleX ? *scaleX : unscaled);
    SetScaleYConfiguration(scaleY ? *scaleY : unscaled);
    const CPivotPercentageValue middle(0.5);
    SetPivots(pivotX ? *pivotX : middle, pivotY ? *pivotY : middle);
}

void CTapforgeRectScaleAnimationBase::SetScaleXConfiguration(const CAnimationConfiguration& configuration) {
    m_pScaleXConfiguration = configuration.Clone();
    SetValue(kScaleXValueName, *m_pScaleXConfiguration);
}

void CTapforgeRectScaleAnimationBase::SetScaleYConfiguration(const CAnimationConfiguration& configuration) {
    m_pScaleYConfiguration = configuration.Clone();
    SetValue(kScaleYValueName, *m_pScaleYConfiguration);
}

void CTapforgeRectScaleAnimationBase::SetPivots(const CPivotValue& pivotX, const CPivotValue& pivotY) {
    m_pPivotX = pivotX.Clone();
    m_pPivotY = pivotY.Clone();
}

HRESULT CTapforgeRectScaleAnimationBase::Initialize() {
    // Pivots are resolved from m_rect only here, so changes to m_rect or the pivots take effect at
    // the next Initialize.
    m_nPivotX = m_pPivotX->GetInt(m_rect.x, m_rect.width);
    m_nPivotY = m_pPivotY->GetInt(m_rect.y, m_rect.height);
    // An empty side has no ratio (it would divide by zero); its pivot is then where the side starts.
    m_dRatioX = m_rect.width != 0 ? static_cast<double>(m_nPivotX - m_rect.x) / m_rect.width : 0;
    m_dRatioY = m_rect.height != 0 ? static_cast<double>(m_nPivotY - m_rect.y) / m_rect.height : 0;
    return CTapforgeNameMapAnimationBase::Initialize();
}

AnimationRect CTapforgeRectScaleAnimationBase::ScaledRect(double scaleX, double scaleY) const {
    AnimationRect scaled;
    // Example: x 10, width 100, pivot 60, ratio 0.5, scale 0.5 gives x = 60 - 100 × 0.5 × 0.5 = 35
    // and width 50, so the pivot stays at 35 + 25 = 60. Results are truncated toward zero.
    scaled.x = static_cast<int>(m_nPivotX - m_rect.width * scaleX * m_dRatioX);
    scaled.y = static_cast<int>(m_nPivotY - m_rect.height * scaleY * m_dRatioY);
    scaled.width = static_cast<int>(m_rect.width * scaleX);
    scaled.height = static_cast<int>(m_rect.height * scaleY);
    return scaled;
}

void CTapforgeRectScaleAnimationBase::OnValuesUpdate(const NameMap& current, const NameMap& previous,
                                                     const NameMap& final) {
    double x = 0, previousX = 0, finalX = 0, y = 0, previousY = 0, finalY = 0;
    // Both scale factors must be present; if either is missing, nothing is reported for this
    // update.
    if (!Find(kScaleXValueName, current, previous, final, x, previousX, finalX) ||
        !Find(kScaleYValueName, current, previous, final, y, previousY, finalY)) {
        return;
    }
    const AnimationRect rect = ScaledRect(x, y);
    const AnimationRect previousRect = ScaledRect(previousX, previousY);
    // Compared after conversion to ints, so sub-pixel changes call no hook.
    if (!(rect == previousRect)) OnRectChanged(rect, previousRect, ScaledRect(finalX, finalY));
}

// ---- rotation

CTapforgeRotationAnimation::CTapforgeRotationAnimation(const AnimationRect& rect,
                                                       const CAnimationConfiguration* configuration,
                                                       const CPivotValue* pivotX, const CPivotValue* pivotY)
    : m_rect(rect),
      m_dPivotX(pivotX ? pivotX->Compute(rect.x, rect.width) : rect.x + 0.5 * rect.width),
      m_dPivotY(pivotY ? pivotY->Compute(rect.y, rect.height) : rect.y + 0.5 * rect.height) {
    // Unlike the scale base, the pivot was already computed from rect as a double in the member
    // initializers at construction.
    const CLinerConfiguration unit(0, 0, 1.0, 0);
    SetRotationConfiguration(configuration ? *configuration : unit);
}

void CTapforgeRotationAnimation::SetRotationConfiguration(const CAnimationConfiguration& configuration) {
    m_pRotationConfiguration = configuration.Clone();
    SetValue(kRotationValueName, *m_pRotationConfiguration);
}

void CTapforgeRotationAnimation::OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) {
    double now = 0, before = 0, last = 0;
    if (!Find(kRotationValueName, current, previous, final, now, before, last)) return;
    // Compared as raw doubles, so any change, however small, calls the hook.
    if (now != before) OnRotationChanged(now, before, last);
}

// ---- alpha and rectangle scale together

class CTapforgeAlphaAndRectScaleAnimationSet::CAlphaChild : public CTapforgeAlphaAnimationBase {
public:
    CAlphaChild(CTapforgeAlphaAndRectScaleAnimationSet& set, const CAnimationConfiguration& configuration)
        : CTapforgeAlphaAnimationBase(&configuration), m_set(set) {}

protected:
    // Stores the converted values in the set's alpha record and lets the set decide whether both
    // children are ready to draw.
    void OnAlphaChanged(uint8_t current, uint8_t previous, uint8_t final) override {
        m_set.m_alpha.current = current;
        m_set.m_alpha.previous = previous;
        m_set.m_alpha.final = final;
        m_set.m_alpha.changed = true;
        m_set.DrawWhenReady();
    }
    // Marking the end lets the set draw changes of the scale child without waiting for alpha.
    void OnUnitEnd() override {
        m_set.m_alpha.ended = true;
        m_set.DrawWhenReady();
    }

private:
    CTapforgeAlphaAndRectScaleAnimationSet& m_set;
};

class CTapforgeAlphaAndRectScaleAnimationSet::CScaleChild : public CTapforgeRectScaleAnimationBase {
public:
    CScaleChild(CTapforgeAlphaAndRectScaleAnimationSet& set, const AnimationRect& rect,
                const CAnimationConfiguration& scaleX, const CAnimationConfiguration& scaleY, const CPivotValue* pivotX,
                const CPivotValue* pivotY)
        : CTapforgeRectScaleAnimationBase(rect, &scaleX, &scaleY, pivotX, pivotY), m_set(set) {}
    double InitialScaleX() const { return m_pScaleXConfiguration->m_dInitialValue; }
    double InitialScaleY() const { return m_pScaleYConfiguration->m_dInitialValue; }
    double FinalScaleX() const { return m_pScaleXConfiguration->m_dFinalValue; }
    double FinalScaleY() const { return m_pScaleYConfiguration->m_dFinalValue; }

protected:
    void OnRectChanged(const AnimationRect& current, const AnimationRect& previous,
                       const AnimationRect& final) override {
        m_set.m_scale.current = current;
        m_set.m_scale.previous = previous;
        m_set.m_scale.final = final;
        m_set.m_scale.changed = true;
        m_set.DrawWhenReady();
    }
    void OnUnitEnd() override {
        m_set.m_scale.ended = true;
        m_set.DrawWhenReady();
    }

private:
    CTapforgeAlphaAndRectScaleAnimationSet& m_set;
};

CTapforgeAlphaAndRectScaleAnimationSet::CTapforgeAlphaAndRectScaleAnimationSet(
    const CAnimationConfiguration& alpha, const AnimationRect& rect, const CAnimationConfiguration& scaleX,
    const CAnimationConfiguration& scaleY, const CPivotValue* pivotX, const CPivotValue* pivotY)
    : m_pAlpha(std::make_unique<CAlphaChild>(*this, alpha)),
      m_pScale(std::make_unique<CScaleChild>(*this, rect, scaleX, scaleY, pivotX, pivotY)) {
    // The set holds these as raw pointers; their lifetime comes from the unique_ptr members of
    // this class.
    AddAnimation(m_pAlpha.get());
    AddAnimation(m_pScale.get());
    // Kind 0: scale starts when alpha starts, so both run together.
    AddDependency(m_pScale.get(), m_pAlpha.get(), kStartWithPredecessor);
    // Alpha can be seeded here from the configuration. The rectangle cannot, because ScaledRect
    // needs the pivot and ratios computed in the scale child's Initialize.
    m_alpha.current = m_alpha.previous = CTapforgeAlphaAnimationBase::ToAlpha(alpha.m_dInitialValue);
    m_alpha.final = CTapforgeAlphaAnimationBase::ToAlpha(alpha.m_dFinalValue);
}

CTapforgeAlphaAndRectScaleAnimationSet::~CTapforgeAlphaAndRectScaleAnimationSet() = default;

HRESULT CTapforgeAlphaAndRectScaleAnimationSet::Initialize() {
    // The base Initialize initializes both children, which fixes the scale child's pivot before
    // the rectangles are computed below.
    HRESULT hr = CTapforgeAnimationSetBase::Initialize();
    if (FAILED(hr)) return hr;
    // Until a child reports, the hook is given the values the animation starts from.
    m_scale = RectRecord{};
    m_scale.current = m_scale.previous = m_pScale->ScaledRect(m_pScale->InitialScaleX(), m_pScale->InitialScaleY());
    m_scale.final = m_pScale->ScaledRect(m_pScale->FinalScaleX(), m_pScale->FinalScaleY());
    // Only the flags are cleared; the alpha values keep their constructor seeding.
    m_alpha.changed = m_alpha.ended = false;
    return S_OK;
}

void CTapforgeAlphaAndRectScaleAnimationSet::DrawWhenReady() {
    // A change still waiting when the other child ends is drawn then, so the last frame is never lost.
    const bool waiting = m_alpha.changed || m_scale.changed;
    // Example: alpha changed while scale has neither changed nor ended, so nothing is drawn yet.
    // When scale then changes, one hook call gets both. After alpha has ended, each scale change
    // is drawn at once.
    const bool ready = (m_alpha.changed || m_alpha.ended) && (m_scale.changed || m_scale.ended);
    if (!waiting || !ready) return;
    // The ended flags are kept, so after one child ends, each change of the other is drawn without
    // waiting.
    m_alpha.changed = false;
    m_scale.changed = false;
    OnAlphaAndRectChanged(m_alpha.current, m_alpha.previous, m_alpha.final, m_scale.current, m_scale.previous,
                          m_scale.final);
}
