// The keyboard's vendor HID interface and the EC handshake: finding the interface (GetHidDeviceHandle),
// asking the second keyboard model for its number of macro keys (GetTapforgeCount) and checking one
// acknowledgement (FetchECSync). The transfer of a profile built on these is in ApplyProtocol.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Hid.h"
#include "platform/sim/SimKeyboard.h"

// How long one acknowledgement read may wait. The controller answers each command within a few
// milliseconds; 100 ms leaves a wide margin for a busy system, yet a whole 197-report profile against a
// keyboard that never answers (two reads per report) ends after about 40 s, inside the 60 s the editor's
// apply window waits for the transfer.
inline constexpr uint32_t kInputReportTimeoutMs = 100;

// The found interface, process-wide. Found when both lengths are non-zero. Path and lengths are cleared
// before each search (ClearHidDeviceState); the report ID, the model flag and the key count keep their
// values from earlier searches.
extern std::wstring g_tszHidPath;
extern uint32_t g_dwFeatureReportByteLength;
extern uint32_t g_dwInputReportByteLength;
extern uint8_t g_byReportID;   // byte 0 of every report; starts as 0x5A
extern bool g_bQueryKeyCount;  // the second keyboard model was found; once set, stays set
extern int32_t g_nKeyCount;    // macro keys of the controller; starts as 5

void ClearHidDeviceState();

// Searches the interfaces of the bus in order and keeps the first recognised one with both report lengths;
// for the second model it then asks for the key count (1 to 5 replace g_nKeyCount).
void GetHidDeviceHandle(platform::IHidBus& bus = sim::ActiveHidBus());

// Syncs with the found interface and reads its capability answer; count receives the key count when the
// answer is valid and is left alone otherwise. Returns false only when the interface cannot be opened.
bool GetTapforgeCount(int32_t& count, platform::IHidBus& bus = sim::ActiveHidBus());

// Reads one input report (waiting at most kInputReportTimeoutMs) and tells whether it acknowledges
// command (0x41, 0xF1, 0xF2, 0xF3 or 0xFF; any other command is never acknowledged).
bool FetchECSync(platform::IHidDevice& handle, uint8_t command);

// A zero-filled feature report of the given length starting [g_byReportID, command, byte2, key]; bytes
// that do not fit are left out.
std::vector<uint8_t> BuildKeyReport(size_t length, uint8_t command, uint8_t byte2, uint8_t key);
// The sync report: the signature in bytes 2-14 (as far as the length allows).
std::vector<uint8_t> BuildSyncReport(size_t length);
