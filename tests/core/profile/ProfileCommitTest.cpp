/*
 * Drives CommitProfileItems, the step that writes the profile management window's edits, against
 * real files in a scratch folder. The fixture saves four profile files and a Profile.ini, loads
 * them into a CProfileStore and turns the loaded list into window items. Each test edits those
 * items as the window would, commits them, and then reads Profile.ini, the profile files and the
 * store's list back. The injected ProfileNameClock returns m_now, and its sleep callback advances
 * m_now, so generated file names are predictable. Other tests cover checking and copying imports,
 * discarding uncommitted imports, exporting, and the naming helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "core/profile/ProfileCommit.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::LogCapture;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// The profile file of "A" to "D": "Profile-1" to "Profile-4".
std::wstring FileOf(const wchar_t* name) { return L"Profile-" + std::to_wstring(name[0] - L'A' + 1); }

// Four profiles "A" to "D" numbered 1 to 4, "C" applied, the listener needed; optionally with the file of
// "B" missing, so that the loaded list's positions differ from the Profile.ini numbers.
class ProfileCommitTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_base exists before m_store's initializer uses
    // it. Both folders are created before any write. m_tszIniDir points at the user folder, so
    // saves and Profile.ini land there.
    ProfileCommitTest() : m_store(IniFolders{m_base / L"user", m_base / L"global", m_base / L"install"}) {
        platform::CreateFolderChain(m_store.Folders().user);
        platform::CreateFolderChain(m_store.Folders().global);
        m_store.m_tszIniDir = m_store.Folders().user;
    }

    void Load(bool withoutB = false) {
        std::vector<ProfileIndexEntry> entries;
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
            PROFILE_RECORD profile;
            profile.tszIni = FileOf(name);
            profile.tszName = name;
            // Each profile gets its own URL on key 1, so later checks can tell which file's
            // content ended up in which row.
            profile.stKey[0].tszURL = std::wstring(L"https://") + name;
            // When withoutB is set, only B's file is skipped; B's index entry is still written.
            // The loaded list then holds A, C and D with the numbers 1, 3 and 4.
            if (!(withoutB && profile.tszName == L"B")) {
                ASSERT_TRUE(m_store.SaveProfileIni(profile));
            }
            entries.push_back({profile.tszIni, profile.tszName});
        }
        // C, number 3, is written as the applied profile. The first case below reads "3" and "1"
        // back as Apply and ApplyNeedListen.
        ASSERT_TRUE(RewriteProfileIndex(m_store.m_tszIniDir, entries, 3, 100, L"1"));
        m_store.LoadProfileListFromIni(true);
        // The items are built from the loaded list. With B missing they sit at positions 0 to 2
        // but keep the profile numbers 1, 3 and 4.
        m_items = MakeProfileItems(m_store.m_vtProfileList);
    }

    std::wstring User(const std::wstring& name) const { return m_store.Folders().user + L"\\" + name; }
    CIniFile Index() const {
        CIniFile index;
        index.Load(User(L"Profile.ini"));
        return index;
    }
    // "Display@file" of every numbered entry of Profile.ini, in order; only the numbers up to Count.
    std::vector<std::wstring> IndexEntries() const {
        const CIniFile index = Index();
        std::vector<std::wstring> entries;
        // Reading stops at Count, so numbered keys beyond it would not show up in the result.
        for (int n = 1; n <= index.GetInt(L"Profile", L"Count", 0); ++n) {
            entries.push_back(index.GetString(L"Profile", text::Format(L"%d_Display", n)) + L"@" +
                              index.GetString(L"Profile", text::Format(L"%d_Name", n)));
        }
        return entries;
    }
    std::wstring NameInFile(const std::wstring& tszIni) const {
        CIniFile profile;
        profile.Load(User(tszIni + L".ini"));
        return profile.GetString(L"Profile", L"Name");
    }
    ProfileCommitResult Commit(int32_t nSelected = 0) {
        // The executable path is what added profiles launch. The tick count 4242 is the floor that
        // the stamp checks compare against.
        return CommitProfileItems(m_store, m_items, nSelected, L"C:\\Tapforge.exe", 4242, m_clock);
    }

    ScratchFolder m_base;
    LogCapture m_log;
    CProfileStore m_store;
    std::vector<PROFILE_MANAGEMENT_ITEM> m_items;
    platform::LocalTime m_now{2026, 12, 13, 3, 4, 5, 6};
    // Sleeping adds the requested milliseconds to m_now, so each 50 ms wait raises the last digits
    // of the next generated name by exactly 50.
    ProfileNameClock m_clock{[this] { return m_now; }, [this](uint32_t ms) { m_now.milliseconds += int(ms); }};
};

PROFILE_MANAGEMENT_ITEM Take(std::vector<PROFILE_MANAGEMENT_ITEM>& items, size_t at) {
    // The item is copied before the erase, because the erase invalidates references into the
    // vector. Inserting the returned item elsewhere moves a row; dropping it deletes the row.
    PROFILE_MANAGEMENT_ITEM item = items[at];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    return item;
}

TEST_F(ProfileCommitTest, WindowEditsBecomeTheNewIndexAndFiles) {
    struct Case {
        const char* what;
        std::function<void(std::vector<PROFILE_MANAGEMENT_ITEM>&)> edit;
        std::vector<std::wstring> entries;  // Profile.ini after the commit
        std::wstring apply;                 // "Apply" ("" absent)
        std::wstring needListen;            // "ApplyNeedListen" ("" absent)
        int32_t applyIndex;
    };
    // Apply is the 1-based row of the applied profile after the commit, and applyIndex is its
    // 0-based row. Example: moving D first pushes C to the fourth row, so Apply is "4" and
    // m_nApplyIndex is 3.
    const Case cases[] = {
        {"nothing changed",
         [](auto&) {},
         {L"A@Profile-1", L"B@Profile-2", L"C@Profile-3", L"D@Profile-4"},
         L"3",
         L"1",
         2},
        {"last moved first",
         [](auto& items) { items.insert(items.begin(), Take(items, 3)); },
         {L"D@Profile-4", L"A@Profile-1", L"B@Profile-2", L"C@Profile-3"},
         L"4",
         L"1",
         3},
        {"applied moved first",
         [](auto& items) { items.insert(items.begin(), Take(items, 2)); },
         {L"C@Profile-3", L"A@Profile-1", L"B@Profile-2", L"D@Profile-4"},
         L"1",
         L"1",
         0},
        {"one deleted",
         [](auto& items) { Take(items, 1); },
         {L"A@Profile-1", L"C@Profile-3", L"D@Profile-4"},
         L"2",
         L"1",
         1},
        {"applied deleted",
         [](auto& items) { Take(items, 2); },
         {L"A@Profile-1", L"B@Profile-2", L"D@Profile-4"},
         L"",
         L"",
         -1},
        {"an item whose number no profile has",
         [](auto& items) {
             // Number 9 matches no loaded profile. The item is left out of Profile.ini, and the
             // four real entries keep their order.
             items.insert(items.begin() + 1, PROFILE_MANAGEMENT_ITEM{L"ghost", L"", false, 9});
         },
         {L"A@Profile-1", L"B@Profile-2", L"C@Profile-3", L"D@Profile-4"},
         L"3",
         L"1",
         2},
        {"applied mark moved to another profile",
         [](auto& items) {
             // Once the mark moves to A, Apply becomes "1" and ApplyNeedListen is no longer
             // written. Reorders that keep C applied keep it.
             items[2].bApply = false;
             items[0].bApply = true;
         },
         {L"A@Profile-1", L"B@Profile-2", L"C@Profile-3", L"D@Profile-4"},
         L"1",
         L"",
         0},
    };
    // lastStamp carries across cases even though each Load writes the stamp 100 again. So every
    // commit's stamp must also exceed the one from the case before.
    uint64_t lastStamp = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load();
        c.edit(m_items);
        const ProfileCommitResult result = Commit();
        EXPECT_TRUE(result.indexWritten);
        EXPECT_EQ(IndexEntries(), c.entries);
        const CIniFile index = Index();
        EXPECT_EQ(index.GetString(L"Profile", L"Apply"), c.apply);
        // GetString gives the same text for an absent key and an empty one. HasKey tells the two
        // apart, so a deleted applied profile must leave no Apply key at all.
        EXPECT_EQ(index.HasKey(L"Profile", L"Apply"), !c.apply.empty());
        EXPECT_EQ(index.GetString(L"Profile", L"ApplyNeedListen"), c.needListen);
        // The tick count, or one above the stamp the store already had: never older than the last change.
        const uint64_t stamp = ReadChangeStamp(index, L"Profile");
        EXPECT_GE(stamp, 4242u);
        EXPECT_GT(stamp, lastStamp);
        lastStamp = stamp;
        EXPECT_EQ(m_store.m_nApplyIndex, c.applyIndex);
        ASSERT_EQ(m_store.m_vtProfileList.size(), c.entries.size());
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // After the commit, the store's list matches Profile.ini: dwIndex runs 1, 2, 3 in row
            // order, and only the row at applyIndex has bApply.
            EXPECT_EQ(m_store.m_vtProfileList[i].dwIndex, i + 1);
            EXPECT_EQ(m_store.m_vtProfileList[i].bApply, static_cast<int32_t>(i) == c.applyIndex);
        }
        // The files are exactly the listed ones.
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
            const std::wstring file = FileOf(name);
            // A file counts as listed when some entry ends in "@" plus its name. So a deleted
            // row's file must be gone, and every other file must still exist.
            const bool listed = std::any_of(c.entries.begin(), c.entries.end(),
                                            [&](const std::wstring& e) { return e.ends_with(L"@" + file); });
            EXPECT_EQ(platform::PathExists(User(file + L".ini")), listed) << text::EncodeUtf8(file);
        }
    }
}

TEST_F(ProfileCommitTest, RenamedRowsAreWrittenIntoTheirOwnFiles) {
    Load();
    // A rename changes the row's Display in Profile.ini and the Name inside its own file. A's file
    // keeps "A".
    m_items[1].tszName = L"Bee";
    Commit();
    EXPECT_EQ(IndexEntries(),
              (std::vector<std::wstring>{L"A@Profile-1", L"Bee@Profile-2", L"C@Profile-3", L"D@Profile-4"}));
    EXPECT_EQ(NameInFile(L"Profile-2"), L"Bee");
    EXPECT_EQ(NameInFile(L"Profile-1"), L"A");
}

TEST_F(ProfileCommitTest, ItemsFindTheirProfileByNumberWhenAFileWasMissing) {
    Load(/*withoutB=*/true);
    ASSERT_EQ(m_items.size(), 3u);  // A, C, D with the numbers 1, 3, 4
    // Because B's file is missing, item positions and profile numbers differ. This rename must
    // reach Profile-3, the file numbered 3, not the store's second file. The URL check at the end
    // confirms that store row 1 holds C's content.
    m_items[1].tszName = L"See";    // the row of C
    m_items[2].tszName = L"Dee";
    Commit();
    EXPECT_EQ(IndexEntries(), (std::vector<std::wstring>{L"A@Profile-1", L"See@Profile-3", L"Dee@Profile-4"}));
    EXPECT_EQ(NameInFile(L"Profile-3"), L"See");
    EXPECT_EQ(NameInFile(L"Profile-4"), L"Dee");
    EXPECT_EQ(Index().GetString(L"Profile", L"Apply"), L"2");
    EXPECT_EQ(m_store.m_vtProfileList[1].stKey[0].tszURL, L"https://C");
}

