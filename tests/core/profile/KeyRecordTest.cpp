/*
 * Checks the key-record helpers: the table from virtual keys to usages, the name and action texts
 * that BuildKeyTexts writes into a record, the POSIX key-name table, and the 24-byte packed form
 * of a record. Each test fills KEY_RECORD fields by hand, runs one helper and compares the result
 * with fixed values. KeyLParam builds the lParam values that the name lookup reads.
 */
#include <gtest/gtest.h>

#include "core/profile/KeyRecord.h"
#include "text/WideText.h"
#include "platform/KeyNames.h"

namespace {

// lParam as the recorder builds it: scan code in bits 16 to 23, extended-key flag in bit 24.
int32_t KeyLParam(uint8_t scanCode, bool extended = false) {
    // The shift is done on an unsigned value and only the result is cast to int32_t. Example: scan
    // code 0x1D with the extended flag gives 0x001D0000 | 0x01000000 = 0x011D0000.
    return static_cast<int32_t>(static_cast<uint32_t>(scanCode) << 16 | (extended ? 1u << 24 : 0u));
}

TEST(KeyUsageTable, MapsVirtualKeysToTheControllersUsages) {
    struct Case {
        int32_t virtualKey;
        std::optional<int32_t> usage;
    };
    const Case cases[] = {
        {0xA3, 0xE4},  // right Ctrl
        {0x11, 0xE0},  // Ctrl without side is the left one
        {0x65, 0x97},  // keypad 5: not the standard's 0x5D
        {0x64, 0x5C},
        {0x66, 0x5E},
        {0x30, 0x27},
        {0x31, 0x1E},
        {0x39, 0x26},
        {0x41, 0x04},
        {0x5A, 0x1D},
        {0x7B, 0x45},
        {0x7C, 0x68},
        {0x87, 0x73},
        {0xDE, 0x34},
        {0x5D, 0x65},
        {0x6C, std::nullopt},  // separator
        {0xE2, std::nullopt},  // OEM 102
        {0xAF, std::nullopt},  // volume up
        {VK_LEFT_BUTTON, std::nullopt},
    };
    // One loop runs every case, so the virtual key is streamed into the failure message to show
    // which case failed.
    for (const Case& c : cases) EXPECT_EQ(UsageFromVirtualKey(c.virtualKey), c.usage) << "vk " << c.virtualKey;

    int withUsage = 0;
    // Every virtual key from 0 to 255 is counted, so adding or dropping any table row changes the
    // total, even for keys not listed above.
    for (int32_t vk = 0; vk < 256; ++vk) withUsage += UsageFromVirtualKey(vk).has_value();
    EXPECT_EQ(withUsage, 120);
}

TEST(KeyTexts, MouseRecordsGetFixedTextsAndKeysTheSystemName) {
    struct Case {
        int32_t virtualKey;
        bool press;
        const wchar_t* name;
        const wchar_t* action;
    };
    const Case mice[] = {
        {VK_LEFT_BUTTON, true, L"L Button", L"L Button Down"},
        {VK_LEFT_BUTTON, false, L"L Button", L"L Button Up"},
        {VK_RIGHT_BUTTON, true, L"R Button", L"R Button Down"},
        {VK_RIGHT_BUTTON, false, L"R Button", L"R Button Up"},
    };
    for (const Case& c : mice) {
        KEY_RECORD record;
        record.nVirtualKey = c.virtualKey;
        record.bPress = c.press;
        record.lParam = KeyLParam(0x1E);  // a mouse record never takes a key's name, whatever lParam holds
        BuildKeyTexts(record);
        EXPECT_EQ(record.szKeyName, c.name);
        EXPECT_EQ(record.szKeyAction, c.action);
    }

    // The expected name comes from platform::KeyNameText on the same lParam, so this part holds on
    // any keyboard layout. Only the " Press" or " Release" suffix follows bPress.
    KEY_RECORD key;
    key.nVirtualKey = 0xA3;
    key.lParam = KeyLParam(0x1D, true);
    key.bPress = true;
    BuildKeyTexts(key);
    const std::wstring name = platform::KeyNameText(key.lParam);
    // With an empty name, the checks below would compare against the bare suffix alone, so the
    // test stops here instead.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(key.szKeyName, name);
    EXPECT_EQ(key.szKeyAction, name + L" Press");
    key.bPress = false;
    BuildKeyTexts(key);
    EXPECT_EQ(key.szKeyAction, name + L" Release");
}

#ifndef _WIN32
// The same scan code 0x1D gives "Ctrl" or "Right Ctrl" depending on bit 24 alone. The unlisted
// scan code 0x7F gives an empty name.
TEST(KeyNames, PosixGivesTheUsLayoutNames) {
    struct Case {
        int32_t lParam;
        const wchar_t* name;
    };
    const Case cases[] = {
        {KeyLParam(0x1E), L"A"},
        {KeyLParam(0x1D), L"Ctrl"},
        {KeyLParam(0x1D, true), L"Right Ctrl"},
        {KeyLParam(0x1C, true), L"Num Enter"},
        {KeyLParam(0x4C), L"Num 5"},
        {KeyLParam(0x48, true), L"Up"},
        {KeyLParam(0x5B, true), L"Left Windows"},
        {KeyLParam(0x76), L"F24"},
        {KeyLParam(0x1E) | static_cast<int32_t>(0x80000000u), L"A"},  // the key-up flag changes nothing
        {KeyLParam(0x7F), L""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::KeyNameText(c.lParam), c.name) << std::hex << c.lParam;
}
#endif

TEST(KeyInfoIniData, IsTwentyFourLittleEndianBytesWithPaddingIgnored) {
    KEY_RECORD record;
    record.nUsbKeyId = 0xE4;
    record.nVirtualKey = 0xA3;
    record.nDelay = 0x01020304;
    record.dwTime = 0xF1F2F3F4u;
    record.bPress = true;
    record.lParam = static_cast<int32_t>(0x811D0001u);
    // Each field is written as four bytes, lowest byte first: usage, virtual key, delay, time.
    // Then comes bPress as one byte 0x01 followed by three padding bytes. Last comes lParam
    // 0x811D0001, written as 01 00 1D 81.
    const std::vector<uint8_t> expected = {0xE4, 0,    0,    0,    0xA3, 0, 0, 0, 0x04, 0x03, 0x02, 0x01,
                                           0xF4, 0xF3, 0xF2, 0xF1, 0x01, 0, 0, 0, 0x01, 0x00, 0x1D, 0x81};
    EXPECT_EQ(PackKeyRecords({record}), expected);

    std::vector<uint8_t> stored = expected;
    stored[17] = 0xAA, stored[18] = 0xBB, stored[19] = 0xCC;  // padding as another writer may leave it
    // Twenty-five bytes unpack into exactly one record: the padding bytes 17 to 19 are not
    // compared, and the trailing byte that cannot fill a second 24-byte record is dropped.
    stored.resize(stored.size() + 1, 0x99);                   // a partial record
    std::vector<KEY_RECORD> read = UnpackKeyRecords(stored);
    ASSERT_EQ(read.size(), 1u);
    // Unpacking fills in the key texts, so the expected record gets the same texts before the
    // whole-record comparison.
    BuildKeyTexts(record);
    EXPECT_EQ(read[0], record);
}

}  // namespace
