// The program's own timer-driven interpolator, standing in for the platform's animation component
// (manager, timer, transition library, storyboards, variables), which is only a stub under Wine. It keeps
// that component's model and behaviour where the framework relies on it:
//   - transitions: constant, linear, accelerate-decelerate (with its two ratios, starting and ending at
//     rest) and instantaneous; each transition of a variable starts from the value the previous one left;
//   - storyboard statuses in the platform's order: building -> scheduled (during Schedule) -> playing (at the
//     first update at or after the scheduled time) -> finished -> ready, or cancelled (abandoned before
//     playing) / truncated (abandoned while playing) -> ready;
//   - variables with a current value, the value before the latest update and the final value;
//   - a timer that is enabled while its manager has something scheduled and, with the idle behaviour
//     "disable", switches itself off after the update in which the manager became idle; its post-update
//     event comes after every update, so "not enabled after an update" marks the end of an animation.
//
// Time comes from a heartbeat: the thread's clock and the tick that drives every enabled timer. On Windows
// it is a UI-thread timer (win32/UIAnimationTimer.h); tests and benchmarks advance a manual one. Every
// object here belongs to one thread; nothing is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/toolkit/animation/AnimationResult.h"

using UI_ANIMATION_SECONDS = double;

// Updates count a storyboard as finished (or started) when the time is this close to its end (or start),
// so that sums of decimal durations that round a hair above the tick time do not cost a whole frame.
inline constexpr UI_ANIMATION_SECONDS kAnimationTimeTolerance = 1e-9;

enum class StoryboardStatus {
    Building = 0,
    Scheduled = 1,
    Cancelled = 2,
    Playing = 3,
    Truncated = 4,
    Finished = 5,
    Ready = 6
};

enum class TimerIdleBehavior { Continue, Disable };

class CUIAnimationTimer;
class CUIAnimationManager;
class CUIAnimationStoryboard;

// The clock and the tick of one thread's animations. Tick() updates every enabled timer once, at one time
// read once, in the order they were enabled; timers enabled during the tick (an animation started by
// another's notification) are updated in the same tick, so a follower starts in the frame its
// predecessor started or ended in.
class CAnimationHeartbeat {
public:
    CAnimationHeartbeat() = default;
    virtual ~CAnimationHeartbeat();
    CAnimationHeartbeat(const CAnimationHeartbeat&) = delete;
    CAnimationHeartbeat& operator=(const CAnimationHeartbeat&) = delete;

    // Seconds on a monotonic scale.
    virtual UI_ANIMATION_SECONDS Now() const = 0;
    void Tick();
    // Whether any timer is enabled (the source of ticks must then run).
    bool IsRunning() const { return !m_vtEnabled.empty(); }
    // Runs the callback once at the end of the tick under way, after every timer has been updated (at once
    // when no tick is under way): what several animations changed in one tick is then drawn once.
    void CallAfterTick(std::function<void()> callback);

    // The heartbeat the calling thread's animations use (null when none is installed).
    static CAnimationHeartbeat* Current();

protected:
    // Called when the first timer is enabled (true) and when the last one is disabled (false).
    virtual void OnRunningChanged(bool running) {}

private:
    friend class CUIAnimationTimer;
    void Attach(CUIAnimationTimer* timer);
    void Detach(CUIAnimationTimer* timer);

    std::vector<CUIAnimationTimer*> m_vtEnabled;
    uint64_t m_nTickSerial = 0;
    bool m_bTicking = false;
    std::vector<std::function<void()>> m_vtAfterTick;
};

// Installs a heartbeat as the calling thread's for the life of the scope (the previous one comes back).
// The owner of the UI thread's message loop installs the real one; tests install a manual one.
class CAnimationHeartbeatScope {
public:
    explicit CAnimationHeartbeatScope(CAnimationHeartbeat& heartbeat);
    ~CAnimationHeartbeatScope();
    CAnimationHeartbeatScope(const CAnimationHeartbeatScope&) = delete;
    CAnimationHeartbeatScope& operator=(const CAnimationHeartbeatScope&) = delete;

private:
    CAnimationHeartbeat* m_pPrevious;
};

// A heartbeat whose time moves only when its owner says so: tests and benchmarks drive animations frame
// by frame without waiting. Time is kept in whole microseconds so that sums of steps stay exact.
class CManualAnimationHeartbeat : public CAnimationHeartbeat {
public:
    UI_ANIMATION_SECONDS Now() const override { return static_cast<double>(m_nMicroseconds) / 1e6; }
    // Moves the time on by the step (rounded to a microsecond) and ticks.
    void Advance(UI_ANIMATION_SECONDS step);
    // Ticks with the step until no timer is enabled or the time limit has passed; false at the limit.
    bool RunUntilIdle(UI_ANIMATION_SECONDS step, UI_ANIMATION_SECONDS limit = 60.0);

private:
    int64_t m_nMicroseconds = 0;
};

