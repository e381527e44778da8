// The real task scheduler calls under Wine, whose scheduler implements task triggers and running as
// stubs: every call must come back, without a crash, with an answer that matches what exists.
#include <gtest/gtest.h>

#include "app/ListenerTask.h"

namespace {

TEST(TaskSchedulerWine, CallsComeBackCleanly) {
    const std::wstring name = L"Tapforge Test Task";
    int added = AddTaskSchedule(name, L"\"C:\\windows\\system32\\cmd.exe\"");
    EXPECT_TRUE(added == 0 || added == 1);
    RecordProperty("added", added);
    if (added == 1) {
        EXPECT_EQ(RemoveTaskSchedule(name), 1);
    }
    // Nothing of this name exists now: neither removing nor running it can succeed.
    EXPECT_EQ(RemoveTaskSchedule(name), 0);
    EXPECT_EQ(RunTaskSchedule(name), 0);
}

}  // namespace
