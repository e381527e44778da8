// What the program's animations are built on: the player that runs an animation once and deletes it, the
// listeners that forward notifications to hooks, and the base animations of each animated quantity
// ("Alpha", "Integer", "ScaleX"/"ScaleY", "Rotation") whose hooks are called only when the quantity as
// drawn (a byte, an int, an int rectangle, an angle) changed since the previous update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "ui/toolkit/animation/Animation.h"
#include "ui/toolkit/animation/AnimationSet.h"

inline constexpr wchar_t kAlphaValueName[] = L"Alpha";
inline constexpr wchar_t kScaleXValueName[] = L"ScaleX";
inline constexpr wchar_t kScaleYValueName[] = L"ScaleY";
inline constexpr wchar_t kIntegerValueName[] = L"Integer";
inline constexpr wchar_t kRotationValueName[] = L"Rotation";

class CTapforgeAnimationPlayer {
public:
    // Deletes the animation, and itself, at the animation's end.
    class CAutoDestoryAnimationListener : public CAnimation::CAnimationListener {
    public:
        void OnAnimationStart(CAnimation*) override {}
        void OnAnimationEnd(CAnimation* animation) override;
        void OnAnimationPause(CAnimation*) override {}
        void OnAnimationResume(CAnimation*) override {}
        void OnAnimationCancel(CAnimation*) override {}
    };

    // Plays an animation: attaches the auto-destroy listener (after the animation's own listeners, so its
    // hooks run before it is deleted), replaces m_dDelay when delay > 0, initializes and starts it. On
    // success the player takes the animation (animation is left empty) and deletes it at its end; the
    // caller must not use it past that end. When Initialize or Start fails the listener is taken off again
    // and the failure returned: the animation then stays in animation, the caller's.
    template <class Animation>
    static HRESULT Play(std::unique_ptr<Animation>& animation, UI_ANIMATION_SECONDS delay = 0) {
        const HRESULT hr = Start(animation.get(), delay);
        if (SUCCEEDED(hr)) static_cast<void>(animation.release());  // the player's now
        return hr;
    }

private:
    static HRESULT Start(CAnimation* animation, UI_ANIMATION_SECONDS delay);
};

class CTapforgeAnimationSetBase;
class CTapforgeNameMapAnimationBase;

// Forwards the five notifications of the animation it is installed on to that animation's hooks.
template <class Animation>
class CTapforgeDefaultAnimationListener : public CAnimation::CAnimationListener {
public:
    explicit CTapforgeDefaultAnimationListener(Animation& owner) : m_owner(owner) {}
    void OnAnimationStart(CAnimation*) override {
        if constexpr (kIsSet)
            m_owner.OnSetStart();
        else
            m_owner.OnUnitStart();
    }
    void OnAnimationEnd(CAnimation*) override {
        if constexpr (kIsSet)
            m_owner.OnSetEnd();
        else
            m_owner.OnUnitEnd();
    }
    void OnAnimationPause(CAnimation*) override {
        if constexpr (kIsSet)
            m_owner.OnSetPause();
        else
            m_owner.OnUnitPause();
    }
    void OnAnimationResume(CAnimation*) override {
        if constexpr (kIsSet)
            m_owner.OnSetResume();
        else
            m_owner.OnUnitResume();
    }
    void OnAnimationCancel(CAnimation*) override {
        if constexpr (kIsSet)
            m_owner.OnSetCancel();
        else
            m_owner.OnUnitCancel();
    }

private:
    static constexpr bool kIsSet = std::is_base_of_v<CAnimationSet, Animation>;
    Animation& m_owner;
};

template <class Animation>
class CTapforgeDefaultValuesNameMapChangeListener
    : public CValuesMapAnimation<std::wstring>::CAnimationValuesMapChangeListener {
public:
    explicit CTapforgeDefaultValuesNameMapChangeListener(Animation& owner) : m_owner(owner) {}
    void OnValuesChanged(CValuesMapAnimation<std::wstring>*, const std::map<std::wstring, double>& current,
                         const std::map<std::wstring, double>& previous,
                         const std::map<std::wstring, double>& final) override {
        m_owner.OnValuesUpdate(current, previous, final);
    }

private:
    Animation& m_owner;
};