// One transition of a variable, from the value the variable has when it begins.
class CUIAnimationTransition {
public:
    explicit CUIAnimationTransition(UI_ANIMATION_SECONDS duration) : m_dDuration(duration) {}
    virtual ~CUIAnimationTransition() = default;
    UI_ANIMATION_SECONDS Duration() const { return m_dDuration; }
    virtual double FinalValue(double startValue) const = 0;
    // The value elapsed seconds into the transition (0 <= elapsed <= duration).
    virtual double ValueAt(UI_ANIMATION_SECONDS elapsed, double startValue) const = 0;

private:
    UI_ANIMATION_SECONDS m_dDuration;
};

class CUIConstantTransition : public CUIAnimationTransition {
public:
    using CUIAnimationTransition::CUIAnimationTransition;
    double FinalValue(double startValue) const override { return startValue; }
    double ValueAt(UI_ANIMATION_SECONDS, double startValue) const override { return startValue; }
};

class CUILinerTransition : public CUIAnimationTransition {
public:
    CUILinerTransition(UI_ANIMATION_SECONDS duration, double finalValue)
        : CUIAnimationTransition(duration), m_dFinalValue(finalValue) {}
    double FinalValue(double) const override { return m_dFinalValue; }
    double ValueAt(UI_ANIMATION_SECONDS elapsed, double startValue) const override;

private:
    double m_dFinalValue;
};

// Starts at rest, speeds up evenly for accelerationRatio of the duration, keeps its speed, and slows down
// evenly to rest over the last decelerationRatio of the duration.
class CUIAccelerateDecelerateTransition : public CUIAnimationTransition {
public:
    CUIAccelerateDecelerateTransition(UI_ANIMATION_SECONDS duration, double finalValue, double accelerationRatio,
                                      double decelerationRatio)
        : CUIAnimationTransition(duration),
          m_dFinalValue(finalValue),
          m_dAccelerationRatio(accelerationRatio),
          m_dDecelerationRatio(decelerationRatio) {}
    double FinalValue(double) const override { return m_dFinalValue; }
    double ValueAt(UI_ANIMATION_SECONDS elapsed, double startValue) const override;

private:
    double m_dFinalValue;
    double m_dAccelerationRatio;
    double m_dDecelerationRatio;
};

class CUIInstantaneousTransition : public CUIAnimationTransition {
public:
    explicit CUIInstantaneousTransition(double finalValue) : CUIAnimationTransition(0), m_dFinalValue(finalValue) {}
    double FinalValue(double) const override { return m_dFinalValue; }
    double ValueAt(UI_ANIMATION_SECONDS, double) const override { return m_dFinalValue; }

private:
    double m_dFinalValue;
};

// Makes transitions; E_INVALIDARG for a negative or non-finite duration or value, and for ratios outside
// 0..1 or adding up to more than 1.
class CUIAnimationTransitionLibrary {
public:
    using Transition = std::unique_ptr<CUIAnimationTransition>;
    HRESULT CreateConstantTransition(UI_ANIMATION_SECONDS duration, Transition& transition) const;
    HRESULT CreateLinearTransition(UI_ANIMATION_SECONDS duration, double finalValue, Transition& transition) const;
    HRESULT CreateAccelerateDecelerateTransition(UI_ANIMATION_SECONDS duration, double finalValue,
                                                 double accelerationRatio, double decelerationRatio,
                                                 Transition& transition) const;
    HRESULT CreateInstantaneousTransition(double finalValue, Transition& transition) const;
};

// An animated value; made and owned by its manager.
class CUIAnimationVariable {
public:
    explicit CUIAnimationVariable(double initialValue)
        : m_dValue(initialValue), m_dPreviousValue(initialValue), m_dFinalValue(initialValue) {}
    CUIAnimationVariable(const CUIAnimationVariable&) = delete;
    CUIAnimationVariable& operator=(const CUIAnimationVariable&) = delete;

    HRESULT GetValue(double* value) const;
    // The value before the latest update of its manager.
    HRESULT GetPreviousValue(double* value) const;
    // The value at the end of the storyboard it is scheduled in (the current value when it is in none).
    HRESULT GetFinalValue(double* value) const;

private:
    friend class CUIAnimationManager;
    friend class CUIAnimationStoryboard;
    double m_dValue;
    double m_dPreviousValue;
    double m_dFinalValue;
};

class CUIAnimationStoryboardEventHandler {
public:
    virtual ~CUIAnimationStoryboardEventHandler() = default;
    virtual void OnStoryboardStatusChanged(CUIAnimationStoryboard* storyboard, StoryboardStatus newStatus,
                                           StoryboardStatus previousStatus) = 0;
};

class CUIAnimationTimerEventHandler {
public:
    virtual ~CUIAnimationTimerEventHandler() = default;
    // After every update of the timer's manager. The handler may delete the timer (and everything of the
    // animation it belongs to): nothing of the timer is touched after this call.
    virtual void OnPostUpdate() = 0;
};

// Transitions of variables played together; made and owned by its manager.
class CUIAnimationStoryboard {
public:
    CUIAnimationStoryboard(const CUIAnimationStoryboard&) = delete;
    CUIAnimationStoryboard& operator=(const CUIAnimationStoryboard&) = delete;

