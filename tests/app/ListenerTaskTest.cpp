/*
 * Tests the listener task helpers against RecordingScheduler: the full definition AddTaskSchedule
 * registers, and how each operation turns the scheduler's bool answer into 1 or 0.
 */
#include <gtest/gtest.h>

#include "RecordingScheduler.h"
#include "app/ListenerTask.h"

namespace {

using testing_support::RecordingScheduler;

TEST(ListenerTask, DefinitionRunsTheQuotedListenerAtEveryLogonAsTheUsersGroup) {
    RecordingScheduler scheduler;
    // The command is passed already quoted and must arrive unchanged as the action path, with
    // /init as its argument.
    const std::wstring command = L"\"C:\\Program Files\\Tapforge\\Harkener.exe\"";
    EXPECT_EQ(AddTaskSchedule(kListenerTaskName, command, scheduler), 1);
    EXPECT_EQ(scheduler.registeredName, L"Halvern Tavik Tapforge Listener");
    const platform::ScheduledTaskDefinition& d = scheduler.registered;
    EXPECT_EQ(d.author, L"Halvern Labs");
    EXPECT_TRUE(d.startWhenAvailable);
    EXPECT_FALSE(d.stopIfGoingOnBatteries);
    EXPECT_FALSE(d.disallowStartIfOnBatteries);
    EXPECT_EQ(d.multipleInstances, 0);
    EXPECT_EQ(d.executionTimeLimit, L"PT0S");
    EXPECT_EQ(d.priority, 5);
    EXPECT_EQ(d.triggerType, 9);
    EXPECT_EQ(d.triggerId, L"Trigger1");
    EXPECT_EQ(d.triggerUser, L"");
    EXPECT_EQ(d.principalId, L"Principal1");
    EXPECT_EQ(d.runLevel, 0);
    EXPECT_EQ(d.actionType, 0);
    EXPECT_EQ(d.actionPath, command);
    EXPECT_EQ(d.actionArguments, L"/init");
    EXPECT_EQ(d.registrationFlags, 6);
    EXPECT_EQ(d.registrationGroupSid, L"S-1-5-32-545");
    EXPECT_EQ(d.logonType, 4);
}

TEST(ListenerTask, OperationsReportTheSchedulersAnswerAsOneOrZero) {
    RecordingScheduler scheduler;
    // One scheduler serves both answers; each call overwrites the recorded names, so the checks
    // after the loop see those of the last pass.
    for (bool answer : {true, false}) {
        scheduler.answer = answer;
        EXPECT_EQ(AddTaskSchedule(kListenerTaskName, L"\"x\"", scheduler), answer ? 1 : 0);
        EXPECT_EQ(RemoveTaskSchedule(kListenerTaskName, scheduler), answer ? 1 : 0);
        EXPECT_EQ(RunTaskSchedule(kListenerTaskName, scheduler), answer ? 1 : 0);
    }
    EXPECT_EQ(scheduler.deletedName, kListenerTaskName);
    EXPECT_EQ(scheduler.ranName, kListenerTaskName);
}

}  // namespace
