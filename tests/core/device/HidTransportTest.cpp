// The interface search and the key-count question, against simulated interfaces.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "core/device/HidTransport.h"

namespace device_test {
namespace {

using HidTransportTest = DeviceTest;

TEST_F(HidTransportTest, SearchTakesTheFirstRecognisedInterfaceWithBothLengths) {
    struct Case {
        const char* ini;
        int found;  // 1-based listed interface, 0 none
    };
    // An interface is passed over when it has an unrecognised usage page, vendor or usage, or a
    // report length of 0. The search then moves to the next listed interface, and when none is
    // left the results stay empty.
    const Case cases[] = {
        {"", 1},
        {"[Interface1]\nUsagePage=0xFF00\n", 0},
        {"[Interface1]\nVendorId=0x1234\n", 0},
        {"[Interface1]\nUsage=0x78\n", 0},  // the first model's product with the second model's usage
        {"[Interface1]\nUsagePage=0xFF00\n[Interface2]\n", 2},
        {"[Interface1]\n[Interface2]\n", 1},
        {"[Interface1]\nFeatureReportLength=0\n[Interface2]\n", 2},
        {"[Interface1]\nInputReportLength=0\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Configure(c.ini);
        GetHidDeviceHandle(*keyboardDevice);
        // With no match, the device keeps the empty path and zero lengths that Configure started
        // it with.
        if (c.found == 0) {
            EXPECT_EQ(keyboardDevice->g_dwFeatureReportByteLength, 0u);
            EXPECT_EQ(keyboardDevice->g_dwInputReportByteLength, 0u);
            EXPECT_TRUE(keyboardDevice->g_tszHidPath.empty());
        } else {
            EXPECT_EQ(keyboardDevice->g_tszHidPath, sim::CSimKeyboard::InterfacePath(c.found - 1));
            EXPECT_EQ(keyboardDevice->g_dwFeatureReportByteLength, 32u);
            EXPECT_EQ(keyboardDevice->g_dwInputReportByteLength, 32u);
            EXPECT_TRUE(
                Logged(L"[Tapforge][Notify]HidDevice.szPath @ GetHidDeviceHandle -> " + keyboardDevice->g_tszHidPath));
        }
    }
    // Configure resets the captured log for each case, so this checks only the last case: its
    // single interface has an input length of 0 and is named as refused.
    EXPECT_TRUE(
        Logged(L"[Tapforge]report byte length is 0 !! @ GetHidDeviceHandle -> " + sim::CSimKeyboard::InterfacePath(0)));
}

// For the second model, the key count from the controller is kept only when it lies from 1 to 5.
// The answers 0 and 7 leave the 4 that was set before the search.
TEST_F(HidTransportTest, SecondModelKeyCountIsTakenOnlyFrom1To5) {
    struct Case {
        int answer;
        int32_t keyCount;
    };
    for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{5, 5}, Case{0, 4}, Case{7, 4}}) {
        SCOPED_TRACE(c.answer);
        Configure("[Keyboard]\nModel=2\nKeyCount=" + std::to_string(c.answer) + "\n");
        keyboardDevice->g_nKeyCount = 4;  // what an earlier search left
        GetHidDeviceHandle(*keyboardDevice);
        EXPECT_EQ(keyboardDevice->g_nKeyCount, c.keyCount);
        EXPECT_EQ(keyboardDevice->g_byReportID, 0x5C);
        EXPECT_TRUE(keyboardDevice->g_bQueryKeyCount);
    }
}

TEST_F(HidTransportTest, CapabilityAnswerThatIsShortOrUnsupportedIsHandled) {
    struct Case {
        const char* ini;
        int32_t keyCount;
        const wchar_t* logged;
        // This sync line applies to every case that does not name a different one.
        const wchar_t* syncLogged = L"[Tapforge][Notify]GetTapforgeCount -> FetchECSync (0x5A 0x41) succeed.";
    };
    // In the 8-byte case the count query fails, the count ends at 5 rather than the configured 2,
    // and the later sync check fails. With MacroSupport=0 the configured count is kept, but the
    // feature is logged as unsupported.
    const Case cases[] = {
        // Too short even for the whole sync signature: the controller stays silent.
        {"[Keyboard]\nModel=2\nKeyCount=2\nFeatureReportLength=8\n", 5,
         L"[Tapforge]GetTapforgeCount -> FeatureReportByteLength is too small adter GetFeature (0x5A) !!!",
         L"[Tapforge]GetTapforgeCount -> FetchECSync check again (0x5A 0x41) failed !!!"},
        {"[Keyboard]\nModel=2\nKeyCount=2\nMacroSupport=0\n", 2,
         L"[Tapforge][Notify]GetTapforgeCount -> GetFeature return not support Tapforge\r\n"},
        {"[Keyboard]\nModel=2\nKeyCount=2\n", 2,
         L"[Tapforge][Notify]GetTapforgeCount -> HidD_GetFeature - 0x5C 0x05 0x20 0x31 0x00 0x08 0x10 0x00 0x02 "
         L"0x00 0x00 0x00 0x00 0x00 0x00 0x00\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Configure(c.ini);
        GetHidDeviceHandle(*keyboardDevice);
        EXPECT_EQ(keyboardDevice->g_nKeyCount, c.keyCount);
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_TRUE(Logged(c.syncLogged));
    }
}

// A begin command (0xF1) is sent before each check, so one acknowledgement is waiting. FetchECSync
// accepts it only when the command it checks for matches.
TEST_F(HidTransportTest, FetchECSyncAcceptsOnlyTheAcknowledgementOfItsCommand) {
    GetHidDeviceHandle(*keyboardDevice);
    std::unique_ptr<platform::IHidDevice> device = keyboard->Open(keyboardDevice->g_tszHidPath, true);
    ASSERT_TRUE(device);
    std::vector<uint8_t> begin = BuildKeyReport(0x5A, 32, 0xF1, 0, 0);
    struct Case {
        uint8_t checked;
        bool acknowledged;
    };
    for (const Case& c : {Case{0xF1, true}, Case{0xF3, false}, Case{0x05, false}}) {
        SCOPED_TRACE(c.checked);
        ASSERT_TRUE(device->SetFeature(begin.data(), begin.size()));
        EXPECT_EQ(FetchECSync(*keyboardDevice, *device, c.checked), c.acknowledged);
    }
    // Nothing more to read: the read gives up after its bound.
    uint32_t start = clock.now;
    EXPECT_FALSE(FetchECSync(*keyboardDevice, *device, 0xF1));
    // The read waits by fake-clock sleeps, so the bound shows up as exactly kInputReportTimeoutMs
    // of clock time.
    EXPECT_EQ(clock.now - start, kInputReportTimeoutMs);
    EXPECT_TRUE(Logged(L"[Tapforge][Notify]FetchECSync -> InputReport: 0x5A 0xEC 0xF1\r\n"));
    EXPECT_TRUE(Logged(L"[Tapforge][Notify]FetchECSync -> InputReport: 0x00 0x00 0x00\r\n"));
}

}  // namespace
}  // namespace device_test
