// The keyboard's vendor HID interface and the EC handshake: finding the interface (GetHidDeviceHandle),
// asking the second keyboard model for its number of macro keys (GetTapforgeCount) and checking one
// acknowledgement (FetchECSync). The transfer of a profile built on these is in ApplyProtocol.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/device/KeyboardDevice.h"
#include "platform/Hid.h"

// How long one acknowledgement read may wait. The controller answers each command within a few
// milliseconds; 100 ms leaves a wide margin for a busy system, yet a whole 197-report profile against a
// keyboard that never answers (two reads per report) ends after about 40 s, inside the 60 s the editor's
// apply window waits for the transfer.
inline constexpr uint32_t kInputReportTimeoutMs = 100;

// Clears the path and both lengths of the found interface.
void ClearHidDeviceState(CKeyboardDevice& device);

// Searches the interfaces of the device's bus in order and keeps the first recognised one with both report
// lengths; for the second model it then asks for the key count (1 to 5 replace g_nKeyCount).
void GetHidDeviceHandle(CKeyboardDevice& device);

// Syncs with the found interface and reads its capability answer; count receives the key count when the
// answer is valid and is left alone otherwise. Returns false only when the interface cannot be opened.
bool GetTapforgeCount(CKeyboardDevice& device, int32_t& count);

// Reads one input report (waiting at most kInputReportTimeoutMs) and tells whether it acknowledges
// command (0x41, 0xF1, 0xF2, 0xF3 or 0xFF; any other command is never acknowledged).
bool FetchECSync(const CKeyboardDevice& device, platform::IHidDevice& handle, uint8_t command);

// A zero-filled feature report of the given length starting [reportId, command, byte2, key]; bytes that do
// not fit are left out.
std::vector<uint8_t> BuildKeyReport(uint8_t reportId, size_t length, uint8_t command, uint8_t byte2, uint8_t key);
// The sync report: the signature in bytes 2-14 (as far as the length allows).
std::vector<uint8_t> BuildSyncReport(uint8_t reportId, size_t length);