template <class Animation>
class CTapforgeDefaultValuesIntMapChangeListener
    : public CValuesMapAnimation<int32_t>::CAnimationValuesMapChangeListener {
public:
    explicit CTapforgeDefaultValuesIntMapChangeListener(Animation& owner) : m_owner(owner) {}
    void OnValuesChanged(CValuesMapAnimation<int32_t>*, const std::map<int32_t, double>& current,
                         const std::map<int32_t, double>& previous, const std::map<int32_t, double>& final) override {
        m_owner.OnValuesUpdate(current, previous, final);
    }

private:
    Animation& m_owner;
};

// A set whose own notifications reach its hooks.
class CTapforgeAnimationSetBase : public CAnimationSet {
public:
    CTapforgeAnimationSetBase() : m_defaultListener(*this) { AddListener(&m_defaultListener); }

protected:
    friend class CTapforgeDefaultAnimationListener<CTapforgeAnimationSetBase>;
    virtual void OnSetStart() {}
    virtual void OnSetEnd() {}
    virtual void OnSetPause() {}
    virtual void OnSetResume() {}
    virtual void OnSetCancel() {}

private:
    CTapforgeDefaultAnimationListener<CTapforgeAnimationSetBase> m_defaultListener;
};

// A unit of named values whose notifications and value updates reach its hooks.
class CTapforgeNameMapAnimationBase : public CValuesMapAnimation<std::wstring> {
public:
    using NameMap = std::map<std::wstring, double>;
    CTapforgeNameMapAnimationBase() : m_defaultListener(*this), m_valuesListener(*this) {
        AddListener(&m_defaultListener);
        AddValuesListener(&m_valuesListener);
    }

protected:
    friend class CTapforgeDefaultAnimationListener<CTapforgeNameMapAnimationBase>;
    friend class CTapforgeDefaultValuesNameMapChangeListener<CTapforgeNameMapAnimationBase>;
    virtual void OnUnitStart() {}
    virtual void OnUnitEnd() {}
    virtual void OnUnitPause() {}
    virtual void OnUnitResume() {}
    virtual void OnUnitCancel() {}
    virtual void OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) {}

    // The three views of one named value; false when the maps do not hold it.
    static bool Find(const std::wstring& name, const NameMap& current, const NameMap& previous, const NameMap& final,
                     double& now, double& before, double& last);

private:
    CTapforgeDefaultAnimationListener<CTapforgeNameMapAnimationBase> m_defaultListener;
    CTapforgeDefaultValuesNameMapChangeListener<CTapforgeNameMapAnimationBase> m_valuesListener;
};

// A unit of values keyed by int (one per list row, for example) with a hook for every update.
class CTapforgeIntMapAnimationBase : public CValuesMapAnimation<int32_t> {
public:
    using IntMap = std::map<int32_t, double>;
    CTapforgeIntMapAnimationBase() : m_valuesListener(*this) { AddValuesListener(&m_valuesListener); }

protected:
    friend class CTapforgeDefaultValuesIntMapChangeListener<CTapforgeIntMapAnimationBase>;
    virtual void OnValuesUpdate(const IntMap& current, const IntMap& previous, const IntMap& final) {}

private:
    CTapforgeDefaultValuesIntMapChangeListener<CTapforgeIntMapAnimationBase> m_valuesListener;
};

// "Alpha" as a byte (values clamped to 0..255, then truncated).
class CTapforgeAlphaAnimationBase : public CTapforgeNameMapAnimationBase {
public:
    // Without a configuration: linear 255 to 255, no delay, no duration.
    explicit CTapforgeAlphaAnimationBase(const CAnimationConfiguration* configuration = nullptr);
    void SetAlphaConfiguration(const CAnimationConfiguration& configuration);
    static uint8_t ToAlpha(double value);

protected:
    void OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) override;
    virtual void OnAlphaChanged(uint8_t current, uint8_t previous, uint8_t final) = 0;

    std::unique_ptr<CAnimationConfiguration> m_pAlphaConfiguration;
};

// "Integer" truncated to an int.
class CTapforgeIntegerValueAnimationBase : public CTapforgeNameMapAnimationBase {
public:
    explicit CTapforgeIntegerValueAnimationBase(const CAnimationConfiguration* configuration = nullptr);
    void SetIntegerConfiguration(const CAnimationConfiguration& configuration);

protected:
    void OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) override;
    virtual void OnIntegerChanged(int current, int previous, int final) = 0;

    std::unique_ptr<CAnimationConfiguration> m_pIntegerConfiguration;
};

