/*
 * Tests RecordAppliedProfile, which writes the applied profile's number, a timestamp and the
 * listen flag into Profile.ini, broadcasts the change, and closes and may restart the listener;
 * windows and program starts go to DeviceFixture's recording fakes. IndexValue rereads the file
 * after each call and returns "(missing)" for an absent key.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/AppliedRecord.h"
#include "core/device/DeviceFixture.h"
#include "core/ini/IniFile.h"

namespace {

using device_test::RecordingStarter;
using device_test::RecordingWindows;
using testing_support::ScratchFolder;

class AppliedRecordTest : public testing::Test {
protected:
    std::wstring IndexValue(const std::wstring& key) const {
        CIniFile index;
        index.Load(folder / L"Profile.ini");
        return index.GetString(L"Profile", key, L"(missing)");
    }
    ScratchFolder folder;
    RecordingWindows windows;
    RecordingStarter starter;
};

TEST_F(AppliedRecordTest, RecordsBroadcastsAndRestartsTheListenerWhenNeeded) {
    struct Case {
        bool needListen;
        const wchar_t* flag;
        size_t starts;
    } cases[] = {{true, L"1", 1}, {false, L"0", 0}};
    for (const Case& c : cases) {
        // The fakes are cleared per case, but the folder and its index persist, so the second case
        // writes over the file the first one left.
        windows = {};
        starter.started.clear();
        // Both cases pass the same tick, 4000000000, for profile number 4.
        ASSERT_TRUE(RecordAppliedProfile(folder.Path(), 4, c.needListen, 4000000000u, {windows, starter}));
        EXPECT_EQ(IndexValue(L"Apply"), L"4");
        // The second record of the same tick still stamps the store newer.
        EXPECT_EQ(IndexValue(L"Timestamp"), c.needListen ? L"4000000000" : L"4000000001");
        EXPECT_EQ(IndexValue(L"ApplyNeedListen"), c.flag);
        ASSERT_EQ(windows.broadcasts.size(), 1u);
        EXPECT_EQ(windows.broadcasts[0].windowClass, L"Halvern Tavik Tapforge Profile Modify Message");
        EXPECT_EQ(windows.broadcasts[0].wParam, 0u);
        EXPECT_EQ(windows.broadcasts[0].lParam, 4);
        // The listener's window is told to close either way; it is started again only when needed.
        ASSERT_EQ(windows.posted.size(), 1u);
        EXPECT_EQ(windows.posted[0].title, L"Halvern Tavik Tapforge Listener Proc Invisible Window");
        EXPECT_EQ(starter.started.size(), c.starts);
    }
}

TEST_F(AppliedRecordTest, KeepsTheOtherProfileKeys) {
    {
        CIniFile index;
        index.SetString(L"Profile", L"Count", L"2");
        index.SetString(L"Profile", L"1_Name", L"Profile-1");
        index.SetString(L"Profile", L"Apply", L"1");
        ASSERT_TRUE(index.Save(folder / L"Profile.ini", CIniFile::Encoding::Utf16LE));
    }
    // The keys written above must survive the rewrite while only Apply changes.
    ASSERT_TRUE(RecordAppliedProfile(folder.Path(), 2, false, 7, {windows, starter}));
    EXPECT_EQ(IndexValue(L"Apply"), L"2");
    EXPECT_EQ(IndexValue(L"Count"), L"2");
    EXPECT_EQ(IndexValue(L"1_Name"), L"Profile-1");
}

TEST_F(AppliedRecordTest, AnUnwritableIndexIsReported) {
    const std::wstring missing = folder / L"no-such-folder";
    // The folder does not exist, so the index cannot be saved and the call reports failure; the
    // broadcast still goes out once.
    EXPECT_FALSE(RecordAppliedProfile(missing, 2, false, 7, {windows, starter}));
    EXPECT_EQ(windows.broadcasts.size(), 1u);
}

}  // namespace
