// Registry reads from the local machine, always in the 32-bit view (KEY_WOW64_32KEY), query access only.
// Linux has no registry: there every key reads as missing (ERROR_FILE_NOT_FOUND at the open step).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct RegistryDwordRead {
    enum class Step { Done, OpenKey, QueryValue };
    Step failedStep = Step::Done;  // Done when the value was read
    uint32_t status = 0;           // the registry status of the failed step, 0 when read
    uint32_t value = 0;            // the first four bytes of the value's data, whatever its type
};

// Reads a value into a four-byte buffer, as RegQueryValueExW with a DWORD does: a value of any type whose
// data fits is read as its raw bytes; a larger one fails with ERROR_MORE_DATA.
RegistryDwordRead ReadMachineDword32(const std::wstring& subKey, const std::wstring& valueName);

struct RegistryStringRead {
    RegistryDwordRead::Step failedStep = RegistryDwordRead::Step::Done;
    uint32_t status = 0;
    std::wstring value;  // up to the first terminator
};

// Reads a string value into a buffer of maxUnits UTF-16 units, terminator included; a longer value fails
// with ERROR_MORE_DATA, as RegQueryValueExW does with a fixed buffer.
RegistryStringRead ReadMachineString32(const std::wstring& subKey, const std::wstring& valueName, size_t maxUnits);

}  // namespace platform