struct AnimationRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const AnimationRect&) const = default;
};

// A rectangle scaled by "ScaleX" and "ScaleY" about a pivot point that keeps its place.
class CTapforgeRectScaleAnimationBase : public CTapforgeNameMapAnimationBase {
public:
    // Without configurations: linear 1.0 to 1.0; without pivots: the middle of each side.
    explicit CTapforgeRectScaleAnimationBase(const AnimationRect& rect, const CAnimationConfiguration* scaleX = nullptr,
                                             const CAnimationConfiguration* scaleY = nullptr,
                                             const CPivotValue* pivotX = nullptr, const CPivotValue* pivotY = nullptr);
    void SetScaleXConfiguration(const CAnimationConfiguration& configuration);
    void SetScaleYConfiguration(const CAnimationConfiguration& configuration);
    void SetPivots(const CPivotValue& pivotX, const CPivotValue& pivotY);

    // Fixes the pivot point from the rectangle, then initializes the unit.
    HRESULT Initialize() override;
    // The rectangle at the scale factors (after Initialize).
    AnimationRect ScaledRect(double scaleX, double scaleY) const;

    AnimationRect m_rect;

protected:
    void OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) override;
    virtual void OnRectChanged(const AnimationRect& current, const AnimationRect& previous,
                               const AnimationRect& final) = 0;

    std::unique_ptr<CAnimationConfiguration> m_pScaleXConfiguration;
    std::unique_ptr<CAnimationConfiguration> m_pScaleYConfiguration;
    std::unique_ptr<CPivotValue> m_pPivotX;
    std::unique_ptr<CPivotValue> m_pPivotY;
    int m_nPivotX = 0;
    int m_nPivotY = 0;
    double m_dRatioX = 0;  // where the pivot lies across the width (0 for an empty width)
    double m_dRatioY = 0;
};

// "Rotation" in degrees about a pivot point (by default the middle of the rectangle).
class CTapforgeRotationAnimation : public CTapforgeNameMapAnimationBase {
public:
    // Without a configuration: linear 0 to 1.0.
    explicit CTapforgeRotationAnimation(const AnimationRect& rect,
                                        const CAnimationConfiguration* configuration = nullptr,
                                        const CPivotValue* pivotX = nullptr, const CPivotValue* pivotY = nullptr);
    void SetRotationConfiguration(const CAnimationConfiguration& configuration);

    AnimationRect m_rect;
    double m_dPivotX;
    double m_dPivotY;

protected:
    void OnValuesUpdate(const NameMap& current, const NameMap& previous, const NameMap& final) override;
    virtual void OnRotationChanged(double current, double previous, double final) = 0;

    std::unique_ptr<CAnimationConfiguration> m_pRotationConfiguration;
};

// An alpha animation and a rectangle scale animation started together and drawn together: the hook gets
// both sets of values once each child has a change not yet drawn or has ended.
class CTapforgeAlphaAndRectScaleAnimationSet : public CTapforgeAnimationSetBase {
public:
    CTapforgeAlphaAndRectScaleAnimationSet(const CAnimationConfiguration& alpha, const AnimationRect& rect,
                                           const CAnimationConfiguration& scaleX, const CAnimationConfiguration& scaleY,
                                           const CPivotValue* pivotX = nullptr, const CPivotValue* pivotY = nullptr);
    ~CTapforgeAlphaAndRectScaleAnimationSet() override;

    HRESULT Initialize() override;

protected:
    virtual void OnAlphaAndRectChanged(uint8_t alpha, uint8_t previousAlpha, uint8_t finalAlpha,
                                       const AnimationRect& rect, const AnimationRect& previousRect,
                                       const AnimationRect& finalRect) = 0;

private:
    class CAlphaChild;
    class CScaleChild;
    struct AlphaRecord {
        uint8_t current = 0, previous = 0, final = 0;
        bool changed = false;
        bool ended = false;
    };
    struct RectRecord {
        AnimationRect current, previous, final;
        bool changed = false;
        bool ended = false;
    };
    void DrawWhenReady();

    std::unique_ptr<CAlphaChild> m_pAlpha;
    std::unique_ptr<CScaleChild> m_pScale;
    AlphaRecord m_alpha;
    RectRecord m_scale;
};