TEST_F(ProfileCommitTest, AddedProfilesGetNewFilesThatLaunchTheDefaultApplication) {
    Load();
    // NextAddedProfileName sees no "Profile N" among A to D, so the first item gets "Profile 1".
    // The second sees that first item and gets "Profile 2".
    m_items.push_back(PROFILE_MANAGEMENT_ITEM{NextAddedProfileName(m_items), L"", false, kAddedProfileItem});
    m_items.push_back(PROFILE_MANAGEMENT_ITEM{NextAddedProfileName(m_items), L"", false, kAddedProfileItem});
    // nSelected is returned as passed, even though it is beyond the four original rows.
    const ProfileCommitResult result = Commit(5);
    EXPECT_EQ(result.nSelected, 5);

    // Both made in the same millisecond: the second name waited 50 ms.
    const std::vector<std::wstring> entries = IndexEntries();
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[4], L"Profile 1@Profile-20261213030405006");
    // The first added file takes the clock's name ending in 006. The second finds that file
    // already on disk, waits 50 ms, and gets 006 + 50 = 056.
    EXPECT_EQ(entries[5], L"Profile 2@Profile-20261213030405056");
    const PROFILE_RECORD& added = m_store.m_vtProfileList[5];
    EXPECT_EQ(NameInFile(added.tszIni), L"Profile 2");
    for (const KEY_ASSIGNMENT& key : added.stKey) {
        // Every key of an added profile launches the executable passed to the commit, under the
        // fixed application name.
        EXPECT_EQ(key.nKeyType, KEYTYPE_LAUNCHAPP);
        EXPECT_EQ(key.tszName, L"Tavik Tapforge");
        EXPECT_EQ(key.tszPath, L"C:\\Tapforge.exe");
    }
}

