#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/ProfileSession.h"
#include "core/device/DeviceFixture.h"
#include "core/ini/IniFile.h"
#include "core/profile/ProfileStore.h"
#include "platform/FileSystem.h"

namespace {

using device_test::RecordingStarter;
using device_test::RecordingWindows;
using testing_support::RemoveTree;
using testing_support::ScratchFolder;

constexpr uint32_t kTick = 5000;

// A user folder with three profiles (each key a macro), the second one applied, loaded into a session with the
// second one selected.
class ProfileSessionTest : public testing::Test {
protected:
    ProfileSessionTest()
        : m_folders{m_base / L"user", m_base / L"global", m_base / L"install"},
          m_session(m_folders, {m_windows, m_starter, [] { return kTick; }}) {
        platform::CreateFolderChain(m_folders.user);
        platform::CreateFolderChain(m_folders.global);
        CProfileStore writer(m_folders);
        writer.m_tszIniDir = m_folders.user;
        std::vector<ProfileIndexEntry> entries;
        for (int n = 1; n <= 3; ++n) {
            PROFILE_RECORD profile;
            profile.tszIni = L"Profile-2014030509300725" + std::to_wstring(n);
            profile.tszName = L"Profile " + std::to_wstring(n);
            EXPECT_TRUE(writer.SaveProfileIni(profile));
            entries.push_back({profile.tszIni, profile.tszName});
        }
        EXPECT_TRUE(RewriteProfileIndex(m_folders.user, entries, 2, 100));
        m_session.Load();
        EXPECT_TRUE(m_session.Select(1));
    }

    // The profiles as a fresh reader finds them in the user's folder.
    std::vector<PROFILE_RECORD> Reread() const {
        CProfileStore reader(m_folders);
        reader.LoadProfileListFromIni(true);
        return reader.m_vtProfileList;
    }
    std::wstring IndexValue(const std::wstring& key) const {
        CIniFile index;
        index.Load(m_folders.user + L"\\Profile.ini");
        return index.GetString(L"Profile", key, L"(missing)");
    }
    // Key 1 of the working copy becomes a website key.
    void EditFirstKey(const std::wstring& url) {
        KEY_ASSIGNMENT& key = m_session.EditKey(0);
        key.nKeyType = KEYTYPE_LAUNCHWEBSITE;
        key.tszURL = url;
    }

