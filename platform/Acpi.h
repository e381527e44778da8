// The system device class and the maker's ACPI device object, reached with device I/O control calls.
// An interface so that the BIOS switch logic runs against a simulated device; SystemAcpi() is SetupDi,
// CreateFileW and DeviceIoControl on Windows (and finds nothing on POSIX). Failing calls return false (or
// null) and leave the reason in the thread's last error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// One present device of the system device class.
struct SystemDevice {
    std::wstring enumerator;  // SPDRP_ENUMERATOR_NAME, e.g. "ACPI"
    std::wstring instanceId;  // the device instance identifier, e.g. "ACPI\PNP0C14\1"
};

class IAcpiDevice {
public:
    virtual ~IAcpiDevice() = default;
    // DeviceIoControl with the given code and buffers; returned is the number of bytes written to output.
    virtual bool Control(uint32_t code, const void* input, size_t inputSize, void* output, size_t outputSize,
                         size_t& returned) = 0;
};

class IAcpi {
public:
    virtual ~IAcpi() = default;
    // The present devices of the system device class, in enumeration order; nothing (last error set) when
    // the enumeration cannot start.
    virtual std::optional<std::vector<SystemDevice>> SystemDevices() = 0;
    // Opens an existing device object (e.g. "\\.\ZEPACPI") for reading and writing, sharing both.
    virtual std::unique_ptr<IAcpiDevice> Open(const std::wstring& name) = 0;
};

IAcpi& SystemAcpi();

}  // namespace platform
