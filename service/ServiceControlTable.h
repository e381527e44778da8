// What the service does for each control the service control manager sends: the status reports, whether
// it copies the user's INI files and whether it stops. Plain data, so the table is tested natively.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kControlStop = 1;
inline constexpr uint32_t kControlPause = 2;
inline constexpr uint32_t kControlContinue = 3;
inline constexpr uint32_t kControlInterrogate = 4;
inline constexpr uint32_t kControlShutdown = 5;
inline constexpr uint32_t kControlDeviceEvent = 11;
inline constexpr uint32_t kControlPowerEvent = 13;
inline constexpr uint32_t kControlSessionChange = 14;

inline constexpr uint32_t kWtsConsoleConnect = 1;
inline constexpr uint32_t kWtsConsoleDisconnect = 2;
inline constexpr uint32_t kWtsSessionRemoteControl = 9;

inline constexpr uint32_t kStatePaused = 7;
inline constexpr uint32_t kStatePausePending = 6;
inline constexpr uint32_t kStateContinuePending = 5;
inline constexpr uint32_t kStateRunning = 4;
inline constexpr uint32_t kStateStopPending = 3;

inline constexpr uint32_t kErrorCallNotImplemented = 120;

struct ServiceStatusReport {
    uint32_t state;
    uint32_t waitHintMs;
    uint32_t checkPoint;
    friend bool operator==(const ServiceStatusReport&, const ServiceStatusReport&) = default;
};

struct ServiceControlResponse {
    std::wstring logText;                      // names the control (and the session event)
    std::vector<ServiceStatusReport> reports;  // in order
    bool copyUserIni = false;
    bool stopService = false;
    uint32_t result = 0;  // NO_ERROR, or ERROR_CALL_NOT_IMPLEMENTED
};

ServiceControlResponse DecideServiceControl(uint32_t control, uint32_t eventType);
