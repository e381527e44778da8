// The maker's ACPI device that carries the BIOS macro-key switch: its object name, the one control code,
// and the input words of the status read and the switch call. Shared by the host side and the simulator.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr wchar_t ACPI_DEVICE_NAME[] = L"\\\\.\\ZEPACPI";
// Device type 0x22, function 0x903, buffered transfer, any access.
inline constexpr uint32_t ACPI_IOCTL_METHOD = 0x0022240C;
inline constexpr uint32_t ACPI_METHOD_DSTS = 0x53545344;  // "DSTS", status read
inline constexpr uint32_t ACPI_METHOD_DEVS = 0x53564544;  // "DEVS", switch on
inline constexpr uint32_t ACPI_MACRO_KEY_DEVICE = 0x00100054;
inline constexpr uint32_t ACPI_SWITCH_ON_VALUE = 2;
// DSTS: method, argument length, device; DEVS: method, argument length, device, value.
inline constexpr uint32_t ACPI_DSTS_INPUT[3] = {ACPI_METHOD_DSTS, 4, ACPI_MACRO_KEY_DEVICE};
inline constexpr uint32_t ACPI_DEVS_INPUT[4] = {ACPI_METHOD_DEVS, 8, ACPI_MACRO_KEY_DEVICE, ACPI_SWITCH_ON_VALUE};
inline constexpr size_t ACPI_OUTPUT_SIZE = 1024;
// Bit 16 of the status word: the BIOS offers the macro-key switch.
inline constexpr uint32_t ACPI_STATUS_MACRO_SWITCH = 0x00010000;

// Instance identifiers of the system device class that mark the maker's device.
inline constexpr wchar_t ACPI_LEGACY_ID[] = L"ACPI\\ZEP0100";
inline constexpr wchar_t ACPI_WMI_ID[] = L"ACPI\\PNP0C14\\ZEP";
inline constexpr wchar_t ACPI_WMI_MAKER_ID[] = L"ACPI\\PNP0C14\\HALVERNWMI";
