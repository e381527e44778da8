// The keyboard's embedded controller as the program knows it: the found HID interface, the maker's ACPI
// device with the BIOS macro-key switch, and the seams every exchange goes through (the HID bus, the ACPI
// device opener, the clock, the windows and the process starter of the listener). The protocol functions
// (HidTransport.h, BiosSwitch.h, ApplyProtocol.h) take it as their first argument.
//
// A program makes one where it is put together, with the system's devices or the simulated keyboard, and
// keeps it for its life; tests make one per case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/device/EcProtocol.h"
#include "platform/Acpi.h"
#include "platform/Clock.h"
#include "platform/Hid.h"
#include "platform/Process.h"
#include "platform/WindowMessages.h"

inline constexpr int32_t ACPI_TYPE_NONE = 0;
inline constexpr int32_t ACPI_TYPE_LEGACY = 1;  // "ACPI\ZEP0100"
inline constexpr int32_t ACPI_TYPE_WMI = 2;

// What the device talks through.
struct DeviceSeams {
    platform::IHidBus& hid;
    platform::IAcpi& acpi;
    platform::IClock& clock;
    platform::IWindowMessages& windows;
    platform::IProcessStarter& processes;
};

class CKeyboardDevice {
public:
    explicit CKeyboardDevice(const DeviceSeams& seams) : seams(seams) {}
    CKeyboardDevice(const CKeyboardDevice&) = delete;
    CKeyboardDevice& operator=(const CKeyboardDevice&) = delete;

    const DeviceSeams seams;

    // The found interface. Found when both lengths are non-zero. Path and lengths are cleared before each
    // search (ClearHidDeviceState); the report ID, the model flag and the key count keep their values from
    // earlier searches.
    std::wstring g_tszHidPath;
    uint32_t g_dwFeatureReportByteLength = 0;
    uint32_t g_dwInputReportByteLength = 0;
    uint8_t g_byReportID = EC_REPORT_ID_FIRST_MODEL;  // byte 0 of every report
    bool g_bQueryKeyCount = false;                    // the second keyboard model was found; once set, stays set
    int32_t g_nKeyCount = EC_MAX_KEYS;                // macro keys of the controller

    // The maker's ACPI device.
    int32_t g_nAcpiType = ACPI_TYPE_NONE;
    std::unique_ptr<platform::IAcpiDevice> g_hAcpiDevice;  // null: the invalid handle
    bool g_bAcpiInit = false;
    bool g_bBiosKeySwitch = false;
    // The system error code of the last failed control call, for diagnostics.
    uint32_t g_dwAcpiLastError = 0;

    // Cleared when a transfer starts, set when a key of the profile is not a macro (the listener must run).
    bool g_bApplyNeedListen = false;
};
