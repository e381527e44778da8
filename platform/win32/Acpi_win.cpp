// The system device class through SetupDi, and the maker's ACPI device object through CreateFileW and
// DeviceIoControl.
#include <windows.h>

#include <setupapi.h>

#include <vector>

#include "platform/Acpi.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

namespace {

// {4D36E97D-E325-11CE-BFC1-08002BE10318}, the system device class.
const GUID kSystemDeviceClass = {0x4D36E97D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// Owns the device handle moved in from Open and passes each control request to it unchanged.
class WinAcpiDevice final : public IAcpiDevice {
public:
    explicit WinAcpiDevice(CKernelHandle handle) : m_handle(std::move(handle)) {}

    bool Control(uint32_t code, const void* input, size_t inputSize, void* output, size_t outputSize,
                 size_t& returned) override {
        DWORD bytes = 0;
        BOOL done = ::DeviceIoControl(m_handle.Get(), code, const_cast<void*>(input), static_cast<DWORD>(inputSize),
                                      output, static_cast<DWORD>(outputSize), &bytes, nullptr);
        // returned is set even when the call fails, so the caller can read whatever count the
        // driver gave.
        returned = bytes;
        return done != FALSE;
    }

private:
    CKernelHandle m_handle;
};

// A text property of a device; empty when it has none.
std::wstring EnumeratorName(HDEVINFO set, SP_DEVINFO_DATA& device) {
    // The size passed is one character short of the buffer, so the zeroed last character always
    // ends the text.
    wchar_t buffer[MAX_PATH] = {};
    if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_ENUMERATOR_NAME, nullptr,
                                             reinterpret_cast<BYTE*>(buffer), sizeof(buffer) - sizeof(wchar_t),
                                             nullptr)) {
        return std::wstring();
    }
    return buffer;
}

std::wstring InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    // The first call only asks for the length in characters; a zero need means the query itself
    // failed.
    DWORD needed = 0;
    ::SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &needed);
    if (needed == 0) return std::wstring();
    std::vector<wchar_t> buffer(needed + 1);
    if (!::SetupDiGetDeviceInstanceIdW(set, &device, buffer.data(), needed + 1, nullptr)) return std::wstring();
    return buffer.data();
}

class WinAcpi final : public IAcpi {
public:
    // Returns nullopt when the device set cannot be opened and an empty list when the class has no
    // present devices; enumeration stops at the first index SetupDiEnumDeviceInfo rejects.
    std::optional<std::vector<SystemDevice>> SystemDevices() override {
        CDeviceInfoList list(::SetupDiGetClassDevsW(&kSystemDeviceClass, nullptr, nullptr, DIGCF_PRESENT));
        if (!list) return std::nullopt;
        HDEVINFO set = list.Get();
        std::vector<SystemDevice> devices;
        SP_DEVINFO_DATA device{};
        // SetupDiEnumDeviceInfo needs cbSize set, and reusing one struct keeps it set across the
        // loop.
        device.cbSize = sizeof(device);
        for (DWORD index = 0; ::SetupDiEnumDeviceInfo(set, index, &device); ++index) {
            devices.push_back({EnumeratorName(set, device), InstanceId(set, device)});
        }
        return devices;
    }

    // name is a device path; it is opened read-write while sharing reads and writes with other
    // openers, and on failure the last error of CreateFileW stands.
    std::unique_ptr<IAcpiDevice> Open(const std::wstring& name) override {
        CKernelHandle handle(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!handle) return nullptr;
        return std::make_unique<WinAcpiDevice>(std::move(handle));
    }
};

}  // namespace

IAcpi& SystemAcpi() {
    static WinAcpi acpi;
    return acpi;
}

}  // namespace platform
