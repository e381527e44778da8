/*
 * Exercises how CProfileStore reads and writes profile files and Profile.ini in a scratch folder.
 * One group saves a sample profile that uses every field, checks its section layout and packed
 * macro text, and loads it back field by field. Others load hand-edited single-byte files, damaged
 * macros, and index lists with missing files or a damaged count. Further tests refuse to save over
 * a file that was not read whole, refill an empty list from the global folder, rewrite
 * Profile.ini, and choose free file names. The fixture points the store's ini folder at the user
 * subfolder; the naming test drives CreateProfileIniName with its own clock that records each
 * sleep.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "core/profile/KeyRecord.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::LogCapture;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// The UTF-16LE byte-order mark. Utf16Text expects every file the store writes to start with it.
const std::string kBom("\xFF\xFE", 2);

std::wstring Utf16Text(const std::wstring& path) {
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 2), kBom) << text::EncodeUtf8(path);
    // The size check keeps substr(2) from throwing on a file shorter than the mark. Such a file
    // decodes as empty after the failed expectation.
    return text::DecodeUtf16LE(bytes.size() > 2 ? bytes.substr(2) : std::string());
}

// The section names of an INI text, in order.
std::vector<std::wstring> SectionNames(const std::wstring& content) {
    std::vector<std::wstring> names;
    for (size_t at = content.find(L'['); at != std::wstring::npos; at = content.find(L'[', at + 1)) {
        // Only a '[' at the start of the text or right after a newline opens a section, so a
        // bracket inside a value is not taken for a section name.
        if (at == 0 || content[at - 1] == L'\n')
            names.push_back(content.substr(at + 1, content.find(L']', at) - at - 1));
    }
    return names;
}

KEY_RECORD Record(int32_t usage, int32_t virtualKey, int32_t delay, bool press, int32_t lParam) {
    KEY_RECORD record;
    record.nUsbKeyId = usage;
    record.nVirtualKey = virtualKey;
    record.nDelay = delay;
    // The time is derived from the delay, so the two fields differ and a swap would show. Example:
    // delay 120 gives 0xF0000078.
    record.dwTime = 0xF0000000u + static_cast<uint32_t>(delay);
    record.bPress = press;
    record.lParam = lParam;
    return record;
}

// A profile that uses every field: a macro, an application, a website key that also keeps a macro and an
// application, a key of unknown type, and an empty macro.
PROFILE_RECORD SampleProfile() {
    PROFILE_RECORD profile;
    profile.tszIni = L"Profile-20140305093007250";
    // The name mixes Latin and non-Latin characters, so saving and loading must keep it through
    // UTF-16. The URL below has an '=' inside its value.
    profile.tszName = L"Caf\u00E9 \u65E5\u672C";
    profile.stKey[0].nKeyType = KEYTYPE_MACRO;
    profile.stKey[0].vtKeyRecord = {Record(0xE4, 0xA3, 0, true, 0x011D0001),
                                    Record(0xD0, VK_LEFT_BUTTON, 120, false, 0)};
    profile.stKey[1].nKeyType = KEYTYPE_LAUNCHAPP;
    profile.stKey[1].tszPath = L"C:\\Program Files\\Tool\\tool.exe";
    profile.stKey[1].tszName = L"Tool";
    profile.stKey[2].nKeyType = KEYTYPE_LAUNCHWEBSITE;
    profile.stKey[2].tszURL = L"https://example.com/?q=a=b";
    profile.stKey[2].tszPath = L"C:\\kept.exe";
    profile.stKey[2].tszName = L"Kept";
    profile.stKey[2].vtKeyRecord = {Record(0x04, 0x41, 10, true, 0x001E0001)};
    profile.stKey[3].nKeyType = KEYTYPE_UNKNOWN;
    profile.stKey[4].nKeyType = KEYTYPE_MACRO;
    return profile;
}

class ProfileStoreTest : public ::testing::Test {
protected:
    ProfileStoreTest() : m_store(IniFolders{m_base / L"user", m_base / L"global", m_base / L"install"}) {
        platform::CreateFolderChain(m_store.Folders().user);
        m_store.m_tszIniDir = m_store.Folders().user;
    }
    std::wstring User(const std::wstring& name) const { return m_store.Folders().user + L"\\" + name; }

    ScratchFolder m_base;
    LogCapture m_log;
    CProfileStore m_store;
};

TEST_F(ProfileStoreTest, ASavedProfileHasTwentyOneSectionsWhateverItsKeyTypes) {
    PROFILE_RECORD profile = SampleProfile();
    ASSERT_TRUE(m_store.SaveProfileIni(profile));

    const std::wstring content = Utf16Text(User(profile.tszIni + L".ini"));
    std::vector<std::wstring> expected = {L"Profile"};
    for (int k = 1; k <= 5; ++k) {
        for (const wchar_t* form : {L"m%d", L"m%d_Macro", L"m%d_LaunchAPP", L"m%d_LaunchWebSite"}) {
            expected.push_back(text::Format(form, k));
        }
    }
    // Each of the five keys writes all four of its sections whatever its type, in a fixed order: 1
    // + 5 × 4 = 21.
    EXPECT_EQ(SectionNames(content), expected);

    CIniFile saved;
    ASSERT_TRUE(saved.Load(User(profile.tszIni + L".ini")));
    EXPECT_EQ(saved.GetString(L"m1", L"Apply"), L"Tapforge");
    EXPECT_EQ(saved.GetString(L"m1_Macro", L"Count"), L"2");
    // The 48 bytes are the sample's two 24-byte records. In the file they become 96 hex digits
    // plus two checksum digits, and the first 16 digits are the first record's usage and virtual
    // key, lowest byte first.
    EXPECT_EQ(saved.GetStruct(L"m1_Macro", L"Info", 48), PackKeyRecords(profile.stKey[0].vtKeyRecord));
    const size_t infoAt = content.find(L"Info=", content.find(L"[m1_Macro]")) + 5;
    EXPECT_EQ(content.find(L"\r\n", infoAt) - infoAt, 98u);  // 48 bytes and the checksum
    EXPECT_EQ(content.substr(infoAt, 16), L"E4000000A3000000");
    EXPECT_EQ(saved.GetString(L"m3", L"Apply"), L"LaunchWebSite");
    EXPECT_EQ(saved.GetString(L"m3_Macro", L"Count"), L"1");
    // A website key still keeps its application path and its macro: the sections of the other
    // types are written from the key's own fields, not emptied.
    EXPECT_EQ(saved.GetString(L"m3_LaunchAPP", L"Path"), L"C:\\kept.exe");
    EXPECT_EQ(saved.GetString(L"m4", L"Apply"), L"Unknown");
    EXPECT_EQ(saved.GetString(L"m5_Macro", L"Count"), L"0");
    // An empty macro is stored as Count 0 and an Info made only of checksum digits.
    EXPECT_EQ(saved.GetString(L"m5_Macro", L"Info"), L"00");
    EXPECT_TRUE(m_log.Contains(L"[Tapforge]unknown type @ SaveProfileIni -> m4 error: 3 - "));
}

TEST_F(ProfileStoreTest, SaveThenLoadGivesBackEveryField) {
    PROFILE_RECORD profile = SampleProfile();
    ASSERT_TRUE(m_store.SaveProfileIni(profile));
    m_store.m_nApplyIndex = -1;
    // With the profile number and the applied number both 7, the loaded row gets dwIndex 7, is
    // marked applied, and m_nApplyIndex becomes its position 0.
    m_store.LoadProfileFromIni(User(profile.tszIni + L".ini"), 7, 7, profile.tszIni);

    ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
    profile.dwIndex = 7;
    profile.bApply = true;
    for (KEY_ASSIGNMENT& key : profile.stKey) {
        // The key texts are rebuilt on load rather than read from the file. So the expected
        // profile gets them rebuilt too before the whole-record comparison.
        for (KEY_RECORD& record : key.vtKeyRecord) BuildKeyTexts(record);  // rebuilt, not stored
    }
    EXPECT_EQ(m_store.m_vtProfileList[0], profile);
    EXPECT_EQ(m_store.m_vtProfileList[0].stKey[0].vtKeyRecord[1].szKeyAction, L"L Button Up");
    EXPECT_EQ(m_store.m_nApplyIndex, 0);
}

TEST_F(ProfileStoreTest, AHandEditedAnsiFileLoadsAndIsSavedBackAsUtf16) {
    // The file has no byte-order mark, and é is the single byte 0xE9. Type names match without
    // regard to case: "launchapp" and "TAPFORGE" load, while "Macro" is not a stored type name and
    // loads as unknown. Section names are matched the same way, so [m1_LaunchApp] is still read.
    WriteBytes(User(L"Profile-8.ini"),
               "[Profile]\r\nName=Caf\xE9\r\n"
               "[m1]\r\nApply=launchapp\r\n[m1_LaunchApp]\r\nPath=C:\\caf\xE9.exe\r\nName=Caf\xE9\r\n"
               "[m2]\r\nApply=Macro\r\n"
               "[m3]\r\nApply=TAPFORGE\r\n");
    // With the numbers 1 and 0 the row is not marked applied. The test checks this through bApply
    // below.
    m_store.LoadProfileFromIni(User(L"Profile-8.ini"), 1, 0, L"Profile-8");

    ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
    const PROFILE_RECORD& loaded = m_store.m_vtProfileList[0];
    EXPECT_EQ(loaded.tszName, L"Caf\u00E9");
    EXPECT_EQ(loaded.stKey[0].nKeyType, KEYTYPE_LAUNCHAPP);
    EXPECT_EQ(loaded.stKey[0].tszPath, L"C:\\caf\u00E9.exe");
    EXPECT_EQ(loaded.stKey[1].nKeyType, KEYTYPE_UNKNOWN);
    EXPECT_EQ(loaded.stKey[2].nKeyType, KEYTYPE_MACRO);
    EXPECT_EQ(loaded.stKey[3].nKeyType, KEYTYPE_UNKNOWN);  // no section at all
    EXPECT_FALSE(loaded.bApply);
    EXPECT_TRUE(m_log.Contains(L"[Tapforge][Notify]unknown type (tszSec) @ LoadProfileFromIni -> m2\r\n"));
    EXPECT_TRUE(m_log.Contains(L"[Tapforge][Notify]unknown type (tszReturn) @ LoadProfileFromIni -> Macro\r\n"));

    // Saving writes the types back with their stored spelling and the text as UTF-16 with the
    // mark.
    ASSERT_TRUE(m_store.SaveProfileIni(loaded));
    const std::wstring content = Utf16Text(User(L"Profile-8.ini"));
    EXPECT_NE(content.find(L"[m1]\r\nApply=LaunchAPP\r\n"), std::wstring::npos);
    EXPECT_NE(content.find(L"[m2]\r\nApply=Unknown\r\n"), std::wstring::npos);
    EXPECT_NE(content.find(L"Path=C:\\caf\u00E9.exe"), std::wstring::npos);
}

TEST_F(ProfileStoreTest, UnusableStoredMacrosLoadEmptyWithALogLine) {
    CIniFile valid;
    const std::vector<KEY_RECORD> two = SampleProfile().stKey[0].vtKeyRecord;
    valid.SetStruct(L"x", L"Info", PackKeyRecords(two));
    const std::wstring twoRecords = valid.GetString(L"x", L"Info");  // 98 digits, cut to 259 is not hit
    std::wstring badChecksum = twoRecords;
    // Flipping the last digit between '0' and '1' breaks only the checksum; the length stays a
    // valid 98 digits.
    badChecksum.back() = badChecksum.back() == L'0' ? L'1' : L'0';

    struct Case {
        std::wstring count;
        std::wstring info;
        size_t records;
        const wchar_t* logged;  // null: nothing logged
    };
    // Count must match what Info holds. Count 3 with two records gives the length error. Count 0
    // with text that is not hex loads empty without a log line. Counts of 257, -1 and one beyond
    // int32 give the range message.
    const Case cases[] = {
        {L"2", twoRecords, 2, nullptr},
        {L"0", L"not even hex", 0, nullptr},
        {L"3", twoRecords, 0,
         L"Info has the wrong length or checksum, macro loaded empty @ LoadProfileFromIni -> m1_Macro"},
        {L"2", badChecksum, 0, L"Info has the wrong length or checksum"},
        {L"2", L"", 0, L"Info has the wrong length or checksum"},
        {L"257", twoRecords, 0, L"record count out of range, macro loaded empty @ LoadProfileFromIni -> m1_Macro"},
        {L"-1", L"00", 0, L"record count out of range"},
        {L"99999999999", L"00", 0, L"record count out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::EncodeUtf8(c.count + L" / " + c.info.substr(0, 10)));
        LogCapture log;
        WriteBytes(User(L"P.ini"), kBom + text::EncodeUtf16LE(L"[m1]\r\nApply=Tapforge\r\n[m1_Macro]\r\nCount=" +
                                                              c.count + L"\r\nInfo=" + c.info + L"\r\n"));
        // Each load adds a row, so the list is cleared to keep every case's size check at exactly
        // one.
        m_store.m_vtProfileList.clear();
        m_store.LoadProfileFromIni(User(L"P.ini"), 1, 1, L"P");
        ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
        EXPECT_EQ(m_store.m_vtProfileList[0].stKey[0].vtKeyRecord.size(), c.records);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << text::EncodeUtf8(log.Text());
        } else {
            EXPECT_FALSE(log.Contains(L"macro loaded empty"));
        }
    }
}

// Profile.ini lists three numbers but file 2 is missing. The two loaded rows keep the numbers 1
// and 3, and Apply=3 marks the second row, so m_nApplyIndex is 1, its position, not 2.
TEST_F(ProfileStoreTest, AListWithMissingFilesKeepsTheNumbersOfProfileIni) {
    PROFILE_RECORD one = SampleProfile(), three = SampleProfile();
    one.tszIni = L"Profile-1";
    three.tszIni = L"Profile-3";
    ASSERT_TRUE(m_store.SaveProfileIni(one));
    ASSERT_TRUE(m_store.SaveProfileIni(three));
    WriteBytes(User(L"Profile.ini"),
               "[Profile]\r\nCount=3\r\nApply=3\r\n1_Name=Profile-1\r\n2_Name=Profile-2\r\n3_Name=Profile-3\r\n");

    // With true, the copy step is skipped and logged as such, and no UserIniPath.ini is written to
    // the global folder.
    m_store.LoadProfileListFromIni(true);

    ASSERT_EQ(m_store.m_vtProfileList.size(), 2u);
    EXPECT_EQ(m_store.m_vtProfileList[0].dwIndex, 1u);
    EXPECT_EQ(m_store.m_vtProfileList[1].dwIndex, 3u);
    EXPECT_EQ(m_store.m_vtProfileList[1].tszIni, L"Profile-3");
    EXPECT_FALSE(m_store.m_vtProfileList[0].bApply);
    EXPECT_TRUE(m_store.m_vtProfileList[1].bApply);
    EXPECT_EQ(m_store.m_nApplyIndex, 1);
    EXPECT_TRUE(
        m_log.Contains(L"[Tapforge][Notify]LoadProfileListFromIni -> g_bApply, skip checkandcopy ini step\r\n"));
    EXPECT_TRUE(
        m_log.Contains(L"[Tapforge][Notify]file not exist @ LoadProfileListFromIni -> " + User(L"Profile-2.ini")));
    EXPECT_TRUE(m_log.Contains(L"[Tapforge][Notify]LoadProfileList -> nCount != nProfileCount\r\n"));
    EXPECT_FALSE(platform::PathExists(m_store.Folders().global + L"\\UserIniPath.ini"));  // no refresh in /apply
}

TEST_F(ProfileStoreTest, AnAppliedProfileWhoseFileIsMissingMarksNothing) {
    PROFILE_RECORD one = SampleProfile();
    one.tszIni = L"Profile-1";
    ASSERT_TRUE(m_store.SaveProfileIni(one));
    WriteBytes(User(L"Profile.ini"), "[Profile]\r\nCount=2\r\nApply=2\r\n1_Name=Profile-1\r\n2_Name=Profile-2\r\n");
    // The applied file is missing, so no row is marked applied. The stale index 4 must not survive
    // either; the load sets it to 0.
    m_store.m_nApplyIndex = 4;  // left from an earlier, longer list

    m_store.LoadProfileListFromIni(true);

    ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
    EXPECT_FALSE(m_store.m_vtProfileList[0].bApply);
    EXPECT_EQ(m_store.m_nApplyIndex, 0);
}

TEST_F(ProfileStoreTest, ADamagedCountCostsOnlyTheEntriesPresent) {
    PROFILE_RECORD one = SampleProfile();
    one.tszIni = L"Profile-1";
    ASSERT_TRUE(m_store.SaveProfileIni(one));
    // Count claims 2147483647 entries but only one numbered key exists. The load still ends with
    // that one row and logs the count mismatch.
    WriteBytes(User(L"Profile.ini"), "[Profile]\r\nCount=2147483647\r\nApply=1\r\n1_Name=Profile-1\r\n");

    m_store.LoadProfileListFromIni(true);  // would test two billion file names one by one

    ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
    EXPECT_TRUE(m_log.Contains(L"LoadProfileList -> nCount != nProfileCount"));
}

TEST_F(ProfileStoreTest, ADamagedProfileShowsWhatItCouldReadAndIsNeverSavedOver) {
    PROFILE_RECORD good = SampleProfile();
    good.tszIni = L"Profile-1";
    ASSERT_TRUE(m_store.SaveProfileIni(good));
    // Key 2's macro claims more records than a macro holds; the rest of the file is sound.
    CIniFile damaged;
    ASSERT_TRUE(damaged.Load(User(L"Profile-1.ini")));
    // 99999999 is out of range for a macro, so key 2's macro loads empty while the rest of the
    // file loads normally.
    damaged.SetString(L"m2_Macro", L"Count", L"99999999");
    ASSERT_TRUE(damaged.Save(User(L"Profile-1.ini"), CIniFile::Encoding::Utf16LE));
    WriteBytes(User(L"Profile.ini"), "[Profile]\r\nCount=2\r\nApply=1\r\n1_Name=Profile-1\r\n2_Name=Profile-2\r\n");
    PROFILE_RECORD second = SampleProfile();
    second.tszIni = L"Profile-2";
    ASSERT_TRUE(m_store.SaveProfileIni(second));
    // The bytes are kept so the refused save can be shown to leave the file unchanged.
    const std::string before = ReadBytes(User(L"Profile-1.ini"));

    m_store.LoadProfileListFromIni(true);

    ASSERT_EQ(m_store.m_vtProfileList.size(), 2u);
    const PROFILE_RECORD& shown = m_store.m_vtProfileList[0];
    EXPECT_EQ(shown.tszName, good.tszName);
    EXPECT_EQ(shown.stKey[0].vtKeyRecord.size(), 2u);
    EXPECT_EQ(shown.stKey[1].tszPath, good.stKey[1].tszPath);
    // The file name lookup ignores case: "PROFILE-1" finds Profile-1, which lost content.
    // Profile-2 loaded in full.
    EXPECT_FALSE(m_store.WasReadWhole(L"PROFILE-1"));
    EXPECT_TRUE(m_store.WasReadWhole(L"Profile-2"));
    EXPECT_TRUE(m_log.Contains(L"content lost at loading, the file will not be saved over @ LoadProfileFromIni -> " +
                               User(L"Profile-1.ini")));

    // Saving what was shown would replace the damaged macro by an empty one: refused, the file as it was.
    EXPECT_FALSE(m_store.SaveProfileIni(shown));
    EXPECT_EQ(ReadBytes(User(L"Profile-1.ini")), before);
    EXPECT_TRUE(m_log.Contains(L"the file was not read whole, nothing written over it @ SaveProfileIni -> " +
                               User(L"Profile-1.ini")));
    // The refusal applies only to the damaged file; the whole second profile saves.
    EXPECT_TRUE(m_store.SaveProfileIni(m_store.m_vtProfileList[1]));

    // A name that is not a profile file name is never written through.
    PROFILE_RECORD outside = SampleProfile();
    outside.tszIni = L"..\\outside";
    // A name with a path separator or ".." is refused before anything is written, so no file
    // appears outside the ini folder.
    EXPECT_FALSE(m_store.SaveProfileIni(outside));
    EXPECT_FALSE(platform::PathExists(m_base / L"outside.ini"));
}

TEST_F(ProfileStoreTest, AnEmptyListRefreshesTheFolderOnceEvenForApply) {
    const std::wstring global = m_store.Folders().global;
    // The user folder has no Profile.ini. The load logs the copy message and reads the profile
    // listed in the global folder even with true, the argument that otherwise skips the copy step.
    WriteBytes(global + L"\\Profile.ini", "[Profile]\r\nCount=1\r\nApply=1\r\n1_Name=Profile-7\r\nTimestamp=5\r\n");
    WriteBytes(global + L"\\Profile-7.ini", "[Profile]\r\nName=From the machine\r\n");

    m_store.LoadProfileListFromIni(true);

    ASSERT_EQ(m_store.m_vtProfileList.size(), 1u);
    EXPECT_EQ(m_store.m_vtProfileList[0].tszName, L"From the machine");
    EXPECT_TRUE(m_log.Contains(L"LoadProfileListFromIni -> profile count is 0, copy file !"));
}

TEST_F(ProfileStoreTest, AFailedSaveIsLoggedAndReported) {
    m_store.m_tszIniDir = m_base / L"no such folder";
    // The ini folder does not exist, so the save returns false. The log line carries the full path
    // of the file it tried to create and an error text.
    EXPECT_FALSE(m_store.SaveProfileIni(SampleProfile()));
    EXPECT_TRUE(m_log.Contains(L"[Tapforge]CreateFile failed @ SaveProfileIni -> " + m_store.m_tszIniDir +
                               L"\\Profile-20140305093007250.ini error: "));
}

TEST_F(ProfileStoreTest, ProfileIniIsRewrittenInItsKeyOrder) {
    // The old Profile keys here include a stale 9_Name, ApplyNeedListen and an old Timestamp, and
    // [Other] must survive the rewrite.
    WriteBytes(User(L"Profile.ini"),
               "[Profile]\r\nCount=9\r\nApply=4\r\n9_Name=stale\r\nApplyNeedListen=1\r\nTimestamp=1\r\n"
               "[Other]\r\nKept=yes\r\n");
    // Called without the need-listen argument, so no ApplyNeedListen is written. The stamp
    // 3000000000 is above the int32 range and is written as an unsigned value.
    ASSERT_TRUE(RewriteProfileIndex(m_store.Folders().user, {{L"Profile-A", L"First"}, {L"Profile-B", L"\u65E5\u672C"}},
                                    2, 3000000000u));
    // The other sections come first. Profile is written last, in the order Count, Apply, the Name
    // and Display pair of each number, then Timestamp. None of the old Profile keys survive.
    EXPECT_EQ(Utf16Text(User(L"Profile.ini")),
              L"[Other]\r\nKept=yes\r\n\r\n[Profile]\r\nCount=2\r\nApply=2\r\n1_Name=Profile-A\r\n1_Display=First\r\n"
              L"2_Name=Profile-B\r\n2_Display=\u65E5\u672C\r\nTimestamp=3000000000\r\n");
}

TEST(ProfileIniName, WaitsFiftyMillisecondsWhileTheNameIsTaken) {
    ScratchFolder folder;
    LogCapture log;
    platform::LocalTime now{2014, 3, 5, 9, 30, 7, 250};
    std::vector<uint32_t> sleeps;
    ProfileNameClock clock{[&now] { return now; },
                           [&now, &sleeps](uint32_t ms) {
                               sleeps.push_back(ms);
                               now.milliseconds += static_cast<int>(ms);
                           }};

    // The name is made from the clock's fields with the milliseconds last. The first call finds no
    // such file and returns without sleeping.
    const std::wstring first = CreateProfileIniName(folder.Path(), L"InstallHandler", clock);
    EXPECT_EQ(first, L"Profile-20140305093007250");
    EXPECT_TRUE(sleeps.empty());
    WriteBytes(folder / (first + L".ini"), "");

    const std::wstring second = CreateProfileIniName(folder.Path(), L"InstallHandler", clock);  // same millisecond
    // The file from the first call now exists, so the same millisecond is taken. One 50 ms sleep
    // moves 250 to 300, and both the taken path and the free one are logged under the caller name
    // given.
    EXPECT_EQ(second, L"Profile-20140305093007300");
    EXPECT_EQ(sleeps, std::vector<uint32_t>{50});
    EXPECT_TRUE(log.Contains(L"[Tapforge][Notify]file already exist! sleep then retry @ InstallHandler -> " +
                             (folder / (first + L".ini"))));
    EXPECT_TRUE(
        log.Contains(L"[Tapforge][Notify]check not exist ! @ InstallHandler -> " + (folder / (second + L".ini"))));
}

}  // namespace
