/*
 * Tests how the change stamps of the profile and website INI sets are read, advanced and compared,
 * and how CopyIniFiles refreshes the user's INI folder from the global and installed copies.
 * Stamps are unsigned 64-bit numbers, so values above 2147483647 still order correctly.
 * CopyIniFilesTest writes both sets into each folder, each marked with its origin. It runs
 * CopyIniFiles and then reads the From key and the data files' bytes to see which copy won. The
 * last tests cover the named event used around the copy and the access entries built for the
 * machine-wide folders.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/profile/IniSync.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::LogCapture;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

TEST(ChangeStamp, IsReadAsAnUnsignedSixtyFourBitNumber) {
    ScratchFolder folder;
    struct Case {
        const char* value;
        uint64_t stamp;
    };
    // A value above UINT64_MAX saturates at UINT64_MAX, while an empty, non-numeric or negative
    // value reads as 0.
    const Case cases[] = {
        {"5000", 5000},
        {"3000000000", 3000000000u},      // written after 35 days of uptime
        {"90000000000", 90000000000ull},  // grown past the tick count's range by later changes
        {"18446744073709551615", UINT64_MAX},
        {"99999999999999999999", UINT64_MAX},
        {"", 0},
        {"abc", 0},
        {"-5", 0},
    };
    for (const Case& c : cases) {
        // The section is written as [profile] and read as Profile, so the lookup must ignore case.
        WriteBytes(folder / L"Profile.ini", std::string("[profile]\r\ntimestamp=") + c.value + "\r\n");
        EXPECT_EQ(ReadChangeStamp(folder / L"Profile.ini", L"Profile"), c.stamp) << c.value;
    }
    // A missing file reads as stamp 0, the same as an unreadable value.
    EXPECT_EQ(ReadChangeStamp(folder / L"missing.ini", L"Profile"), 0u);
    EXPECT_EQ(FormatChangeStamp(90000000000ull), L"90000000000");
}

// A change after a reboot (a small tick count) or after the tick count wrapped still stamps its set newer
// than it was.
TEST(ChangeStamp, ALaterChangeIsNeverStampedOlder) {
    struct Case {
        const char* label;
        uint64_t current;
        uint32_t tick;
        uint64_t next;
    };
    // The rows follow one rule: take the tick count if it is above the current stamp, else the
    // current stamp plus one. So 5000 with tick 60000 gives 60000, and 90000000 with tick 60000
    // gives 90000001. At UINT64_MAX the stamp stays put instead of wrapping to 0.
    const Case cases[] = {
        {"the tick count is ahead", 5000, 60000, 60000},
        {"after a reboot", 90000000, 60000, 90000001},
        {"after the wrap", 4294967290u, 3, 4294967291u},
        {"equal", 700, 700, 701},
        {"nothing stamped yet", 0, 12, 12},
        {"at the top", UINT64_MAX, 5, UINT64_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(NextChangeStamp(c.current, c.tick), c.next) << c.label;

    CIniFile index;
    // The stamp is written under WebSite and read back under Website, so sections match regardless
    // of case. StampChange stores the next stamp after 90000000 for tick 60000.
    index.SetString(L"WebSite", L"Timestamp", L"90000000");
    StampChange(index, L"Website", 60000);
    EXPECT_EQ(index.GetString(L"Website", L"Timestamp"), L"90000001");
}

// Each folder holds both file sets marked with where they came from; the user's folder also has a file of
// each set that no other folder has, which must go when the set is replaced.
class CopyIniFilesTest : public ::testing::Test {
protected:
    CopyIniFilesTest() : m_folders{m_base / L"user", m_base / L"global", m_base / L"install"} {
        for (const std::wstring* folder : {&m_folders.user, &m_folders.global, &m_folders.install}) {
            platform::CreateFolderChain(*folder);
        }
        // The installed folder always holds both sets, each with stamp 1, as the last fallback.
        WriteSets(m_folders.install, "install", "1");
    }

    // stamp: nothing writes no index file (the set is absent), else the index file with that stamp.
    static void WriteSets(const std::wstring& folder, const std::string& origin, std::optional<std::string> stamp) {
        if (!stamp) return;
        // Each set is an index file, holding the stamp and a From key naming its origin, plus one
        // data file whose bytes are that same origin.
        WriteBytes(folder + L"\\Profile.ini", "[Profile]\r\nTimestamp=" + *stamp + "\r\nFrom=" + origin + "\r\n");
        WriteBytes(folder + L"\\Profile-1.ini", origin);
        WriteBytes(folder + L"\\favicon.ini", "[WebSite]\r\nTimestamp=" + *stamp + "\r\nFrom=" + origin + "\r\n");
        WriteBytes(folder + L"\\favicon1.ico", origin);
    }

    std::string Origin(const wchar_t* indexFile) const {
        CIniFile ini;
        // A missing index file reads as none. Profile.ini is read under Profile and any other
        // index under Website.
        if (!ini.Load(m_folders.user + L"\\" + indexFile)) return "none";
        return text::EncodeUtf8(
            ini.GetString(text::EqualsIgnoreCase(indexFile, L"Profile.ini") ? L"Profile" : L"Website", L"From"));
    }

    ScratchFolder m_base;
    IniFolders m_folders;
};

TEST_F(CopyIniFilesTest, TheNewerCopyWinsAndOnlyIconsFallBackToTheInstalledCopy) {
    struct Case {
        std::optional<std::string> localStamp, globalStamp;
        const char* profilesFrom;
        const char* iconsFrom;
        const wchar_t* profileLog;
        const wchar_t* iconLog;
    };
    const std::optional<std::string> none;
    // Profiles fall back to the installed copy only when neither the user nor the global folder
    // has one. With a user copy and no global one, profiles stay the user's while icons still come
    // from the installed folder.
    const Case cases[] = {
        {none, none, "install", "install", L"local/global both not exist !!", L"local/global both not exist !! - web"},
        {none, "9000", "global", "global", L"local not exist, global exist, copy!",
         L"local not exist, global exist, copy! - web \r\n"},
        {"5000", none, "user", "install", L"!!! global not exist, but local exist !!!",
         L"!!! global not exist, but local exist !!! - web"},
        {"5000", "9000", "global", "global", L"nLocal < nGlobal, copy!", L"nLocal < nGlobal, copy! - web"},
        {"9000", "5000", "user", "user", L"nLocal >= nGlobal, do nothing!", L"nLocal >= nGlobal, do nothing! - web"},
        {"9000", "9000", "user", "user", L"nLocal >= nGlobal, do nothing!", L"nLocal >= nGlobal, do nothing! - web"},
        // Both stamps past 2147483647: read as signed numbers they would be equal and nothing would move.
        {"3000000000", "3000000500", "global", "global", L"nLocal < nGlobal, copy!", L"nLocal < nGlobal, copy! - web"},
        {"3000000500", "3000000000", "user", "user", L"nLocal >= nGlobal, do nothing!",
         L"nLocal >= nGlobal, do nothing! - web"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localStamp.value_or("-") + " / " + c.globalStamp.value_or("-"));
        // Both folders are emptied before each row so files from an earlier row cannot decide the
        // outcome; the installed folder keeps its sets.
        for (const std::wstring* folder : {&m_folders.user, &m_folders.global}) RemoveFiles(*folder, L"*.*", false);
        WriteSets(m_folders.user, "user", c.localStamp);
        WriteSets(m_folders.global, "global", c.globalStamp);
        // These files exist only in the user's folder, so they survive only when the user's copy
        // of their set wins.
        WriteBytes(m_folders.user + L"\\profile-only-here.ini", "user");
        WriteBytes(m_folders.user + L"\\favicon-only-here.ico", "user");
        LogCapture log;

        CopyIniFiles(m_folders.user, m_folders);

        EXPECT_EQ(Origin(L"Profile.ini"), c.profilesFrom);
        EXPECT_EQ(ReadBytes(m_folders.user + L"\\Profile-1.ini"), c.profilesFrom);
        EXPECT_EQ(platform::PathExists(m_folders.user + L"\\profile-only-here.ini"),
                  std::string(c.profilesFrom) == "user");
        EXPECT_EQ(Origin(L"favicon.ini"), c.iconsFrom);
        EXPECT_EQ(ReadBytes(m_folders.user + L"\\favicon1.ico"), c.iconsFrom);
        EXPECT_EQ(platform::PathExists(m_folders.user + L"\\favicon-only-here.ico"),
                  std::string(c.iconsFrom) == "user");
        // Each decision is logged under CopyIniFiles, with the icon messages carrying a "- web"
        // suffix; one of them also ends in a space and CRLF.
        EXPECT_TRUE(log.Contains(std::wstring(L"[Tapforge][Notify]CopyIniFiles -> ") + c.profileLog))
            << text::EncodeUtf8(log.Text());
        EXPECT_TRUE(log.Contains(std::wstring(L"[Tapforge][Notify]CopyIniFiles -> ") + c.iconLog));
    }
}

TEST_F(CopyIniFilesTest, WritesTheUserFolderIntoUserIniPathAsUtf16) {
    // The folder name mixes Latin and CJK characters, which only survive because UserIniPath.ini
    // is written as UTF-16LE with a mark.
    m_folders.user = m_base / L"J\u00FCrgen \u65E5\u672C";
    // What another user left under the name (here more than the INI engine reads) is replaced, not parsed.
    WriteBytes(m_folders.global + L"\\UserIniPath.ini", "[Ini]\r\nPath=elsewhere\r\n" + std::string(5 << 20, ';'));
    // The 5 << 20, that is 5242880, bytes of semicolons in the old file must not stop the rewrite.
    CopyIniFiles(m_folders.user, m_folders);

    // CopyIniFiles sets g_tszUserPathIni to UserIniPath.ini in the global folder.
    EXPECT_EQ(g_tszUserPathIni, m_folders.global + L"\\UserIniPath.ini");
    EXPECT_EQ(ReadBytes(g_tszUserPathIni),
              "\xFF\xFE" + text::EncodeUtf16LE(L"[Ini]\r\nPath=" + m_folders.user + L"\r\n"));
}

TEST_F(CopyIniFilesTest, WithoutTheProgramsPathSeedingStopsTheRefresh) {
    // With no install folder, CopyIniFiles logs a failed GetModuleFileName and stops before the
    // icon set, so no "- web" line appears.
    m_folders.install.clear();
    LogCapture log;
    CopyIniFiles(m_folders.user, m_folders);
    EXPECT_TRUE(log.Contains(L"[Tapforge]CopyIniFiles -> GetModuleFileName failed error: "));
    EXPECT_FALSE(log.Contains(L"- web"));
}

TEST(CopyIniEvent, OpensOnlyAnEventThatExistsAndLogsEitherWay) {
    platform::NamedEvent event;
    {
        LogCapture log;
        // Before the event exists, the open fails and the failed OpenEvent is logged under the
        // given place name.
        EXPECT_FALSE(OpenCopyIniEvent(event, L"OnInitDialog"));
        EXPECT_TRUE(log.Contains(L"[Tapforge]OnInitDialog -> OpenEvent failed !! error: "));
    }
    platform::NamedEvent created;
    bool existed = true;
    ASSERT_TRUE(created.Create(kCopyIniEventName, existed));
    LogCapture log;
    // Once kCopyIniEventName exists, the open succeeds, the event can be signalled, and its handle
    // is logged in 0x%08X form.
    ASSERT_TRUE(OpenCopyIniEvent(event, L"OnInitDialog"));
    EXPECT_TRUE(event.Signal());
    EXPECT_TRUE(log.Contains(text::Format(L"[Tapforge][Notify]OnInitDialog -> g_hCopyIniEvent: 0x%08X\r\n",
                                          static_cast<unsigned>(event.NativeHandle()))));
}

}  // namespace

namespace {

// Users read the machine-wide folders; in the INI folder itself they may add files (which they then own),
// never folders, and never change, delete or take what another account put there.
TEST(MachineWideFolders, UsersMayOnlyReadAndAddFilesToTheIniFolder) {
    const std::wstring global = L"C:\\ProgramData\\Halvern\\Tapforge\\Ini";
    // The list holds three entries: the two parent folders and then the INI folder itself.
    const std::vector<ProtectedFolder> folders = MachineWideFolders(global);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].path, L"C:\\ProgramData\\Halvern");
    EXPECT_EQ(folders[1].path, L"C:\\ProgramData\\Halvern\\Tapforge");
    EXPECT_EQ(folders[2].path, global);
    for (const ProtectedFolder& folder : folders) {
        SCOPED_TRACE(folder.path.c_str());
        EXPECT_EQ(folder.Sddl().rfind(L"O:BAD:P(", 0), 0u) << "owned by the administrators, nothing inherited";
        uint32_t usersEverywhere = 0, usersHere = 0;
        for (const FolderAccessEntry& entry : folder.access) {
            const std::wstring trustee = entry.trustee, inheritance = entry.inheritance;
            // A BU entry marked OICI applies to the folder, its subfolders and its files. A BU
            // entry with no inheritance flags applies to the folder alone.
            if (trustee == L"BU" && inheritance == L"OICI") usersEverywhere |= entry.rights;
            if (trustee == L"BU" && inheritance.empty()) usersHere |= entry.rights;
            // CO, the creator owner, with OIIO passes its rights only to objects created inside,
            // never to the folder itself.
            if (trustee == L"CO") {
                EXPECT_EQ(inheritance, L"OIIO") << "the creator owns the files it adds, only";
            }
            EXPECT_TRUE(trustee == L"SY" || trustee == L"BA" || trustee == L"BU" || trustee == L"CO") << trustee;
        }
        EXPECT_EQ(usersEverywhere, kFolderRightsReadAndList);
        // Only the INI folder, the third entry, lets users add files; the parents grant them
        // nothing beyond read and list.
        EXPECT_EQ(usersHere, &folder == &folders[2] ? kFolderRightAddFile : 0u);
    }
    // 0x00000002 is the standard add-file right on a directory (FILE_ADD_FILE). It is granted to
    // BU on the INI folder with no inheritance.
    EXPECT_NE(folders[2].Sddl().find(L"(A;;0x00000002;;;BU)"), std::wstring::npos);
}

}  // namespace
