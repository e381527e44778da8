// The BIOS macro-key switch behind the maker's ACPI device: which kind of device the machine has, opening
// and closing it, reading the status (bit 16: the BIOS offers the switch) and turning the switch on.
#pragma once

#include <cstdint>
#include <memory>

#include "core/device/KeyboardDevice.h"

// Looks through the present devices of the system device class (the device's ACPI seam); stores and returns
// the type.
int32_t DetectAcpiType(CKeyboardDevice& device);

// Opens "\\.\ZEPACPI"; sets g_bAcpiInit on success. The caller logs the outcome under its own name.
bool OpenAcpiDevice(CKeyboardDevice& device);
// Only when g_bAcpiInit: closes and forgets the device. false when it was marked open without a handle.
bool CloseAcpiDevice(CKeyboardDevice& device);

// The two control calls; both refuse (false at once) unless the device is open and g_nAcpiType is 2. value
// is the first 32-bit word of the answer, 0 when fewer than 4 bytes came back.
bool AcpiGetDeviceStatus(CKeyboardDevice& device, uint32_t& value);
bool AcpiSetDeviceStatus(CKeyboardDevice& device, uint32_t& value);

// Refreshes g_bBiosKeySwitch from the status (false when it cannot be read; unchanged without a device).
void GetBIOSTapforgeStatus(CKeyboardDevice& device);
// Turns the switch on; the outcome is only logged.
void SetBIOSTapforgeStatus(CKeyboardDevice& device);