TEST_F(ProfileCommitTest, ImportsAreCopiedWithoutOverwritingAndRenamedInTheirFile) {
    Load();
    PROFILE_RECORD outside;
    outside.tszName = L"From a friend";
    outside.stKey[2].tszURL = L"https://friend";
    const std::wstring offered = m_base / L"friend.ini";
    ASSERT_TRUE(SaveProfileIniTo(outside, offered));

    std::wstring name;
    CIniFile checked;
    // The offered file is made read-only first. The check at the end shows that the copy in the
    // user folder does not inherit that attribute.
    ASSERT_TRUE(platform::SetReadOnly(offered));
    ASSERT_EQ(CheckImportFile(offered, &name, &checked), ImportRefusal::None);
    EXPECT_EQ(name, L"From a friend");
    // What was checked is imported, not what the file holds by the time it is copied.
    platform::SetFileAttributesNormal(offered);
    WriteBytes(offered, "[Profile]\r\nName=changed after the check\r\n");
    // A file already has the name the clock gives first: the import waits for a free one.
    WriteBytes(User(L"Profile-20261213030405006.ini"), "taken");
    PROFILE_MANAGEMENT_ITEM item;
    // ImportProfileFile writes the CIniFile filled in by CheckImportFile, not what is on disk now.
    // This is why the edit made after the check never reaches the copy.
    ASSERT_TRUE(ImportProfileFile(m_store, checked, name, &item, m_clock));
    EXPECT_EQ(item.tszIni, L"Profile-20261213030405056");
    // The file that already held the first clock name keeps its bytes: the import took the name
    // after one 50 ms wait instead.
    EXPECT_EQ(ReadBytes(User(L"Profile-20261213030405006.ini")), "taken");
    EXPECT_FALSE(platform::IsReadOnly(User(item.tszIni + L".ini"))) << "the import can be renamed and deleted";

    // The imported row's new name is written into its file only by the commit.
    item.tszName = L"Friend";
    m_items.push_back(item);
    Commit();
    EXPECT_EQ(IndexEntries().back(), L"Friend@Profile-20261213030405056");
    EXPECT_EQ(NameInFile(item.tszIni), L"Friend");
    EXPECT_EQ(m_store.m_vtProfileList.back().stKey[2].tszURL, L"https://friend");
}

