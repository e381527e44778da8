/*
 * Converts key records between three forms: the HID usage found through a virtual-key table, the
 * display texts shown for a record, and a 24-byte little-endian stored form. PackKeyRecords writes
 * each record through WriteKeyInfo, and UnpackKeyRecords reads them back through ReadKeyInfo.
 * Unpacking then rebuilds the texts with BuildKeyTexts and reuses them for repeated events. Byte
 * order is fixed by PutLittleEndian and GetLittleEndian, so the stored form does not depend on the
 * host's layout.
 */
#include "core/profile/KeyRecord.h"

#include <algorithm>

#include "text/WideText.h"
#include "platform/KeyNames.h"

namespace {

struct VirtualKeyUsage {
    uint8_t virtualKey;
    uint8_t usage;
};

// Searched in order. Every usage is the HID standard's for the key except numeric keypad 5, which the
// keyboard controller expects as 0x97 instead of 0x5D.
constexpr VirtualKeyUsage kUsageTable[] = {
    {0x08, 0x2A}, {0x09, 0x2B}, {0x0C, 0x9C}, {0x0D, 0x28},                              // Back Tab Clear Return
    {0x10, 0xE1}, {0xA0, 0xE1}, {0x11, 0xE0}, {0xA2, 0xE0}, {0x12, 0xE2}, {0xA4, 0xE2},  // Shift Ctrl Alt (left)
    {0xA1, 0xE5}, {0xA3, 0xE4}, {0xA5, 0xE6},                                            // right Shift Ctrl Alt
    {0x13, 0x48}, {0x14, 0x39}, {0x1B, 0x29}, {0x20, 0x2C},                              // Pause Caps Esc Space
    {0x21, 0x4B}, {0x22, 0x4E}, {0x23, 0x4D}, {0x24, 0x4A},                              // PgUp PgDn End Home
    {0x25, 0x50}, {0x26, 0x52}, {0x27, 0x4F}, {0x28, 0x51},                              // arrows
    {0x2C, 0x46}, {0x2D, 0x49}, {0x2E, 0x4C}, {0x2F, 0x75},                              // PrtSc Ins Del Help
    {0x30, 0x27}, {0x31, 0x1E}, {0x32, 0x1F}, {0x33, 0x20}, {0x34, 0x21}, {0x35, 0x22},  // 0 to 5
    {0x36, 0x23}, {0x37, 0x24}, {0x38, 0x25}, {0x39, 0x26},                              // 6 to 9
    {0x41, 0x04}, {0x42, 0x05}, {0x43, 0x06}, {0x44, 0x07}, {0x45, 0x08}, {0x46, 0x09},  // A to F
    {0x47, 0x0A}, {0x48, 0x0B}, {0x49, 0x0C}, {0x4A, 0x0D}, {0x4B, 0x0E}, {0x4C, 0x0F},  // G to L
    {0x4D, 0x10}, {0x4E, 0x11}, {0x4F, 0x12}, {0x50, 0x13}, {0x51, 0x14}, {0x52, 0x15},  // M to R
    {0x53, 0x16}, {0x54, 0x17}, {0x55, 0x18}, {0x56, 0x19}, {0x57, 0x1A}, {0x58, 0x1B},  // S to X
    {0x59, 0x1C}, {0x5A, 0x1D},                                                          // Y Z
    {0x5B, 0xE3}, {0x5C, 0xE7}, {0x5D, 0x65},                                            // Win (l, r) Apps
    {0x60, 0x62}, {0x61, 0x59}, {0x62, 0x5A}, {0x63, 0x5B}, {0x64, 0x5C},                // keypad 0 to 4
    {0x65, 0x97},                                                                        // keypad 5
    {0x66, 0x5E}, {0x67, 0x5F}, {0x68, 0x60}, {0x69, 0x61},                              // keypad 6 to 9
    {0x6A, 0x55}, {0x6B, 0x57}, {0x6D, 0x56}, {0x6E, 0x63}, {0x6F, 0x54},                // keypad * + - . /
    {0x70, 0x3A}, {0x71, 0x3B}, {0x72, 0x3C}, {0x73, 0x3D}, {0x74, 0x3E}, {0x75, 0x3F},  // F1 to F6
    {0x76, 0x40}, {0x77, 0x41}, {0x78, 0x42}, {0x79, 0x43}, {0x7A, 0x44}, {0x7B, 0x45},  // F7 to F12
    {0x7C, 0x68}, {0x7D, 0x69}, {0x7E, 0x6A}, {0x7F, 0x6B}, {0x80, 0x6C}, {0x81, 0x6D},  // F13 to F18
    {0x82, 0x6E}, {0x83, 0x6F}, {0x84, 0x70}, {0x85, 0x71}, {0x86, 0x72}, {0x87, 0x73},  // F19 to F24
    {0x90, 0x53}, {0x91, 0x47},                                                          // Num Lock, Scroll Lock
    {0xBA, 0x33}, {0xBB, 0x2E}, {0xBC, 0x36}, {0xBD, 0x2D}, {0xBE, 0x37}, {0xBF, 0x38},  // ; = , - . /
    {0xC0, 0x35}, {0xDB, 0x2F}, {0xDC, 0x31}, {0xDD, 0x30}, {0xDE, 0x34},                // ` [ \ ] '
};
// Keeps the table length fixed, so adding or removing an entry also means changing this count.
static_assert(std::size(kUsageTable) == 120);

void PutLittleEndian(uint8_t* out, uint32_t value) {
    // For example, 0x01020304 is written as the bytes 04, 03, 02, 01.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The inverse of PutLittleEndian: byte 0 is the lowest.
uint32_t GetLittleEndian(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

// A linear search that returns the first entry for the key. A key with no entry returns nothing,
// and no default usage is given.
std::optional<int32_t> UsageFromVirtualKey(int32_t nVirtualKey) {
    for (const VirtualKeyUsage& entry : kUsageTable) {
        if (entry.virtualKey == nVirtualKey) return entry.usage;
    }
    return std::nullopt;
}

void BuildKeyTexts(KEY_RECORD& record) {
    // Mouse buttons get fixed texts, because the system's key-name lookup from lParam is used only
    // for keyboard keys.
    if (record.nVirtualKey == VK_LEFT_BUTTON || record.nVirtualKey == VK_RIGHT_BUTTON) {
        record.szKeyName = record.nVirtualKey == VK_LEFT_BUTTON ? L"L Button" : L"R Button";
        record.szKeyAction = record.szKeyName + (record.bPress ? L" Down" : L" Up");
        return;
    }
    record.szKeyName = text::CutToUtf16Units(platform::KeyNameText(record.lParam), MAX_KEY_TEXT_UNITS);
    // The action is cut after the suffix is added, so a 47-unit name plus " Press" (53 units)
    // keeps only 49 units, and the suffix is shortened.
    record.szKeyAction =
        text::CutToUtf16Units(record.szKeyName + (record.bPress ? L" Press" : L" Release"), MAX_KEY_TEXT_UNITS);
}

void WriteKeyInfo(const KEYINFO_INIDATA& info, uint8_t* out) {
    PutLittleEndian(out + 0, static_cast<uint32_t>(info.nUsbKeyId));
    PutLittleEndian(out + 4, static_cast<uint32_t>(info.nVirtualKey));
    PutLittleEndian(out + 8, static_cast<uint32_t>(info.nDelay));
    PutLittleEndian(out + 12, info.dwTime);
    out[16] = info.bPress;
    // The three padding bytes are always zero, so packing the same record twice gives identical
    // bytes.
    out[17] = out[18] = out[19] = 0;
    PutLittleEndian(out + 20, static_cast<uint32_t>(info.lParam));
}

KEYINFO_INIDATA ReadKeyInfo(const uint8_t* in) {
    KEYINFO_INIDATA info;
    info.nUsbKeyId = static_cast<int32_t>(GetLittleEndian(in + 0));
    info.nVirtualKey = static_cast<int32_t>(GetLittleEndian(in + 4));
    info.nDelay = static_cast<int32_t>(GetLittleEndian(in + 8));
    info.dwTime = GetLittleEndian(in + 12);
    // Bytes 17 to 19 are never read, so any padding value is accepted.
    info.bPress = in[16];
    info.lParam = static_cast<int32_t>(GetLittleEndian(in + 20));
    return info;
}

std::vector<uint8_t> PackKeyRecords(const std::vector<KEY_RECORD>& records) {
    // Sized to exactly 24 bytes per record, and every slot is filled below; an empty list gives an
    // empty vector.
    std::vector<uint8_t> bytes(records.size() * KEYINFO_INIDATA_SIZE);
    for (size_t i = 0; i < records.size(); ++i) {
        const KEY_RECORD& record = records[i];
        // Any true bPress is stored as 1, so the stored byte is only ever 0 or 1.
        WriteKeyInfo(KEYINFO_INIDATA{record.nUsbKeyId, record.nVirtualKey, record.nDelay, record.dwTime,
                                     static_cast<uint8_t>(record.bPress ? 1 : 0), record.lParam},
                     bytes.data() + i * KEYINFO_INIDATA_SIZE);
    }
    return bytes;
}

std::vector<KEY_RECORD> UnpackKeyRecords(const std::vector<uint8_t>& bytes) {
    std::vector<KEY_RECORD> records;
    records.reserve(bytes.size() / KEYINFO_INIDATA_SIZE);
    // A macro repeats its keys (a press and a release at least): the texts of each distinct event are
    // built, and its key name asked of the system, once.
    struct BuiltTexts {
        int32_t virtualKey;
        int32_t lParam;
        bool press;
        std::wstring name;
        std::wstring action;
    };
    std::vector<BuiltTexts> built;
    // The loop stops when fewer than 24 bytes remain: 50 bytes give two records and the last two
    // bytes are ignored.
    for (size_t at = 0; at + KEYINFO_INIDATA_SIZE <= bytes.size(); at += KEYINFO_INIDATA_SIZE) {
        const KEYINFO_INIDATA info = ReadKeyInfo(bytes.data() + at);
        KEY_RECORD& record = records.emplace_back();
        record.nUsbKeyId = info.nUsbKeyId;
        record.nVirtualKey = info.nVirtualKey;
        record.nDelay = info.nDelay;
        record.dwTime = info.dwTime;
        // Any non-zero stored byte counts as a press.
        record.bPress = info.bPress != 0;
        record.lParam = info.lParam;
        // Events match on virtual key, lParam and press together. For example, pressing and
        // releasing A twice gives four records but only two BuildKeyTexts calls.
        auto same = std::find_if(built.begin(), built.end(), [&record](const BuiltTexts& texts) {
            return texts.virtualKey == record.nVirtualKey && texts.lParam == record.lParam &&
                   texts.press == record.bPress;
        });
        if (same == built.end()) {
            BuildKeyTexts(record);
            // Stores copies of the texts, so later records get their own strings rather than
            // references into built.
            built.push_back({record.nVirtualKey, record.lParam, record.bPress, record.szKeyName, record.szKeyAction});
        } else {
            record.szKeyName = same->name;
            record.szKeyAction = same->action;
        }
    }
    return records;
}
