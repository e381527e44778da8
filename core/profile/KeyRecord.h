// Key records: the virtual-key to HID usage table, the display texts of a record, and the 24-byte form
// in which profile files store a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/profile/ProfileTypes.h"

// Virtual keys of the two mouse buttons in a record.
inline constexpr int32_t VK_LEFT_BUTTON = 1;
inline constexpr int32_t VK_RIGHT_BUTTON = 2;

// Display texts hold at most this many UTF-16 units (50 with the terminator).
inline constexpr size_t MAX_KEY_TEXT_UNITS = 49;

// The HID usage (Keyboard/Keypad page) of the first table entry for the virtual key; nothing when the
// key has no entry and so cannot be recorded.
std::optional<int32_t> UsageFromVirtualKey(int32_t nVirtualKey);

// Sets szKeyName and szKeyAction from nVirtualKey, bPress and lParam: fixed texts for the mouse buttons
// ("L Button" / "L Button Down" ...), else the system's key name for lParam and "<name> Press" or
// "<name> Release"; both cut to MAX_KEY_TEXT_UNITS.
void BuildKeyTexts(KEY_RECORD& record);

// The stored form of a record: 24 bytes, little-endian, in this order, no padding but the three bytes
// after bPress (written as zero, ignored when read).
//   0 nUsbKeyId, 4 nVirtualKey, 8 nDelay, 12 dwTime, 16 bPress, 17 padding[3], 20 lParam
struct KEYINFO_INIDATA {
    int32_t nUsbKeyId = 0;
    int32_t nVirtualKey = 0;
    int32_t nDelay = 0;
    uint32_t dwTime = 0;
    uint8_t bPress = 0;
    int32_t lParam = 0;
};
inline constexpr size_t KEYINFO_INIDATA_SIZE = 24;

void WriteKeyInfo(const KEYINFO_INIDATA& info, uint8_t* out);  // out holds KEYINFO_INIDATA_SIZE bytes
KEYINFO_INIDATA ReadKeyInfo(const uint8_t* in);

// The stored form of a whole macro, and back (texts rebuilt; a trailing partial record is ignored).
std::vector<uint8_t> PackKeyRecords(const std::vector<KEY_RECORD>& records);
std::vector<KEY_RECORD> UnpackKeyRecords(const std::vector<uint8_t>& bytes);