TEST_F(ProfileCommitTest, AnUncommittedImportIsRemoved) {
    Load();
    PROFILE_RECORD outside;
    outside.tszName = L"Friend";
    ASSERT_TRUE(SaveProfileIniTo(outside, m_base / L"friend.ini"));
    PROFILE_MANAGEMENT_ITEM item;
    CIniFile checked;
    ASSERT_EQ(CheckImportFile(m_base / L"friend.ini", nullptr, &checked), ImportRefusal::None);
    ASSERT_TRUE(ImportProfileFile(m_store, checked, L"Friend", &item, m_clock));
    m_items.push_back(item);
    ASSERT_TRUE(platform::PathExists(User(item.tszIni + L".ini")));
    // DiscardProfileItems deletes the file copied by an import that was never committed. It leaves
    // the existing profile files in place.
    DiscardProfileItems(m_store, m_items);
    EXPECT_FALSE(platform::PathExists(User(item.tszIni + L".ini")));
    EXPECT_TRUE(platform::PathExists(User(L"Profile-1.ini")));
}

TEST_F(ProfileCommitTest, ExportWritesTheClickedItemsOwnProfile) {
    Load();
    m_items.insert(m_items.begin(), Take(m_items, 3));  // D moved first in the open window
    const std::wstring target = m_base / L"export.ini";
    // After D is moved first, item 0 is D's row, while the store's first profile is still A. The
    // export has to find the profile through the item, and "D" in the result shows that it does.
    ASSERT_TRUE(ExportProfileItem(m_store, m_items[0], target, L"C:\\Tapforge.exe"));
    CIniFile exported;
    ASSERT_TRUE(exported.Load(target));
    EXPECT_EQ(exported.GetString(L"Profile", L"Name"), L"D");

    // An added item has no file yet. Exporting it writes a fresh profile whose keys launch the
    // given executable, and the result passes CheckIniFormat.
    const PROFILE_MANAGEMENT_ITEM added{L"Profile 5", L"", false, kAddedProfileItem};
    ASSERT_TRUE(ExportProfileItem(m_store, added, target, L"C:\\Tapforge.exe"));  // replaces the earlier export
    ASSERT_TRUE(exported.Load(target));
    EXPECT_EQ(exported.GetString(L"Profile", L"Name"), L"Profile 5");
    EXPECT_EQ(exported.GetString(L"m3_LaunchAPP", L"Path"), L"C:\\Tapforge.exe");
    EXPECT_TRUE(CheckIniFormat(target));
}

