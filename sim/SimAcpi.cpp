// The simulated ACPI device: listed in the system device class as configured, answering "DSTS" with the
// configured status word and turning the BIOS macro-key switch in the folder on with "DEVS".
#include <cstring>

#include "core/device/AcpiProtocol.h"
#include "text/WideText.h"
#include "platform/Environment.h"
#include "platform/Errors.h"
#include "sim/SimKeyboard.h"

namespace sim {

namespace {

constexpr uint32_t kErrorInvalidFunction = 1;
constexpr uint32_t kErrorInsufficientBuffer = 122;
constexpr uint32_t kErrorGenFailure = 31;

class CSimAcpiDevice final : public platform::IAcpiDevice {
public:
    CSimAcpiDevice(std::wstring folder, const SimSettings& settings)
        : m_folder(std::move(folder)), m_settings(settings) {}

    // Clears returned first, so every failure reports zero bytes. Only the ACPI method control
    // code is accepted, and the input must equal one of the two fixed method buffers byte for
    // byte; any other input fails with invalid-parameter.
    bool Control(uint32_t code, const void* input, size_t inputSize, void* output, size_t outputSize,
                 size_t& returned) override {
        returned = 0;
        if (code != ACPI_IOCTL_METHOD) return Fail(kErrorInvalidFunction);
        if (inputSize == sizeof(ACPI_DSTS_INPUT) && std::memcmp(input, ACPI_DSTS_INPUT, inputSize) == 0) {
            // acpiStatusBytes is capped at 4 when the settings load, so this copy never reads past
            // the 4-byte status buffer.
            if (outputSize < m_settings.acpiStatusBytes) return Fail(kErrorInsufficientBuffer);
            uint8_t status[4];
            // Packs the status low byte first: 0x00010000 becomes 00 00 01 00, and with
            // StatusBytes=2 only the first two bytes, 00 00, are returned.
            for (int i = 0; i < 4; ++i) status[i] = static_cast<uint8_t>(m_settings.acpiStatus >> (8 * i));
            std::memcpy(output, status, m_settings.acpiStatusBytes);
            returned = m_settings.acpiStatusBytes;
            return true;
        }
        if (inputSize == sizeof(ACPI_DEVS_INPUT) && std::memcmp(input, ACPI_DEVS_INPUT, inputSize) == 0) {
            if (m_settings.acpiSwitchFails) return Fail(kErrorGenFailure);
            if (!WriteBiosSwitch(m_folder, true)) return false;
            const uint8_t done[4] = {1, 0, 0, 0};
            // The done word is cut to the caller's buffer: an output size of 2 returns 01 00, and
            // a size of 0 returns nothing but still succeeds.
            returned = std::min<size_t>(outputSize, sizeof(done));
            std::memcpy(output, done, returned);
            return true;
        }
        return Fail(platform::kErrorInvalidParameter);
    }

private:
    static bool Fail(uint32_t code) {
        platform::SetLastErrorCode(code);
        return false;
    }

    std::wstring m_folder;
    SimSettings m_settings;
};

}  // namespace

// Settings are read once here, so edits to keyboard.ini show only in a CSimAcpi built later.
CSimAcpi::CSimAcpi(const std::wstring& folder) : m_folder(folder), m_settings(LoadSimSettings(folder)) {}

std::optional<std::vector<platform::SystemDevice>> CSimAcpi::SystemDevices() {
    // The root entry is listed even when the simulated ACPI device is absent, so the list is never
    // empty.
    std::vector<platform::SystemDevice> devices = {{L"ROOT", L"ROOT\\ACPI_HAL\\0000"}};
    if (m_settings.acpiPresent) devices.push_back({m_settings.acpiEnumerator, m_settings.acpiInstanceId});
    return devices;
}

std::unique_ptr<platform::IAcpiDevice> CSimAcpi::Open(const std::wstring& name) {
    // The name is compared case-insensitively. An absent device or any other name fails with
    // file-not-found.
    if (!m_settings.acpiPresent || !text::EqualsIgnoreCase(name, ACPI_DEVICE_NAME)) {
        platform::SetLastErrorCode(platform::kErrorFileNotFound);
        return nullptr;
    }
    return std::make_unique<CSimAcpiDevice>(m_folder, m_settings);
}

// Reads the variable on every call. A new folder value replaces the cached instance, which reloads
// its settings.
platform::IAcpi& ActiveAcpi() {
    std::optional<std::wstring> folder = platform::EnvironmentValue(kSimulatedKeyboardVariable);
    if (!folder) return platform::SystemAcpi();
    static std::unique_ptr<CSimAcpi> acpi;
    static std::wstring acpiFolder;
    if (!acpi || acpiFolder != *folder) {
        acpi = std::make_unique<CSimAcpi>(*folder);
        acpiFolder = *folder;
    }
    return *acpi;
}

}  // namespace sim
