// What the editor does once a profile has reached the keyboard: record it in Profile.ini, tell other
// programs, and close the listener program or start it afresh.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Process.h"
#include "platform/WindowMessages.h"

struct AppliedRecordSeams {
    platform::IWindowMessages& windows;
    platform::IProcessStarter& processes;
};

// In "<iniDir>\Profile.ini", section "Profile": "Timestamp" (the tick as "%lu"), "Apply" (number) and
// "ApplyNeedListen" ("1" or "0"). Then broadcasts the applied number, closes the listener's window and,
// when the listener is needed, starts it again. false (logged) when Profile.ini could not be written; the
// broadcast and the listener steps run all the same, because the keyboard holds the profile.
bool RecordAppliedProfile(const std::wstring& iniDir, uint32_t number, bool needListen, uint32_t tick,
                          const AppliedRecordSeams& seams);
