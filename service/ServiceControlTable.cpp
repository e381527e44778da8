/*
 * Maps a service control code, plus the event type for session changes, to a
 * ServiceControlResponse. The caller logs its text, sends the reports in order, and then copies
 * and stops as the flags say.
 */
#include "service/ServiceControlTable.h"

namespace {

const wchar_t* SessionEventName(uint32_t eventType) {
    // This array is indexed by event type: slots 1 to 9 name the events and slot 0 repeats the
    // console connect. For example, eventType 2 gives WTS_CONSOLE_DISCONNECT and 12 falls back to
    // slot 1.
    static const wchar_t* const kNames[] = {
        L"WTS_CONSOLE_CONNECT",   L"WTS_CONSOLE_CONNECT",       L"WTS_CONSOLE_DISCONNECT", L"WTS_REMOTE_CONNECT",
        L"WTS_REMOTE_DISCONNECT", L"WTS_SESSION_LOGON",         L"WTS_SESSION_LOGOFF",     L"WTS_SESSION_LOCK",
        L"WTS_SESSION_UNLOCK",    L"WTS_SESSION_REMOTE_CONTROL"};
    // Unknown types are reported as a console connect, like the connect itself.
    return eventType <= kWtsSessionRemoteControl ? kNames[eventType] : kNames[kWtsConsoleConnect];
}

}  // namespace

ServiceControlResponse DecideServiceControl(uint32_t control, uint32_t eventType) {
    ServiceControlResponse response;
    switch (control) {
        case kControlStop:
            response.logText = L"SERVICE_CONTROL_STOP";
            response.reports = {{kStateStopPending, 5000, 1}};
            // A stop copies the user's INI files before ending. A shutdown only ends.
            response.copyUserIni = true;
            response.stopService = true;
            break;
        case kControlShutdown:
            response.logText = L"SERVICE_CONTROL_SHUTDOWN";
            response.reports = {{kStateStopPending, 5000, 1}};
            response.stopService = true;
            break;
        case kControlPause:
            response.logText = L"SERVICE_CONTROL_PAUSE";
            // Pause and continue first report the pending state with a one-second hint and
            // checkpoint 1, then the final state with neither.
            response.reports = {{kStatePausePending, 1000, 1}, {kStatePaused, 0, 0}};
            break;
        case kControlContinue:
            response.logText = L"SERVICE_CONTROL_CONTINUE";
            response.reports = {{kStateContinuePending, 1000, 1}, {kStateRunning, 0, 0}};
            break;
        case kControlInterrogate:
            response.logText = L"SERVICE_CONTROL_INTERROGATE";
            response.reports = {{kStateRunning, 0, 0}};
            break;
        // A device event is only logged: no report, and result 0.
        case kControlDeviceEvent: response.logText = L"SERVICE_CONTROL_DEVICEEVENT"; break;
        case kControlSessionChange:
            response.logText = std::wstring(L"SERVICE_CONTROL_SESSIONCHANGE - ") + SessionEventName(eventType);
            // Only a console disconnect (event type 2) triggers a copy; other session events are
            // just logged.
            response.copyUserIni = eventType == kWtsConsoleDisconnect;
            break;
        // Any control without a case gets no status report and result 120.
        default:
            response.logText = L"Unknown Message";
            response.result = kErrorCallNotImplemented;
            break;
    }
    return response;
}
