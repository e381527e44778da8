// The animation object model: an abstract animation with its delay and listeners, the unit that owns one
// storyboard of the interpolator (UIAnimation.h), value and values-map animations, the transition recipes
// (configurations) that fill their values, and pivot points. Sets are in AnimationSet.h, the player and the
// base animations with hooks in TapforgeAnimation.h.
//
// Everything runs on the UI thread: values arrive through the heartbeat's ticks between window messages.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/animation/AnimationResult.h"
#include "ui/toolkit/animation/UIAnimation.h"

class CAnimation {
public:
    class CAnimationListener {
    public:
        virtual ~CAnimationListener() = default;
        virtual void OnAnimationStart(CAnimation* animation) = 0;
        virtual void OnAnimationEnd(CAnimation* animation) = 0;
        virtual void OnAnimationPause(CAnimation* animation) = 0;
        virtual void OnAnimationResume(CAnimation* animation) = 0;
        virtual void OnAnimationCancel(CAnimation* animation) = 0;
    };

    CAnimation() = default;
    virtual ~CAnimation() = default;
    CAnimation(const CAnimation&) = delete;
    CAnimation& operator=(const CAnimation&) = delete;

    virtual HRESULT Initialize() = 0;
    virtual HRESULT Uninitialize() = 0;
    virtual HRESULT Reinitialize();
    // Starts after m_dDelay seconds.
    virtual HRESULT Start() = 0;
    virtual HRESULT Finish(UI_ANIMATION_SECONDS deadline) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Resume() = 0;

    // Appends the listener unless it is already there; the animation does not own its listeners.
    void AddListener(CAnimationListener* listener);
    void RemoveListener(CAnimationListener* listener);
    bool HasListener(const CAnimationListener* listener) const;

    UI_ANIMATION_SECONDS m_dDelay = 0;

protected:
    enum class Notification { Start, End, Pause, Resume, Cancel };
    // Sends one notification to the listeners as they are now. A listener may remove listeners or delete
    // the animation: listeners removed meanwhile are skipped, and the walk stops once the animation is gone.
    void Notify(Notification notification);
    // Watches the animation's life: expired once it is deleted (for code that notifies and then goes on).
    std::weak_ptr<void> LifeToken() const { return m_pLife; }

    std::vector<CAnimationListener*> m_vtListeners;

private:
    std::shared_ptr<int> m_pLife = std::make_shared<int>(0);
};

// A transition recipe, added to a value as data and made into transitions when the animation initializes.
struct CTransitionDescription {
    enum class Kind { Constant, Linear, AccelerateDecelerate, Instantaneous };
    Kind kind = Kind::Linear;
    UI_ANIMATION_SECONDS duration = 0;
    double finalValue = 0;
    double accelerationRatio = 0;
    double decelerationRatio = 0;
};

// One animated value: its initial value, its transitions and, once initialized, its variable.
struct CAnimationValue {
    double m_dInitialValue = 0;
    std::vector<CTransitionDescription> m_vtTransitions;
    CUIAnimationVariable* m_pVariable = nullptr;  // owned by the unit's manager

    // The three views of the variable; E_UNEXPECTED before Initialize.
    HRESULT Read(double& current, double& previous, double& final) const;
};

class CAnimationConfiguration {
public:
    CAnimationConfiguration(double initialValue, UI_ANIMATION_SECONDS delay, double finalValue,
                            UI_ANIMATION_SECONDS duration)
        : m_dInitialValue(initialValue), m_dDelay(delay), m_dFinalValue(finalValue), m_dDuration(duration) {}
    virtual ~CAnimationConfiguration() = default;

    // Appends to the value a constant transition for the delay (when above 0), then the recipe's own.
    virtual HRESULT Apply(CAnimationValue& value) const;
    virtual std::unique_ptr<CAnimationConfiguration> Clone() const = 0;

    double m_dInitialValue;
    UI_ANIMATION_SECONDS m_dDelay;
    double m_dFinalValue;
    UI_ANIMATION_SECONDS m_dDuration;

protected:
    virtual CTransitionDescription Recipe() const = 0;
};

class CLinerConfiguration : public CAnimationConfiguration {
public:
    using CAnimationConfiguration::CAnimationConfiguration;
    std::unique_ptr<CAnimationConfiguration> Clone() const override;

protected:
    CTransitionDescription Recipe() const override;
};

class CAccelerateDecelerateConfiguration : public CAnimationConfiguration {
public:
    CAccelerateDecelerateConfiguration(double initialValue, UI_ANIMATION_SECONDS delay, double finalValue,
                                       UI_ANIMATION_SECONDS duration, double accelerationRatio,
                                       double decelerationRatio)
        : CAnimationConfiguration(initialValue, delay, finalValue, duration),
          m_dAccelerationRatio(accelerationRatio),
          m_dDecelerationRatio(decelerationRatio) {}
    std::unique_ptr<CAnimationConfiguration> Clone() const override;

    double m_dAccelerationRatio;
    double m_dDecelerationRatio;

protected:
    CTransitionDescription Recipe() const override;
};

// Jumps to the final value (after the delay); the duration is not used.
class CInstantaneousConfiguration : public CAnimationConfiguration {
public:
    using CAnimationConfiguration::CAnimationConfiguration;
    std::unique_ptr<CAnimationConfiguration> Clone() const override;

protected:
    CTransitionDescription Recipe() const override;
};

