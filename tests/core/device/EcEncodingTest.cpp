/*
 * Checks how a key assignment's press and release records become four-byte controller macro
 * entries: the usage's low byte, a flags byte, then a two-byte delay. It also checks the notices
 * that the conversion logs. The table traces the delay rules from milliseconds to whole seconds,
 * up to the clamp at the largest value that fits.
 */
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "TestSupport.h"
#include "core/device/EcEncoding.h"

namespace device_test {
namespace {

TEST(Convert2ECBinary, EntriesFollowTheExamplesAndTheDelayRules) {
    struct Case {
        int32_t usage;
        bool press;
        int32_t delay;
        EC_MACRO_ENTRY entry;
    };
    // The delay bytes count in base 255, not 256: 300 ms is 1 x 255 + 45, which gives 0x01 0x2D.
    // From 60000 ms up, the flags gain 0x01 and the delay counts whole seconds, so 90500 ms
    // becomes 90 (0x5A). A release adds 0x10 to the flags.
    const Case cases[] = {
        {0x04, true, 0, {0x04, 0x00, 0x00, 0x00}},
        {0x04, false, 120, {0x04, 0x10, 0x00, 0x78}},
        {0xD0, true, 300, {0xD0, 0x00, 0x01, 0x2D}},
        {0xD1, false, 1000, {0xD1, 0x10, 0x03, 0xEB}},
        {0x28, true, 59999, {0x28, 0x00, 0xEB, 0x4A}},  // stays in milliseconds: 235 x 255 + 74
        {0x28, true, 60000, {0x28, 0x01, 0x00, 0x3C}},
        {0x28, true, 90500, {0x28, 0x01, 0x00, 0x5A}},
        {0x28, true, 1999, {0x28, 0x00, 0x07, 0xD6}},
        {0x28, false, 61999, {0x28, 0x11, 0x00, 0x3D}},    // the fraction of a second is dropped
        {0x1E4, true, 0, {0xE4, 0x00, 0x00, 0x00}},        // low 8 bits of the usage
        {0x28, true, 65279999, {0x28, 0x01, 0xFF, 0xFE}},  // the largest delay that fits
        {0x28, true, 65280000, {0x28, 0x01, 0xFF, 0xFE}},  // too long: clamped
        {0x28, true, -1, {0x28, 0x01, 0xFF, 0xFE}},        // taken as 4294967295 ms
    };
    KEY_ASSIGNMENT assignment;
    for (const Case& c : cases) assignment.vtKeyRecord.push_back(Record(c.usage, c.press, c.delay));
    testing_support::LogCapture log;

    const std::vector<EC_MACRO_ENTRY> entries = Convert2ECBinary(assignment);

    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].delay);
        EXPECT_EQ(entries[i], cases[i].entry);
    }
    EXPECT_TRUE(log.Contains(L"[Tapforge][Notify]Convert2ECBinary -> 002 -  0x04 0x10 0x00 0x78\r\n"));
    // Entries are numbered from 1. Entry 11, at 65279999 ms, fits exactly (255 x 255 + 254
    // seconds), so only entry 12 logs the clamp.
    EXPECT_TRUE(log.Contains(L"Convert2ECBinary -> 012 - delay of 65280000 ms does not fit, sent as 65279 s"));
    EXPECT_FALSE(log.Contains(L"011 - delay"));
}

TEST(Convert2ECBinary, NoRecordsGiveNoEntries) { EXPECT_TRUE(Convert2ECBinary(KEY_ASSIGNMENT{}).empty()); }

}  // namespace
}  // namespace device_test