TEST_F(ProfileCommitTest, ImportRefusesFilesTheLoaderCannotTrust) {
    PROFILE_RECORD good;
    good.tszName = L"Good";
    const std::wstring goodPath = m_base / L"good.ini";
    ASSERT_TRUE(SaveProfileIniTo(good, goodPath));
    CIniFile base;
    ASSERT_TRUE(base.Load(goodPath));

    struct Case {
        const char* what;
        std::function<void(CIniFile&)> damage;
        ImportRefusal expected;
    };
    // Each case damages a copy of a known good file. A missing name, an unknown key type or a
    // missing Count gives WrongFormat; a Count or checksum that does not fit the stored data gives
    // Damaged.
    const Case cases[] = {
        {"good", [](CIniFile&) {}, ImportRefusal::None},
        {"no name", [](CIniFile& ini) { ini.SetString(L"Profile", L"Name", L""); }, ImportRefusal::WrongFormat},
        {"unknown key type", [](CIniFile& ini) { ini.SetString(L"m4", L"Apply", L"Other"); },
         ImportRefusal::WrongFormat},
        {"no macro count", [](CIniFile& ini) { ini.DeleteKey(L"m5_Macro", L"Count"); }, ImportRefusal::WrongFormat},
        {"count beyond a macro", [](CIniFile& ini) { ini.SetString(L"m2_Macro", L"Count", L"2000000000"); },
         ImportRefusal::Damaged},
        {"records that fail their checksum",
         [](CIniFile& ini) {
             ini.SetString(L"m1_Macro", L"Count", L"1");
             // Forty-eight zero digits are one 24-byte record of zeros, so Count 1 fits the
             // length. The trailing checksum digits do not match those bytes.
             ini.SetString(L"m1_Macro", L"Info", std::wstring(48, L'0') + L"01");
         },
         ImportRefusal::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CIniFile ini = base;
        c.damage(ini);
        const std::wstring path = m_base / L"offered.ini";
        ASSERT_TRUE(ini.Save(path, CIniFile::Encoding::Utf16LE));
        EXPECT_EQ(CheckImportFile(path, nullptr), c.expected);
    }
    EXPECT_TRUE(m_log.Contains(L"CheckIniFormat report format wrong !!"));

    EXPECT_EQ(CheckImportFile(m_base / L"missing.ini", nullptr), ImportRefusal::Unreadable);
    // One byte over kMaxProfileFileBytes is refused as TooLarge. A path that does not exist is
    // refused as Unreadable.
    WriteBytes(m_base / L"huge.ini", std::string(kMaxProfileFileBytes + 1, ' '));
    EXPECT_EQ(CheckImportFile(m_base / L"huge.ini", nullptr), ImportRefusal::TooLarge);
}

TEST(ProfileItemNames, AddedNamesAndExportNames) {
    auto items = [](std::initializer_list<const wchar_t*> names) {
        std::vector<PROFILE_MANAGEMENT_ITEM> list;
        for (const wchar_t* name : names) list.push_back(PROFILE_MANAGEMENT_ITEM{name, L"", false, 1});
        return list;
    };
    // The next name is one above the highest "Profile N" number. Only the exact prefix counts:
    // "profile 40", "Profile x9" and a bare "Profile" are ignored. Leading digits after the spaces
    // are read, so "Profile   12abc" counts as 12 and gives 13. At 2147483647 the number is not
    // raised, so that name is returned as it stands.
    EXPECT_EQ(NextAddedProfileName(items({L"Profile 2", L"Profile 7", L"Work"})), L"Profile 8");
    EXPECT_EQ(NextAddedProfileName(items({L"Work", L"Games"})), L"Profile 1");
    EXPECT_EQ(NextAddedProfileName(items({L"Profile", L"Profiles", L"Profile x9"})), L"Profile 1");
    EXPECT_EQ(NextAddedProfileName(items({L"Profile   12abc", L"profile 40"})), L"Profile 13");
    EXPECT_EQ(NextAddedProfileName(items({L"Profile 2147483647"})), L"Profile 2147483647");

    EXPECT_EQ(ExportFileNameFor(L"a\\b/c:d*e?f\"g<h>i|j"), L"abcdefghij");
    EXPECT_EQ(ExportFileNameFor(L"\u65E5\u672C Games"), L"\u65E5\u672C Games");
}

}  // namespace
