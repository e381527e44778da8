#include "core/device/BiosSwitch.h"

#include <cstring>
#include <cwctype>
#include <string>

#include "core/device/AcpiProtocol.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"

int32_t g_nAcpiType = ACPI_TYPE_NONE;
std::unique_ptr<platform::IAcpiDevice> g_hAcpiDevice;
bool g_bAcpiInit = false;
bool g_bBiosKeySwitch = false;
uint32_t g_dwAcpiLastError = 0;

namespace {

std::wstring UpperCase(std::wstring textValue) {
    for (wchar_t& c : textValue) c = static_cast<wchar_t>(std::towupper(c));
    return textValue;
}

bool CallMethod(const uint32_t* words, size_t wordCount, uint32_t& value) {
    value = 0;
    if (!g_bAcpiInit || !g_hAcpiDevice || g_nAcpiType != ACPI_TYPE_WMI) {
        platform::SetLastErrorCode(platform::kErrorNotSupported);
        return false;
    }
    uint8_t input[16] = {};
    for (size_t i = 0; i < wordCount; ++i) {
        for (size_t b = 0; b < 4; ++b) input[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));  // little-endian
    }
    std::vector<uint8_t> output(ACPI_OUTPUT_SIZE, 0);
    size_t returned = 0;
    if (!g_hAcpiDevice->Control(ACPI_IOCTL_METHOD, input, 4 * wordCount, output.data(), output.size(), returned)) {
        g_dwAcpiLastError = platform::GetLastErrorCode();
        return false;
    }
    if (returned >= 4) {
        value = output[0] | (output[1] << 8) | (output[2] << 16) | (static_cast<uint32_t>(output[3]) << 24);
    }
    return true;
}

}  // namespace

int32_t DetectAcpiType(platform::IAcpi& acpi) {
    g_nAcpiType = ACPI_TYPE_NONE;
    std::optional<std::vector<platform::SystemDevice>> devices = acpi.SystemDevices();
    if (!devices) return g_nAcpiType;
    for (const platform::SystemDevice& device : *devices) {
        if (device.enumerator != L"ACPI") continue;
        std::wstring id = UpperCase(device.instanceId);
        if (id.find(ACPI_LEGACY_ID) != std::wstring::npos) {
            g_nAcpiType = ACPI_TYPE_LEGACY;
            break;
        }
        if (id == ACPI_WMI_ID || id == ACPI_WMI_MAKER_ID) {
            g_nAcpiType = ACPI_TYPE_WMI;
            break;
        }
    }
    return g_nAcpiType;
}

bool OpenAcpiDevice(platform::IAcpi& acpi) {
    g_hAcpiDevice = acpi.Open(ACPI_DEVICE_NAME);
    g_bAcpiInit = g_hAcpiDevice != nullptr;
    return g_bAcpiInit;
}

bool CloseAcpiDevice() {
    if (!g_bAcpiInit) return true;
    g_bAcpiInit = false;
    if (!g_hAcpiDevice) return false;
    g_hAcpiDevice.reset();
    return true;
}

bool AcpiGetDeviceStatus(uint32_t& value) { return CallMethod(ACPI_DSTS_INPUT, std::size(ACPI_DSTS_INPUT), value); }

bool AcpiSetDeviceStatus(uint32_t& value) { return CallMethod(ACPI_DEVS_INPUT, std::size(ACPI_DEVS_INPUT), value); }

void GetBIOSTapforgeStatus() {
    constexpr const wchar_t* kPlace = L"GetBIOSTapforgeStatus";
    if (!g_bAcpiInit) {
        LogMessage(L"!g_bAcpiInit !!", kPlace, false);
        return;
    }
    uint32_t value = 0;
    if (g_hAcpiDevice && AcpiGetDeviceStatus(value)) {
        // This line carries the value where the place usually stands, and the function's name as its text.
        LogMessage(L"GetBIOSTapforgeStatus",
                   text::Format(L"(One_WMIMethod_INT) Tapforge value: %d (0x%08X)", static_cast<int>(value), value),
                   true);
        g_bBiosKeySwitch = (value & ACPI_STATUS_MACRO_SWITCH) != 0;
    } else {
        LogMessage(L"One_WMIMethod_INT (Tapforge) failed !!", kPlace, false);
        g_bBiosKeySwitch = false;
    }
}

void SetBIOSTapforgeStatus() {
    constexpr const wchar_t* kPlace = L"SetBIOSTapforgeStatus";
    uint32_t value = 0;
    if (!g_bAcpiInit) {
        LogMessage(L"!g_bAcpiInit !!", kPlace, false);
    } else if (g_hAcpiDevice && AcpiSetDeviceStatus(value)) {
        LogMessage(L"Two_WMIMethod_INT (Tapforge)  succeed.", kPlace, true);
    } else {
        LogMessage(L"Two_WMIMethod_INT (Tapforge)  failed !!", kPlace, false);
    }
}
