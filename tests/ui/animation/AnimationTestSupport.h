// Shared pieces of the animation tests: a manual heartbeat installed for the test, and a listener that
// writes every notification with its time into one log.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ui/toolkit/animation/Animation.h"
#include "ui/toolkit/animation/UIAnimation.h"

namespace animation_test {

class ManualClockTest : public ::testing::Test {
protected:
    CManualAnimationHeartbeat m_clock;
    CAnimationHeartbeatScope m_scope{m_clock};
};

struct Event {
    std::string name;
    std::string what;  // start, end, pause, resume, cancel
    double time;
};

class Recorder : public CAnimation::CAnimationListener {
public:
    explicit Recorder(const CAnimationHeartbeat& clock) : m_clock(clock) {}
    void Watch(CAnimation& animation, const std::string& name) {
        m_names[&animation] = name;
        animation.AddListener(this);
    }
    void OnAnimationStart(CAnimation* a) override { Log(a, "start"); }
    void OnAnimationEnd(CAnimation* a) override { Log(a, "end"); }
    void OnAnimationPause(CAnimation* a) override { Log(a, "pause"); }
    void OnAnimationResume(CAnimation* a) override { Log(a, "resume"); }
    void OnAnimationCancel(CAnimation* a) override { Log(a, "cancel"); }

    // Time of the first such event (-1 when none); index of the event in the log (-1 when none).
    double TimeOf(const std::string& name, const std::string& what) const {
        const int index = IndexOf(name, what);
        return index < 0 ? -1 : m_events[static_cast<size_t>(index)].time;
    }
    int IndexOf(const std::string& name, const std::string& what) const {
        for (size_t i = 0; i < m_events.size(); ++i) {
            if (m_events[i].name == name && m_events[i].what == what) return static_cast<int>(i);
        }
        return -1;
    }
    int Count(const std::string& what) const {
        int count = 0;
        for (const Event& event : m_events) count += event.what == what;
        return count;
    }
    std::vector<Event> m_events;

private:
    void Log(CAnimation* animation, const char* what) {
        m_events.push_back(Event{m_names.count(animation) ? m_names[animation] : "?", what, m_clock.Now()});
    }
    const CAnimationHeartbeat& m_clock;
    std::map<CAnimation*, std::string> m_names;
};

}  // namespace animation_test
