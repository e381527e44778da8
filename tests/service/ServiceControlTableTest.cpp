/*
 * Checks DecideServiceControl, which turns a control code and event type into a response without
 * acting on it. The response holds the text to log, the status reports to send in order, whether
 * to copy the user INI, whether to stop, and the return code. Stop and shutdown both stop, but
 * only stop copies. Pause and continue each send a pending report with a wait hint of 1000 and 1
 * before the final state with zeros.
 */
#include <gtest/gtest.h>

#include "service/ServiceControlTable.h"

namespace {

TEST(ServiceControlTable, EachControlReportsCopiesAndStopsAsItShould) {
    struct Case {
        uint32_t control;
        uint32_t eventType;
        const wchar_t* log;
        std::vector<ServiceStatusReport> reports;
        bool copy;
        bool stop;
        uint32_t result;
    };
    // Among session changes only the console-disconnect event (2) asks for the copy. An event type
    // without a name of its own, such as 42, is logged with the console-connect text. Controls
    // with no case of their own, such as the power event or 200, return 120.
    const Case cases[] = {
        {kControlStop, 0, L"SERVICE_CONTROL_STOP", {{kStateStopPending, 5000, 1}}, true, true, 0},
        {kControlShutdown, 0, L"SERVICE_CONTROL_SHUTDOWN", {{kStateStopPending, 5000, 1}}, false, true, 0},
        {kControlPause,
         0,
         L"SERVICE_CONTROL_PAUSE",
         {{kStatePausePending, 1000, 1}, {kStatePaused, 0, 0}},
         false,
         false,
         0},
        {kControlContinue,
         0,
         L"SERVICE_CONTROL_CONTINUE",
         {{kStateContinuePending, 1000, 1}, {kStateRunning, 0, 0}},
         false,
         false,
         0},
        {kControlInterrogate, 0, L"SERVICE_CONTROL_INTERROGATE", {{kStateRunning, 0, 0}}, false, false, 0},
        {kControlDeviceEvent, 0, L"SERVICE_CONTROL_DEVICEEVENT", {}, false, false, 0},
        {kControlSessionChange, 2, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_CONSOLE_DISCONNECT", {}, true, false, 0},
        {kControlSessionChange, 5, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_SESSION_LOGON", {}, false, false, 0},
        {kControlSessionChange, 7, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_SESSION_LOCK", {}, false, false, 0},
        {kControlSessionChange, 9, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_SESSION_REMOTE_CONTROL", {}, false, false, 0},
        {kControlSessionChange, 1, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_CONSOLE_CONNECT", {}, false, false, 0},
        {kControlSessionChange, 42, L"SERVICE_CONTROL_SESSIONCHANGE - WTS_CONSOLE_CONNECT", {}, false, false, 0},
        {kControlPowerEvent, 0, L"Unknown Message", {}, false, false, 120},
        {200, 0, L"Unknown Message", {}, false, false, 120},
    };
    for (const Case& c : cases) {
        // control*100 + eventType tells the cases apart, since the session changes share one
        // control and differ only in event type.
        SCOPED_TRACE(c.control * 100 + c.eventType);
        ServiceControlResponse response = DecideServiceControl(c.control, c.eventType);
        EXPECT_EQ(response.logText, c.log);
        EXPECT_EQ(response.reports, c.reports);
        EXPECT_EQ(response.copyUserIni, c.copy);
        EXPECT_EQ(response.stopService, c.stop);
        EXPECT_EQ(response.result, c.result);
    }
}

}  // namespace