    ScratchFolder m_base;
    IniFolders m_folders;
    RecordingWindows m_windows;
    RecordingStarter m_starter;
    CProfileSession m_session;
};

TEST_F(ProfileSessionTest, SaveWritesWhatAReaderLoadsAndStampsTheIndex) {
    ASSERT_EQ(m_session.Profiles().size(), 3u);
    EditFirstKey(L"https://example.com/");
    ASSERT_TRUE(m_session.Modified());

    ASSERT_TRUE(m_session.Save());
    EXPECT_FALSE(m_session.Modified());
    const std::vector<PROFILE_RECORD> reread = Reread();
    ASSERT_EQ(reread.size(), 3u);
    EXPECT_EQ(reread[1].stKey, m_session.Working().stKey);
    EXPECT_EQ(reread[1].stKey[0].tszURL, L"https://example.com/");
    EXPECT_EQ(reread[0].stKey[0].nKeyType, KEYTYPE_MACRO);  // the others untouched
    EXPECT_EQ(IndexValue(L"Timestamp"), L"5000");
    EXPECT_EQ(IndexValue(L"Apply"), L"2");
    // The service is told whose folder to mirror.
    CIniFile userPath;
    ASSERT_TRUE(userPath.Load(m_folders.global + L"\\UserIniPath.ini"));
    EXPECT_EQ(userPath.GetString(L"Ini", L"Path"), m_folders.user);
}

TEST_F(ProfileSessionTest, SaveWithoutChangesWritesNothing) {
    const std::wstring stamp = IndexValue(L"Timestamp");
    platform::DeleteFileAt(m_folders.global + L"\\UserIniPath.ini");  // as the load's refresh left it
    EXPECT_TRUE(m_session.Save());
    EXPECT_EQ(IndexValue(L"Timestamp"), stamp);
    EXPECT_FALSE(platform::PathExists(m_folders.global + L"\\UserIniPath.ini"));
}

TEST_F(ProfileSessionTest, RestoreDropsTheEdits) {
    EditFirstKey(L"https://example.com/");
    m_session.SetKeyType(2, KEYTYPE_LAUNCHAPP);
    m_session.Restore();
    EXPECT_FALSE(m_session.Modified());
    EXPECT_EQ(m_session.Working().stKey, m_session.Profiles()[1].stKey);
    EXPECT_EQ(m_session.Working().stKey[0].nKeyType, KEYTYPE_MACRO);
    EXPECT_EQ(m_session.Working().stKey[2].nKeyType, KEYTYPE_MACRO);
}

TEST_F(ProfileSessionTest, SelectionWaitsUntilTheChangesAreSavedOrDropped) {
    EditFirstKey(L"https://example.com/");
    EXPECT_FALSE(m_session.Select(0));
    EXPECT_EQ(m_session.Selected(), 1);
    EXPECT_EQ(m_session.Working().stKey[0].tszURL, L"https://example.com/");

    ASSERT_TRUE(m_session.Save());
    ASSERT_TRUE(m_session.Select(0));
    EXPECT_EQ(m_session.Selected(), 0);
    EXPECT_EQ(m_session.Working().tszIni, m_session.Profiles()[0].tszIni);
    EXPECT_EQ(m_session.Working().stKey[0].nKeyType, KEYTYPE_MACRO);
    // Back to the saved profile: the saved keys come back.
    ASSERT_TRUE(m_session.Select(1));
    EXPECT_EQ(m_session.Working().stKey[0].tszURL, L"https://example.com/");
}

TEST_F(ProfileSessionTest, KeyTypesTheEditorsDoNotShowLeaveTheCopyUnmodified) {
    m_session.SetKeyType(3, KEYTYPE_UNKNOWN);
    EXPECT_FALSE(m_session.Modified());
    EXPECT_EQ(m_session.Working().stKey[3].nKeyType, KEYTYPE_UNKNOWN);
    m_session.SetKeyType(3, KEYTYPE_LAUNCHWEBSITE);
    EXPECT_TRUE(m_session.Modified());
    EXPECT_FALSE(m_session.MarkModified());  // already modified
}

TEST_F(ProfileSessionTest, MarkAppliedRecordsTheAppliedProfilesNumber) {
    ASSERT_EQ(m_session.Applied(), 1);
    ASSERT_TRUE(m_session.Select(2));
    ASSERT_TRUE(m_session.MarkApplied(3, true));
    EXPECT_EQ(m_session.Applied(), 2);
    EXPECT_TRUE(m_session.Working().bApply);
    EXPECT_FALSE(m_session.Profiles()[1].bApply);
    EXPECT_TRUE(m_session.Profiles()[2].bApply);
    EXPECT_EQ(IndexValue(L"Apply"), L"3");
    EXPECT_EQ(IndexValue(L"ApplyNeedListen"), L"1");
    ASSERT_EQ(m_windows.broadcasts.size(), 1u);
    EXPECT_EQ(m_windows.broadcasts[0].lParam, 3);
    EXPECT_EQ(m_starter.started.size(), 1u);
}

// An apply that ends after its progress display gave up: the selection has moved on meanwhile, and the
// profile that reached the keyboard is the one recorded.
TEST_F(ProfileSessionTest, MarkAppliedFollowsTheNumberNotTheSelection) {
    ASSERT_TRUE(m_session.Select(0));
    ASSERT_TRUE(m_session.MarkApplied(3, false));
    EXPECT_EQ(m_session.Applied(), 2);
    EXPECT_FALSE(m_session.Working().bApply);
    EXPECT_EQ(IndexValue(L"Apply"), L"3");

    // A number no loaded profile carries changes nothing.
    EXPECT_FALSE(m_session.MarkApplied(9, false));
    EXPECT_EQ(m_session.Applied(), 2);
    EXPECT_EQ(IndexValue(L"Apply"), L"3");
}

TEST_F(ProfileSessionTest, AnAppliedNumberFromElsewhereMovesTheMarkOnly) {
    EXPECT_EQ(m_session.MoveAppliedMark(1), 0);
    EXPECT_EQ(m_session.Applied(), 0);
    EXPECT_TRUE(m_session.Profiles()[0].bApply);
    EXPECT_FALSE(m_session.Profiles()[1].bApply);
    EXPECT_FALSE(m_session.Working().bApply);  // the selected profile is no longer the applied one
    EXPECT_EQ(IndexValue(L"Apply"), L"2");     // nothing is written
    for (uint32_t ignored : {0u, 1u, 9u}) EXPECT_EQ(m_session.MoveAppliedMark(ignored), -1) << ignored;
    EXPECT_TRUE(m_windows.broadcasts.empty());
}

TEST_F(ProfileSessionTest, AFailedSaveKeepsTheChangesAndTheSavedTwin) {
    EditFirstKey(L"https://example.com/");
    RemoveTree(m_folders.user);  // nothing can be written there now

    EXPECT_FALSE(m_session.Save());
    EXPECT_TRUE(m_session.Modified());
    EXPECT_EQ(m_session.Working().stKey[0].tszURL, L"https://example.com/");
    EXPECT_FALSE(m_session.Select(0));
    // The list still holds what the file held, so Restore goes back to it.
    EXPECT_EQ(m_session.Profiles()[1].stKey[0].nKeyType, KEYTYPE_MACRO);
    m_session.Restore();
    EXPECT_EQ(m_session.Working().stKey[0].nKeyType, KEYTYPE_MACRO);
    EXPECT_TRUE(m_session.Working().stKey[0].tszURL.empty());
}

TEST_F(ProfileSessionTest, ASelectionOutsideTheListSavesNothing) {
    ASSERT_TRUE(m_session.Select(7));
    EXPECT_FALSE(m_session.SelectedIsValid());
    EditFirstKey(L"https://example.com/");
    EXPECT_FALSE(m_session.Save());
    EXPECT_EQ(IndexValue(L"Apply"), L"2");
}

}  // namespace