// An animation that owns one storyboard and the interpolator objects it plays on: its own manager and
// timer, so that independent animations never affect each other's timing.
class CAnimationUnit : public CAnimation {
public:
    class CAnimationStatusChangeHandler : public CUIAnimationStoryboardEventHandler {
    public:
        explicit CAnimationStatusChangeHandler(CAnimationUnit& unit) : m_unit(unit) {}
        void OnStoryboardStatusChanged(CUIAnimationStoryboard*, StoryboardStatus newStatus, StoryboardStatus) override;

    private:
        CAnimationUnit& m_unit;
    };
    class CAnimationEndEventHandler : public CUIAnimationTimerEventHandler {
    public:
        explicit CAnimationEndEventHandler(CAnimationUnit& unit) : m_unit(unit) {}
        void OnPostUpdate() override;

    private:
        CAnimationUnit& m_unit;
    };

    CAnimationUnit() : m_statusHandler(*this), m_endHandler(*this) {}
    ~CAnimationUnit() override;

    // Makes the manager, timer (on the calling thread's heartbeat; E_UNEXPECTED when there is none),
    // transition library and storyboard and attaches the handlers.
    HRESULT Initialize() override;
    HRESULT Uninitialize() override;
    // Schedules the storyboard at the timer's time plus m_dDelay.
    HRESULT Start() override;
    HRESULT Finish(UI_ANIMATION_SECONDS deadline) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Resume() override;

    bool IsInitialized() const { return m_pStoryboard != nullptr; }

    BOOL m_bStarted = FALSE;
    BOOL m_bPaused = FALSE;

protected:
    // After every timer update.
    virtual void OnUpdate() = 0;
    // Makes the value's variable and adds its transitions to the storyboard, in order.
    HRESULT AddValueToStoryboard(CAnimationValue& value);

    std::unique_ptr<CUIAnimationManager> m_pManager;
    std::unique_ptr<CUIAnimationTimer> m_pTimer;
    std::unique_ptr<CUIAnimationTransitionLibrary> m_pTransitionLibrary;
    CUIAnimationStoryboard* m_pStoryboard = nullptr;  // owned by the manager

private:
    void ReleasePlatformObjects();

    CAnimationStatusChangeHandler m_statusHandler;
    CAnimationEndEventHandler m_endHandler;
};

// One value, reported to its value listeners after every update.
class CValueAnimation : public CAnimationUnit {
public:
    class CAnimationValueChangeListener {
    public:
        virtual ~CAnimationValueChangeListener() = default;
        virtual void OnValueChanged(CValueAnimation* animation, double current, double previous, double final) = 0;
    };

    ~CValueAnimation() override;
    // Replaces the value by one made from the configuration (before Initialize).
    HRESULT SetValue(const CAnimationConfiguration& configuration);
    void AddValueListener(CAnimationValueChangeListener* listener);

    HRESULT Initialize() override;
    HRESULT Uninitialize() override;

protected:
    void OnUpdate() override;

    CAnimationValue m_value;
    std::vector<CAnimationValueChangeListener*> m_vtValueListeners;
};

// Several values keyed by a 32-bit int or by a text (compared by its characters), reported together.
template <typename Key>
class CValuesMapAnimation : public CAnimationUnit {
public:
    using ValuesMap = std::map<Key, double>;
    class CAnimationValuesMapChangeListener {
    public:
        virtual ~CAnimationValuesMapChangeListener() = default;
        virtual void OnValuesChanged(CValuesMapAnimation* animation, const ValuesMap& current,
                                     const ValuesMap& previous, const ValuesMap& final) = 0;
    };

    ~CValuesMapAnimation() override { ReleaseVariables(); }
    // Creates (or replaces) the key's value from the configuration (before Initialize).
    HRESULT SetValue(const Key& key, const CAnimationConfiguration& configuration);
    void AddValuesListener(CAnimationValuesMapChangeListener* listener);
    bool HasValue(const Key& key) const { return m_mapValues.count(key) != 0; }

    HRESULT Initialize() override;
    HRESULT Uninitialize() override;

protected:
    void OnUpdate() override;
    void ReleaseVariables();

    std::map<Key, CAnimationValue> m_mapValues;
    std::vector<CAnimationValuesMapChangeListener*> m_vtValuesListeners;
};

extern template class CValuesMapAnimation<int32_t>;
extern template class CValuesMapAnimation<std::wstring>;

// A point on an axis derived from an origin and a length.
class CPivotValue {
public:
    virtual ~CPivotValue() = default;
    float GetFloat(double origin, double length) const { return static_cast<float>(Compute(origin, length)); }
    int GetInt(double origin, double length) const { return static_cast<int>(Compute(origin, length)); }
    virtual double Compute(double origin, double length) const = 0;
    virtual std::unique_ptr<CPivotValue> Clone() const = 0;
};

// origin + length x fraction (0.5: the middle).
class CPivotPercentageValue : public CPivotValue {
public:
    explicit CPivotPercentageValue(double fraction = 0.5) : m_dFraction(fraction) {}
    double Compute(double origin, double length) const override { return origin + length * m_dFraction; }
    std::unique_ptr<CPivotValue> Clone() const override { return std::make_unique<CPivotPercentageValue>(*this); }

    double m_dFraction;
};
