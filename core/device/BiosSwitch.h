// The BIOS macro-key switch behind the maker's ACPI device: which kind of device the machine has, opening
// and closing it, reading the status (bit 16: the BIOS offers the switch) and turning the switch on.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Acpi.h"
#include "platform/sim/SimKeyboard.h"

inline constexpr int32_t ACPI_TYPE_NONE = 0;
inline constexpr int32_t ACPI_TYPE_LEGACY = 1;  // "ACPI\ZEP0100"
inline constexpr int32_t ACPI_TYPE_WMI = 2;

extern int32_t g_nAcpiType;
extern std::unique_ptr<platform::IAcpiDevice> g_hAcpiDevice;  // null: the invalid handle
extern bool g_bAcpiInit;
extern bool g_bBiosKeySwitch;
// The system error code of the last failed control call, for diagnostics.
extern uint32_t g_dwAcpiLastError;

// Looks through the present devices of the system device class; stores and returns the type.
int32_t DetectAcpiType(platform::IAcpi& acpi = sim::ActiveAcpi());

// Opens "\\.\ZEPACPI"; sets g_bAcpiInit on success. The caller logs the outcome under its own name.
bool OpenAcpiDevice(platform::IAcpi& acpi = sim::ActiveAcpi());
// Only when g_bAcpiInit: closes and forgets the device. false when it was marked open without a handle.
bool CloseAcpiDevice();

// The two control calls; both refuse (false at once) unless the device is open and g_nAcpiType is 2. value
// is the first 32-bit word of the answer, 0 when fewer than 4 bytes came back.
bool AcpiGetDeviceStatus(uint32_t& value);
bool AcpiSetDeviceStatus(uint32_t& value);

// Refreshes g_bBiosKeySwitch from the status (false when it cannot be read; unchanged without a device).
void GetBIOSTapforgeStatus();
// Turns the switch on; the outcome is only logged.
void SetBIOSTapforgeStatus();
