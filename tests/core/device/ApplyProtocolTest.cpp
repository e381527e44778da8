// The apply transfer against the simulated keyboard, checked byte for byte from its report log.
#include <gtest/gtest.h>

#include <stdexcept>

#include "DeviceFixture.h"
#include "core/device/ApplyProtocol.h"
#include "core/device/HidTransport.h"
#include "text/WideText.h"

namespace device_test {
namespace {

// L32 is the default report length in bytes that the expected log lines are built with.
constexpr size_t L32 = 32;

// The acknowledgement report is the report id, 0xEC, and the code of the command being
// acknowledged.
std::vector<uint8_t> Ack(uint8_t code, uint8_t reportId = 0x5A) { return {reportId, 0xEC, code}; }

// The opening report of every transfer is report id 0x5A and command 0x41, followed by
// zero-terminated ASCII text.
const std::vector<uint8_t> kSync = {0x5A, 0x41, 'H', 'a', 'l', 'v', 'e', 'r', 'n', ' ', 'C', 'o', 'r', 'p', '.', 0};

// Header bytes followed by n entries 04 00 00 00.
std::vector<uint8_t> DataOfA(uint8_t first, uint8_t key, size_t n, uint8_t reportId = 0x5A) {
    // Each data report starts with the report id, 0xF2, the index of its first entry and the key
    // number. Each entry is usage 0x04 pressed with zero fields.
    std::vector<uint8_t> bytes = {reportId, 0xF2, first, key};
    for (size_t i = 0; i < n; ++i) bytes.insert(bytes.end(), {0x04, 0x00, 0x00, 0x00});
    return bytes;
}

PROFILE_RECORD AllEmptyMacros() {
    // Every key is a macro with no records, so nothing sends a launch marker.
    PROFILE_RECORD profile;
    for (KEY_ASSIGNMENT& key : profile.stKey) key = PressesOfA(0);
    return profile;
}

using ApplyProtocolTest = DeviceTest;

TEST_F(ApplyProtocolTest, ExampleProfileIsSentReportByReportAndCommitted) {
    Configure("");
    // Key 1: nine events, usages 04..0C, every second one a release; keys 2-5 are the listener's.
    PROFILE_RECORD profile;
    // Even n gives a press and odd n a release, which shows up as 0x10 in the entry's second byte.
    for (int n = 0; n < 9; ++n) profile.stKey[0].vtKeyRecord.push_back(Record(0x04 + n, n % 2 == 0, 0));
    profile.stKey[1] = Launch(KEYTYPE_LAUNCHAPP);
    profile.stKey[2] = Launch(KEYTYPE_LAUNCHWEBSITE);
    profile.stKey[3] = Launch(KEYTYPE_UNKNOWN);
    profile.stKey[4] = Launch(KEYTYPE_LAUNCHAPP);

    EXPECT_EQ(Apply(profile), ApplyOutcome::Applied);

    // Key 1's nine entries split seven and two; the second data report starts at entry index 7.
    // Keys 2 to 5 each get a begin, one marker entry and an end. A final 0xFF commits, and every
    // report is acknowledged with its own code.
    std::vector<std::string> expected = {Line("SET", kSync, L32),
                                         Line("IN", Ack(0x02), L32),
                                         Line("SET", {0x5A, 0xF1, 0, 0}, L32),
                                         Line("IN", Ack(0xF1), L32),
                                         Line("SET", {0x5A, 0xF2, 0, 0, 0x04, 0, 0, 0, 0x05, 0x10, 0, 0, 0x06, 0, 0, 0,
                                                      0x07, 0x10, 0, 0, 0x08, 0, 0, 0, 0x09, 0x10, 0, 0, 0x0A, 0, 0, 0},
                                              L32),
                                         Line("IN", Ack(0xF2), L32),
                                         Line("SET", {0x5A, 0xF2, 7, 0, 0x0B, 0x10, 0, 0, 0x0C, 0, 0, 0}, L32),
                                         Line("IN", Ack(0xF2), L32),
                                         Line("SET", {0x5A, 0xF3, 0, 0}, L32),
                                         Line("IN", Ack(0xF3), L32)};
    for (uint8_t key = 1; key < 5; ++key) {
        expected.push_back(Line("SET", {0x5A, 0xF1, 0, key}, L32));
        expected.push_back(Line("IN", Ack(0xF1), L32));
        expected.push_back(Line("SET", {0x5A, 0xF2, 0, key, 0xD2, 0x00, 0x00, 0x0F}, L32));
        expected.push_back(Line("IN", Ack(0xF2), L32));
        expected.push_back(Line("SET", {0x5A, 0xF3, 0, key}, L32));
        expected.push_back(Line("IN", Ack(0xF3), L32));
    }
    expected.push_back(Line("SET", {0x5A, 0xFF}, L32));
    expected.push_back(Line("IN", Ack(0xFF), L32));
    EXPECT_EQ(ReportLog(), expected);

    // The launch keys leave the listener flag set.
    EXPECT_TRUE(keyboardDevice->g_bApplyNeedListen);
    // Entry bytes 72 (usages) + 4 x 0x10 (releases), plus 15 for each of the four markers.
    EXPECT_TRUE(Logged(L"ApplyProfile2EC -> F2 total value is 196 (0x000000C4)"));
    EXPECT_TRUE(
        Logged(L"[Tapforge][Notify]0xF2 debug dump @ ApplyProfile2EC -> flashdata - 0x5A 0xF2 0x07 0x00 "
               L"0x0B 0x10 0x00 0x00 0x0C 0x00 0x00 0x00\r\n"));
    EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> Prepare to exit !!!"));

    // The controller keeps what was committed, per key and as a readable dump.
    std::string image = testing_support::ReadBytes(folder / L"M1.bin");
    // The committed image holds 4 bytes per entry. Offset 32 is the ninth entry, usage 0x0C
    // pressed.
    EXPECT_EQ(image.size(), 9u * 4);
    EXPECT_EQ(image.substr(32, 4), std::string("\x0C\x00\x00\x00", 4));
    std::string dump = testing_support::ReadBytes(folder / L"image.txt");
    EXPECT_NE(dump.find("M1: 04 press 0 ms, 05 release 0 ms, 06 press 0 ms"), std::string::npos) << dump;
    EXPECT_NE(dump.find("M5: launch marker"), std::string::npos) << dump;
}

TEST_F(ApplyProtocolTest, AtMostSevenEntriesPerDataReportWhateverItsLength) {
    struct Case {
        size_t entries;
        size_t length;
        std::vector<std::vector<uint8_t>> dataReports;  // the F2 reports of key 1
    };
    // 4 header bytes plus 7 entries of 4 fill a 32-byte report exactly. With 64-byte reports, 15
    // entries still split 7, 7 and 1 rather than filling each report.
    const Case cases[] = {
        {0, 32, {{0x5A, 0xF2, 0, 0}}},
        {7, 32, {DataOfA(0, 0, 7)}},
        {8, 32, {DataOfA(0, 0, 7), DataOfA(7, 0, 1)}},
        {15, 64, {DataOfA(0, 0, 7), DataOfA(7, 0, 7), DataOfA(14, 0, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entries << " entries, " << c.length << "-byte reports");
        Configure("[Keyboard]\nFeatureReportLength=" + std::to_string(c.length) +
                  "\nInputReportLength=" + std::to_string(c.length) + "\n");
        PROFILE_RECORD profile = AllEmptyMacros();
        profile.stKey[0] = PressesOfA(c.entries);

        EXPECT_EQ(Apply(profile), ApplyOutcome::Applied);

        std::vector<std::string> sent = Sent("SET");
        ASSERT_GE(sent.size(), 3 + c.dataReports.size());
        EXPECT_EQ(sent[1], Line("SET", {0x5A, 0xF1, 0, 0}, c.length));
        for (size_t i = 0; i < c.dataReports.size(); ++i) {
            EXPECT_EQ(sent[2 + i], Line("SET", c.dataReports[i], c.length));
        }
        EXPECT_EQ(sent[2 + c.dataReports.size()], Line("SET", {0x5A, 0xF3, 0, 0}, c.length));
        // Sync, five keys of begin, data and end, commit.
        EXPECT_EQ(sent.size(), 1 + (c.dataReports.size() + 2) + 4 * 3 + 1);
        if (c.entries == 0) {
            EXPECT_TRUE(Logged(L"ApplyProfile2EC -> Set tapforge but no record!"));
        }
    }
}

// The entry number travels in one byte: more records than a key holds are cut rather than wrapped over
// the start of the key's image.
TEST_F(ApplyProtocolTest, RecordsBeyondWhatAKeyHoldsAreNotSent) {
    PROFILE_RECORD profile = AllEmptyMacros();
    // 300 records are cut to 256, sent as 36 full reports and a last one of 4 whose first entry
    // index is 252.
    profile.stKey[0] = PressesOfA(300);
    EXPECT_EQ(Apply(profile), ApplyOutcome::Applied);

    std::vector<std::string> data;
    for (const std::string& line : Sent("SET")) {
        // Characters 13 and 14 of a line are the key byte, so only key 1's data reports are kept.
        if (line.rfind("SET 5A F2 ", 0) == 0 && line.substr(13, 2) == "00") data.push_back(line);
    }
    ASSERT_EQ(data.size(), 37u);  // 256 entries, seven per report
    EXPECT_EQ(data.back(), Line("SET", DataOfA(252, 0, 4), L32));
    EXPECT_EQ(testing_support::ReadBytes(folder / L"M1.bin").size(), 256u * 4);
    EXPECT_TRUE(Logged(L"ApplyProfile2EC -> 300 records, only the first 256 are sent"));
}

TEST_F(ApplyProtocolTest, ListenerIsNeededOnlyWhenAKeyIsNotAMacro) {
    struct Case {
        KeyType type;
        bool needListen;
    };
    // Only a macro key clears the listener flag and sends no marker. A key type of 42, outside the
    // named types, is treated like a launch key.
    for (const Case& c : {Case{KEYTYPE_MACRO, false}, Case{KEYTYPE_LAUNCHWEBSITE, true}, Case{KEYTYPE_UNKNOWN, true},
                          Case{static_cast<KeyType>(42), true}}) {
        SCOPED_TRACE(ValueOfKeyType(c.type));
        Configure("");
        // The flag starts opposite to the expected value, so the test proves the transfer writes
        // it either way.
        keyboardDevice->g_bApplyNeedListen = !c.needListen;  // a transfer clears the earlier value
        PROFILE_RECORD profile = AllEmptyMacros();
        profile.stKey[2] = c.type == KEYTYPE_MACRO ? PressesOfA(1) : Launch(c.type);

        EXPECT_EQ(Apply(profile), ApplyOutcome::Applied);
        EXPECT_EQ(keyboardDevice->g_bApplyNeedListen, c.needListen);
        bool markerSent = false;
        for (const std::string& line : Sent("SET")) {
            markerSent |= line.rfind(Line("SET", {0x5A, 0xF2, 0, 2, 0xD2, 0x00, 0x00, 0x0F}, 8), 0) == 0;
        }
        EXPECT_EQ(markerSent, c.needListen);
    }
}

TEST_F(ApplyProtocolTest, SecondModelSwitchesReportIdAndSendsOnlyItsKeys) {
    // The second model uses report id 0x5C. It first asks the device for its key count: a sync and
    // a query whose reply ends in 3. It then transfers only those three keys: sync, 3 × 3, commit.
    // That makes sent[9] the begin of the third key.
    Configure("[Keyboard]\nModel=2\nKeyCount=3\n");
    EXPECT_EQ(Apply(AllEmptyMacros()), ApplyOutcome::Applied);
    EXPECT_EQ(keyboardDevice->g_nKeyCount, 3);

    std::vector<std::string> sent = Sent("SET");
    ASSERT_EQ(sent.size(), 2 + 1 + 3 * 3 + 1u);  // count query: sync and query; then the transfer
    EXPECT_EQ(sent[1], Line("SET", {0x5C, 0x05, 0x20, 0x31, 0x00, 0x08}, L32));
    EXPECT_EQ(Sent("GET"),
              std::vector<std::string>{Line("GET", {0x5C, 0x05, 0x20, 0x31, 0x00, 0x08, 0x10, 0, 3}, L32)});
    EXPECT_EQ(sent[3], Line("SET", {0x5C, 0xF1, 0, 0}, L32));
    EXPECT_EQ(sent[9], Line("SET", {0x5C, 0xF1, 0, 2}, L32));
    EXPECT_EQ(sent.back(), Line("SET", {0x5C, 0xFF}, L32));
    for (const std::string& line : Sent("IN")) EXPECT_EQ(line.substr(0, 9), "IN 5C EC ");
    EXPECT_TRUE(Logged(L"GetTapforgeCount -> GetFeature return support Tapforge"));
}

// Each fault ends in a failed outcome, within the time two bounded reads per report allow.
TEST_F(ApplyProtocolTest, FaultsGiveAFailedOutcomeInBoundedTime) {
    struct Case {
        const char* ini;
        ApplyOutcome outcome;
        const wchar_t* logged;
    };
    // A reply delayed 250 ms fails and one delayed 150 ms still counts, which bounds
    // kInputReportTimeoutMs. A 16-byte feature report or a missing device fails before anything is
    // sent.
    const Case cases[] = {
        {"[Faults]\nNoAcknowledgement=all\n", ApplyOutcome::NotAcknowledged,
         L"[Tapforge]ApplyProfile2EC -> FetchECSync check again (0x5A 0x41) failed !!!"},
        {"[Faults]\nNoAcknowledgement=F3\n", ApplyOutcome::NotAcknowledged,
         L"[Tapforge]ApplyProfile2EC -> check again (0x5A 0xF3) failed !!!"},
        {"[Faults]\nWrongAcknowledgement=F2\n", ApplyOutcome::NotAcknowledged,
         L"[Tapforge]ApplyProfile2EC -> FetchECSync (0x5A 0xF2) failed !!!"},
        {"[Faults]\nAnswerDelayMs=250\n", ApplyOutcome::NotAcknowledged,
         L"[Tapforge]ApplyProfile2EC -> FetchECSync check again (0x5A 0xFF) failed !!!"},
        {"[Faults]\nVanishAfterReports=4\n", ApplyOutcome::TransferIncomplete,
         L"[Tapforge]ApplyProfile2EC -> SetFeature (0x5A 0xF1) failed !!!"},
        {"[Keyboard]\nFeatureReportLength=16\n", ApplyOutcome::ReportTooShort,
         L"[Tapforge]ApplyProfile2EC -> g_dwFeatureReportByteLength too small !!"},
        {"[Keyboard]\nPresent=0\n[Acpi]\nStatus=0\n", ApplyOutcome::NoKeyboard,
         L"[Tapforge]ApplyProfile2EC -> Not found device !!"},
        // A slow answer that arrives during the second read is still an acknowledgement.
        {"[Faults]\nAnswerDelayMs=150\n", ApplyOutcome::Applied,
         L"[Tapforge][Notify]ApplyProfile2EC -> FetchECSync check again (0x5A 0x41) succeed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        Configure(c.ini);
        uint32_t start = clock.now;
        EXPECT_EQ(Apply(AllEmptyMacros()), c.outcome);
        EXPECT_TRUE(Logged(c.logged));
        // The 17 reports are the sync, three for each of the five keys, and the commit.
        EXPECT_LE(clock.now - start, 17u * 2 * kInputReportTimeoutMs);  // 17 reports
    }
}

TEST_F(ApplyProtocolTest, ShortOrMissingInterfaceSendsNothingAndKeepsTheListenerFlag) {
    // When the report is too short or the device is missing, no report is written and the earlier
    // listener flag stays untouched.
    for (const char* ini : {"[Keyboard]\nFeatureReportLength=16\n", "[Keyboard]\nPresent=0\n[Acpi]\nStatus=0\n"}) {
        SCOPED_TRACE(ini);
        Configure(ini);
        keyboardDevice->g_bApplyNeedListen = true;
        EXPECT_NE(Apply(AllEmptyMacros()), ApplyOutcome::Applied);
        EXPECT_TRUE(Sent("SET").empty());
        EXPECT_TRUE(keyboardDevice->g_bApplyNeedListen);
    }
}

TEST_F(ApplyProtocolTest, MissingInterfaceComesBackThroughTheBiosSwitch) {
    struct Case {
        const char* acpi;
        bool recovers;
    };
    // Only bit 16 of the ACPI status counts, and a status of fewer than four bytes reads as 0.
    const Case cases[] = {
        {"Status=0x00010000\n", true},
        {"Status=0x00000001\n", false},                 // only bit 16 counts
        {"Status=0x00010000\nStatusBytes=3\n", false},  // fewer than 4 bytes: the value is 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acpi);
        Configure(std::string("[Faults]\nAbsentUntilBiosSwitch=1\n[Acpi]\n") + c.acpi);
        uint32_t start = clock.now;

        EXPECT_EQ(Apply(AllEmptyMacros()), c.recovers ? ApplyOutcome::Applied : ApplyOutcome::NoKeyboard);
        EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> Not found, Check BIOS !!"));
        EXPECT_EQ(sim::ReadBiosSwitch(folder.Path()), c.recovers);
        EXPECT_EQ(Logged(L"ApplyProfile2EC -> Not found, Check BIOS, BIOS support, reset !!"), c.recovers);
        // Recovery waits 500 ms and posts WM_CLOSE (0x0010) to the listener's window. It then
        // starts the listener program again, whose path is logged.
        if (c.recovers) {
            EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> dwCount is !! error: 0 - "));
            EXPECT_EQ(clock.now - start, 500u);
            ASSERT_EQ(windows.posted.size(), 1u);
            EXPECT_EQ(windows.posted[0].windowClass, L"Halvern Tavik Tapforge Listener Proc Invisible Window");
            EXPECT_EQ(windows.posted[0].title, L"Halvern Tavik Tapforge Listener Proc Invisible Window");
            EXPECT_EQ(windows.posted[0].message, 0x0010u);
            ASSERT_EQ(starter.started.size(), 1u);
            EXPECT_TRUE(starter.started[0].ends_with(L"\\Harkener.exe"));
            EXPECT_TRUE(Logged(L"[Tapforge][Notify]path @ OnTimer - Apply 100 -> " + starter.started[0]));
        } else {
            EXPECT_TRUE(Logged(L"[Tapforge]ApplyProfile2EC -> Not found device !!"));
            EXPECT_TRUE(windows.posted.empty());
            EXPECT_TRUE(starter.started.empty());
        }
    }
}

TEST_F(ApplyProtocolTest, InterfaceIsAwaitedAtMost1001TimesAfterTheSwitch) {
    struct Case {
        const char* appearsAfter;
        ApplyOutcome outcome;
        uint32_t waits;
    };
    // Each search waits 200 ms after the first 500. The limit of 1001 searches gives 500 + 200 ×
    // 1001 = 200700 ms before giving up.
    for (const Case& c : {Case{"3", ApplyOutcome::Applied, 3}, Case{"100000", ApplyOutcome::NoKeyboard, 1001}}) {
        SCOPED_TRACE(c.appearsAfter);
        Configure(std::string("[Faults]\nAbsentUntilBiosSwitch=1\nAppearsAfterSearches=") + c.appearsAfter + "\n");
        uint32_t start = clock.now;

        EXPECT_EQ(Apply(AllEmptyMacros()), c.outcome);
        EXPECT_EQ(clock.now - start, 500 + 200 * c.waits);  // the simulator answers at once
        EXPECT_TRUE(Logged(text::Format(L"[Tapforge]ApplyProfile2EC -> dwCount is !! error: %u - ", c.waits)));
        EXPECT_EQ(starter.started.size(), 1u);  // the listener is restarted either way
    }
}

TEST_F(ApplyProtocolTest, WorkerAppliesTheSelectedProfileAndHandsBackItsResult) {
    std::vector<PROFILE_RECORD> list(2, AllEmptyMacros());
    list[1].stKey[0] = PressesOfA(1);
    struct Case {
        int32_t viewBegin;
        uint32_t tab;
        ApplyOutcome outcome;
    };
    // The profile index is viewBegin + tab. 1 + 0 selects the second profile; 1 + 1 = 2 is past
    // the list, and -2 + 1 = -1 is rejected rather than wrapped.
    for (const Case& c : {Case{1, 0, ApplyOutcome::Applied}, Case{1, 1, ApplyOutcome::NoProfile},
                          Case{-2, 1, ApplyOutcome::NoProfile}}) {
        SCOPED_TRACE(testing::Message() << c.viewBegin << "+" << c.tab);
        Configure("");
        keyboardDevice->g_bApplyNeedListen = true;
        const ApplyResult result = ApplyECThread(*keyboardDevice, ApplyWorkerShared{list, c.viewBegin, c.tab});
        EXPECT_EQ(result.outcome, c.outcome);
        // All macros: the transfer clears the flag; nothing sent leaves it as it was.
        EXPECT_EQ(result.needListen, c.outcome != ApplyOutcome::Applied);
        if (c.outcome == ApplyOutcome::Applied) {
            // A copy of the second profile went out: its key 1 holds one entry.
            EXPECT_EQ(testing_support::ReadBytes(folder / L"M1.bin"), std::string("\x04\x00\x00\x00", 4));
            EXPECT_TRUE(Logged(L"[Tapforge][Notify]ApplyECThread -> ++++ ApplyProfile2EC 2"));
        } else {
            EXPECT_TRUE(Sent("SET").empty());
            EXPECT_TRUE(Logged(L"[Tapforge][Notify]ApplyECThread -> last selected < vector size"));
        }
        EXPECT_TRUE(Logged(L"[Tapforge]ApplyECThread -> !!! Profile apply take 0 ms error: 0 - "));
    }
}

// An exception outside the transfer itself (here the clock the worker times the apply with) still hands back
// the outcome known when it came, and never leaves the thread.
TEST_F(ApplyProtocolTest, WorkerHandsBackItsOutcomeWhenItsLoggingThrows) {
    Configure("");
    // Now throws on every call, so the worker fails while timing the apply.
    struct ThrowingClock final : platform::IClock {
        uint32_t Now() override { throw std::runtime_error("clock failed"); }
        void Sleep(uint32_t) override {}
    } throwingClock;
    DeviceSeams seams = SeamsOn(*keyboard, *acpi);
    // The device uses the same simulated keyboard and ACPI as the fixture; only the clock is
    // replaced.
    CKeyboardDevice device(DeviceSeams{seams.hid, seams.acpi, throwingClock, seams.windows, seams.processes});
    std::vector<PROFILE_RECORD> list(1, AllEmptyMacros());
    ApplyResult result;
    EXPECT_NO_THROW(result = ApplyECThread(device, ApplyWorkerShared{list, 0, 0}));
    // The selection 0 + 0 is valid, so NoProfile here is the outcome held before the transfer
    // finished, not a selection failure.
    EXPECT_EQ(result.outcome, ApplyOutcome::NoProfile);
    EXPECT_TRUE(Logged(L"ApplyECThread -> exception caught: clock failed"));
}

}  // namespace
}  // namespace device_test