    // Appends a transition to the variable's track: it begins when the variable's previous transition in
    // this storyboard ends. Only while the storyboard is not scheduled.
    HRESULT AddTransition(CUIAnimationVariable* variable, std::unique_ptr<CUIAnimationTransition> transition);
    // Plays the storyboard from the given time of its manager's timer (building or ready only).
    HRESULT Schedule(UI_ANIMATION_SECONDS time);
    // Plays what is left within the deadline (seconds from now), faster when needed.
    HRESULT Finish(UI_ANIMATION_SECONDS deadline);
    // Stops at once: cancelled before playing, truncated while playing; the variables keep their values.
    HRESULT Abandon();
    void SetStoryboardEventHandler(CUIAnimationStoryboardEventHandler* handler) { m_pEventHandler = handler; }
    StoryboardStatus GetStatus() const { return m_status; }
    UI_ANIMATION_SECONDS Duration() const;

private:
    friend class CUIAnimationManager;
    explicit CUIAnimationStoryboard(CUIAnimationManager& manager) : m_manager(manager) {}
    struct Track {
        CUIAnimationVariable* variable;
        std::vector<std::unique_ptr<CUIAnimationTransition>> transitions;
        double startValue = 0;
    };
    bool IsActive() const { return m_status == StoryboardStatus::Scheduled || m_status == StoryboardStatus::Playing; }
    void Update(UI_ANIMATION_SECONDS time);
    void ApplyElapsed(UI_ANIMATION_SECONDS elapsed);
    UI_ANIMATION_SECONDS ElapsedAt(UI_ANIMATION_SECONDS time) const;
    void SetStatus(StoryboardStatus status);
    void End(StoryboardStatus status);

    CUIAnimationManager& m_manager;
    std::vector<Track> m_vtTracks;
    StoryboardStatus m_status = StoryboardStatus::Building;
    CUIAnimationStoryboardEventHandler* m_pEventHandler = nullptr;
    UI_ANIMATION_SECONDS m_dStartTime = 0;
    // After Finish: from m_dFinishTime on, time runs m_dFinishRate times faster from m_dFinishElapsed.
    bool m_bFinishing = false;
    UI_ANIMATION_SECONDS m_dFinishTime = 0;
    UI_ANIMATION_SECONDS m_dFinishElapsed = 0;
    double m_dFinishRate = 1;
};

// Owns variables and storyboards and updates them when its timer ticks.
class CUIAnimationManager {
public:
    CUIAnimationManager() = default;
    ~CUIAnimationManager();
    CUIAnimationManager(const CUIAnimationManager&) = delete;
    CUIAnimationManager& operator=(const CUIAnimationManager&) = delete;

    HRESULT CreateAnimationVariable(double initialValue, CUIAnimationVariable** variable);
    HRESULT CreateStoryboard(CUIAnimationStoryboard** storyboard);
    // While paused, updates change no value and time spent paused does not count for the storyboards.
    HRESULT Pause();
    HRESULT Resume();
    bool IsBusy() const;

private:
    friend class CUIAnimationTimer;
    friend class CUIAnimationStoryboard;
    void Update(UI_ANIMATION_SECONDS rawTime);
    UI_ANIMATION_SECONDS EffectiveNow() const;  // the timer's time less the time spent paused
    void OnStoryboardScheduled();

    std::vector<std::unique_ptr<CUIAnimationVariable>> m_vtVariables;
    std::vector<std::unique_ptr<CUIAnimationStoryboard>> m_vtStoryboards;
    CUIAnimationTimer* m_pTimer = nullptr;
    bool m_bPaused = false;
    UI_ANIMATION_SECONDS m_dPausedAt = 0;
    UI_ANIMATION_SECONDS m_dPausedTotal = 0;
    UI_ANIMATION_SECONDS m_dLastUpdate = 0;
};

// Ticks its manager while the manager has work, on the heartbeat of the thread it was made on.
class CUIAnimationTimer {
public:
    explicit CUIAnimationTimer(CAnimationHeartbeat& heartbeat) : m_heartbeat(heartbeat) {}
    ~CUIAnimationTimer();
    CUIAnimationTimer(const CUIAnimationTimer&) = delete;
    CUIAnimationTimer& operator=(const CUIAnimationTimer&) = delete;

    HRESULT SetTimerUpdateHandler(CUIAnimationManager* manager, TimerIdleBehavior idleBehavior);
    HRESULT SetTimerEventHandler(CUIAnimationTimerEventHandler* handler);
    HRESULT GetTime(UI_ANIMATION_SECONDS* seconds) const;
    bool IsEnabled() const { return m_bEnabled; }
    HRESULT Enable();
    HRESULT Disable();

private:
    friend class CAnimationHeartbeat;
    friend class CUIAnimationManager;
    void OnTick(UI_ANIMATION_SECONDS time);

    CAnimationHeartbeat& m_heartbeat;
    CUIAnimationManager* m_pManager = nullptr;
    TimerIdleBehavior m_idleBehavior = TimerIdleBehavior::Continue;
    CUIAnimationTimerEventHandler* m_pEventHandler = nullptr;
    bool m_bEnabled = false;
    uint64_t m_nLastTick = 0;
};
