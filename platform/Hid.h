// HID devices as the keyboard code needs them: the present interfaces of the HID class, their
// capabilities and attributes, feature reports, and one input report read with a time bound.
//
// An interface, so that the keyboard protocol runs against a simulated keyboard as well as the real one:
// SystemHidBus() is SetupDi and the HID class driver on Windows (and finds nothing on POSIX); the simulator
// in sim/ is the other. Calls that fail return false (or null) and leave the reason in the
// thread's last error, read by the caller on the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint32_t kErrorDeviceNotConnected = 1167;  // ERROR_DEVICE_NOT_CONNECTED

// What HidP_GetCaps and HidD_GetAttributes tell about an interface. Report lengths include the report
// ID byte.
struct HidProperties {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t inputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// The three results of a bounded read are kept apart: a report arrived, the time ran out, the read failed.
enum class HidReadResult { Report, TimedOut, Failed };

// One open interface. Move-only owner of the handle; closed when destroyed.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;
    virtual bool GetProperties(HidProperties& properties) = 0;
    // report[0] is the report ID; length is the whole report (HidD_SetFeature / HidD_GetFeature).
    virtual bool SetFeature(const uint8_t* report, size_t length) = 0;
    virtual bool GetFeature(uint8_t* report, size_t length) = 0;
    // Drops the input reports waiting in the driver's queue (HidD_FlushQueue).
    virtual bool FlushQueue() = 0;
    // Reads one input report of at most length bytes, waiting at most timeoutMs. TimedOut leaves the last
    // error WAIT_TIMEOUT (258); nothing is written to report after the call returns.
    virtual HidReadResult ReadInputReport(uint8_t* report, size_t length, uint32_t timeoutMs) = 0;
};

class IHidBus {
public:
    virtual ~IHidBus() = default;
    // Device paths of the present interfaces of the HID interface class, in the system's enumeration order.
    // Empty (last error set) when the enumeration cannot start.
    virtual std::vector<std::wstring> InterfacePaths() = 0;
    // Opens an interface; readWrite false opens it without read or write access, enough for its
    // properties. Both share reading and writing. Null (last error set) on failure.
    virtual std::unique_ptr<IHidDevice> Open(const std::wstring& path, bool readWrite) = 0;
};

IHidBus& SystemHidBus();

}  // namespace platform
