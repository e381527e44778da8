/*
 * Finds which kind of the maker's ACPI device the system lists, opens and closes its handle, and
 * calls its status-read and switch methods. DetectAcpiType sets g_nAcpiType from the system device
 * list, and OpenAcpiDevice stores the handle and g_bAcpiInit. Both method calls go through
 * CallMethod and need g_bAcpiInit, a handle and the WMI type found earlier. CallMethod packs the
 * method words into a little-endian input and reads the first four output bytes back as a value.
 * GetBIOSTapforgeStatus sets g_bBiosKeySwitch from the status bit.
 */
#include "core/device/BiosSwitch.h"

#include <cstring>
#include <cwctype>
#include <string>

#include "core/device/AcpiProtocol.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"

namespace {

std::wstring UpperCase(std::wstring textValue) {
    for (wchar_t& c : textValue) c = static_cast<wchar_t>(std::towupper(c));
    return textValue;
}

// The value stays 0 unless the call succeeds with at least four bytes returned; output 00 00 01 00
// gives 0x00010000. A failed control call keeps its error in g_dwAcpiLastError, while the wrong
// state only sets the last error to not-supported.
bool CallMethod(CKeyboardDevice& device, const uint32_t* words, size_t wordCount, uint32_t& value) {
    value = 0;
    if (!device.g_bAcpiInit || !device.g_hAcpiDevice || device.g_nAcpiType != ACPI_TYPE_WMI) {
        platform::SetLastErrorCode(platform::kErrorNotSupported);
        return false;
    }
    // Sixteen bytes hold the four DEVS words; DSTS sends only the first twelve.
    uint8_t input[16] = {};
    for (size_t i = 0; i < wordCount; ++i) {
        for (size_t b = 0; b < 4; ++b) input[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));  // little-endian
    }
    std::vector<uint8_t> output(ACPI_OUTPUT_SIZE, 0);
    size_t returned = 0;
    if (!device.g_hAcpiDevice->Control(ACPI_IOCTL_METHOD, input, 4 * wordCount, output.data(), output.size(),
                                       returned)) {
        device.g_dwAcpiLastError = platform::GetLastErrorCode();
        return false;
    }
    if (returned >= 4) {
        value = output[0] | (output[1] << 8) | (output[2] << 16) | (static_cast<uint32_t>(output[3]) << 24);
    }
    return true;
}

}  // namespace

// Only ACPI-enumerated devices count. The legacy id only has to appear within the upper-cased
// instance id, but a WMI id must match it whole. The first match decides, and the type stays none
// when the list cannot be read or nothing matches.
int32_t DetectAcpiType(CKeyboardDevice& keyboard) {
    keyboard.g_nAcpiType = ACPI_TYPE_NONE;
    std::optional<std::vector<platform::SystemDevice>> devices = keyboard.seams.acpi.SystemDevices();
    if (!devices) return keyboard.g_nAcpiType;
    for (const platform::SystemDevice& device : *devices) {
        if (device.enumerator != L"ACPI") continue;
        std::wstring id = UpperCase(device.instanceId);
        if (id.find(ACPI_LEGACY_ID) != std::wstring::npos) {
            keyboard.g_nAcpiType = ACPI_TYPE_LEGACY;
            break;
        }
        if (id == ACPI_WMI_ID || id == ACPI_WMI_MAKER_ID) {
            keyboard.g_nAcpiType = ACPI_TYPE_WMI;
            break;
        }
    }
    return keyboard.g_nAcpiType;
}

bool OpenAcpiDevice(CKeyboardDevice& device) {
    device.g_hAcpiDevice = device.seams.acpi.Open(ACPI_DEVICE_NAME);
    device.g_bAcpiInit = device.g_hAcpiDevice != nullptr;
    return device.g_bAcpiInit;
}

// True when nothing was open. False only when the flag was set without a handle; the flag is
// cleared either way.
bool CloseAcpiDevice(CKeyboardDevice& device) {
    if (!device.g_bAcpiInit) return true;
    device.g_bAcpiInit = false;
    if (!device.g_hAcpiDevice) return false;
    device.g_hAcpiDevice.reset();
    return true;
}

bool AcpiGetDeviceStatus(CKeyboardDevice& device, uint32_t& value) {
    return CallMethod(device, ACPI_DSTS_INPUT, std::size(ACPI_DSTS_INPUT), value);
}

bool AcpiSetDeviceStatus(CKeyboardDevice& device, uint32_t& value) {
    return CallMethod(device, ACPI_DEVS_INPUT, std::size(ACPI_DEVS_INPUT), value);
}

void GetBIOSTapforgeStatus(CKeyboardDevice& device) {
    constexpr const wchar_t* kPlace = L"GetBIOSTapforgeStatus";
    if (!device.g_bAcpiInit) {
        LogMessage(L"!g_bAcpiInit !!", kPlace, false);
        return;
    }
    uint32_t value = 0;
    if (device.g_hAcpiDevice && AcpiGetDeviceStatus(device, value)) {
        // This line carries the value where the place usually stands, and the function's name as its text.
        LogMessage(L"GetBIOSTapforgeStatus",
                   text::Format(L"(One_WMIMethod_INT) Tapforge value: %d (0x%08X)", static_cast<int>(value), value),
                   true);
        // Only bit 16 counts: 0x00010003 turns the flag on, 0x0000FFFF leaves it off.
        device.g_bBiosKeySwitch = (value & ACPI_STATUS_MACRO_SWITCH) != 0;
    } else {
        LogMessage(L"One_WMIMethod_INT (Tapforge) failed !!", kPlace, false);
        device.g_bBiosKeySwitch = false;
    }
}

// The returned value is not examined and g_bBiosKeySwitch is left as it was; only whether the call
// went through is logged.
void SetBIOSTapforgeStatus(CKeyboardDevice& device) {
    constexpr const wchar_t* kPlace = L"SetBIOSTapforgeStatus";
    uint32_t value = 0;
    if (!device.g_bAcpiInit) {
        LogMessage(L"!g_bAcpiInit !!", kPlace, false);
    } else if (device.g_hAcpiDevice && AcpiSetDeviceStatus(device, value)) {
        LogMessage(L"Two_WMIMethod_INT (Tapforge)  succeed.", kPlace, true);
    } else {
        LogMessage(L"Two_WMIMethod_INT (Tapforge)  failed !!", kPlace, false);
    }
}
