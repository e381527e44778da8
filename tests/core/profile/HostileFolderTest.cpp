// INI folders with hostile content run through every loader of the folder's lists: the profile store
// (Profile.ini and the profile files), the website list (favicon.ini) and the profile library's listing.
// Each folder must load in a bounded walk, show what it holds of use, and then, with everything loaded
// saved, committed away and removed again, leave every file outside the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"
#include "api/ProfileLibrary.h"
#include "core/ini/IniFile.h"
#include "core/profile/ProfileCommit.h"
#include "core/profile/ProfileStore.h"
#include "text/WideText.h"
#include "ui/launch/WebsiteList.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::LogCapture;
using testing_support::NativePath;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

const std::string kBom("\xFF\xFE", 2);
std::string Utf16(const std::wstring& content) { return kBom + text::EncodeUtf16LE(content); }
std::string Ansi(const std::wstring& content) { return text::EncodeUtf8(content); }

// A profile file that loads whole.
std::string ProfileFile(const std::wstring& name) {
    return Utf16(L"[Profile]\r\nName=" + name + L"\r\n[m1]\r\nApply=Tapforge\r\n[m1_Macro]\r\nCount=0\r\nInfo=00\r\n");
}

// Profile.ini numbering count entries "Profile-<n>" (no files).
std::string LongIndex(int count) {
    std::wstring content = L"[Profile]\r\nCount=" + std::to_wstring(count) + L"\r\n";
    for (int n = 1; n <= count; ++n) content += text::Format(L"%d_Name=Profile-%d\r\n", n, n);
    return Ansi(content);
}

// Profile.ini with padding keys before its one entry, "Profile-1".
std::string PaddedIndex(int padding) {
    std::wstring content = L"[Profile]\r\nCount=1\r\n";
    for (int n = 1; n <= padding; ++n) content += text::Format(L"pad%d=x\r\n", n);
    return Ansi(content + L"Apply=1\r\n1_Name=Profile-1\r\n");
}

struct HostileFolder {
    const char* what;
    std::map<std::wstring, std::string> files;  // in the user's INI folder
    std::vector<std::wstring> profiles;         // "<dwIndex>:<tszIni>" of the loaded list
    std::vector<std::wstring> sites;            // "<url>|<icon>" of the site list, newest first
    std::vector<std::wstring> logged;           // parts of the log
};

std::vector<HostileFolder> HostileFolders() {
    return {
        {"a site count of a hundred billion",
         {{L"favicon.ini", Utf16(L"[WebSite]\r\nCount=99999999999\r\n1_url=http://a.test\r\n1_ico=\r\n")}},
         {},
         {L"http://a.test|"},
         {}},
        {"one profile numbered 2147483647",
         {{L"Profile.ini", Ansi(L"[Profile]\r\nCount=2147483647\r\nApply=1\r\n2147483647_Name=Profile-5\r\n")},
          {L"Profile-5.ini", ProfileFile(L"Far")}},
         {},
         {},
         {L"LoadProfileListFromIni -> Count 2147483647, entries read up to 1000"}},
        {"a count far above the entries",
         {{L"Profile.ini",
           Ansi(L"[Profile]\r\nCount=2147483647\r\nApply=3\r\n1_Name=Profile-1\r\n3_Name=Profile-3\r\n")},
          {L"Profile-1.ini", ProfileFile(L"One")},
          {L"Profile-3.ini", ProfileFile(L"Three")}},
         {L"1:Profile-1", L"3:Profile-3"},
         {},
         {L"LoadProfileList -> nCount != nProfileCount"}},
        {"more entries than the limit",
         {{L"Profile.ini", LongIndex(1200)}},
         {},
         {},
         {L"file not exist @ LoadProfileListFromIni -> ", L"Count 1200, entries read up to 1000"}},
        {"entries behind a padding of keys",
         {{L"Profile.ini", PaddedIndex(3000)}, {L"Profile-1.ini", ProfileFile(L"One")}},
         {},
         {},
         {L"LoadProfileListFromIni -> [Profile] holds 3003 keys, the first 2016 read"}},
        {"profile names reaching outside the folder, and one file named twice",
         {{L"Profile.ini", Ansi(L"[Profile]\r\nCount=8\r\nApply=2\r\n1_Name=..\\..\\..\\victim\r\n"
                                L"2_Name=Profile-2\r\n3_Name=C:\\victim\r\n4_Name=PROFILE-2\r\n"
                                L"5_Name=\\\\server\\share\\Profile-5\r\n6_Name=Profile-6:stream\r\n"
                                L"7_Name=CON\r\n8_Name=Profile-2\\..\\..\\..\\..\\victim\r\n")},
          {L"Profile-2.ini", ProfileFile(L"Two")}},
         {L"2:Profile-2"},
         {},
         {L"not a profile file name, entry skipped @ LoadProfileListFromIni -> 1_Name=..\\..\\..\\victim",
          L"file named by an earlier entry, entry skipped @ LoadProfileListFromIni -> 4_Name=PROFILE-2"}},
        {"icon names reaching outside the folder",
         {{L"favicon.ini",
           Utf16(L"[WebSite]\r\nCount=3\r\n1_url=http://a.test\r\n1_ico=..\\..\\..\\victim.txt\r\n"
                 L"2_url=http://b.test\r\n2_ico=favicon-2.png\r\n3_url=http://c.test\r\n3_ico=C:\\victim.txt\r\n")},
          {L"favicon-2.png", "png"}},
         {},
         {L"http://c.test|", L"http://b.test|favicon-2.png", L"http://a.test|"},
         {L"not an icon file name, icon dropped @ LoadWebSiteInfo -> 1_ico=..\\..\\..\\victim.txt"}},
        {"names in other scripts and encodings",
         {{L"Profile.ini", Utf16(L"[Profile]\r\nCount=4\r\n1_Name=Profile-\uFF11\r\n2_Name=Profile-\u0661\r\n"
                                 L"3_Name=Profile-3\u2215..\u2215victim\r\n4_Name=Profile-4\r\n")},
          {L"Profile-4.ini", Ansi(L"[Profile]\r\nName=Caf\u00E9\r\n")},  // 8-bit, as a person writes it
          {L"favicon.ini", std::string("[WebSite]\r\nCount=1\r\n1_url=http://a.test\r\n1_ico=favicon-1\xA0.png\r\n")}},
         {L"4:Profile-4"},
         {L"http://a.test|"},
         {}},
        {"a UTF-16 index cut in the middle of a character",
         {{L"Profile.ini",
           Utf16(L"[Profile]\r\nCount=2\r\n1_Name=Profile-1\r\n2_Name=Profile-2") + std::string("\x00\xD8\x31", 3)},
          {L"Profile-1.ini", ProfileFile(L"One")},
          {L"Profile-2.ini", ProfileFile(L"Two")}},
         {L"1:Profile-1"},
         {},
         {}},
    };
}

// Every file under folder except those under the folders left out, with its content.
std::map<std::wstring, std::string> FilesOutside(const std::wstring& folder, const std::vector<std::wstring>& left) {
    std::map<std::wstring, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NativePath(folder))) {
        const std::wstring path = entry.path().wstring();
        bool inside = false;
        for (const std::wstring& out : left) inside |= path.starts_with(NativePath(out).wstring());
        if (!inside && entry.is_regular_file()) files[path] = ReadBytes(path);
    }
    return files;
}

TEST(HostileFolder, LoadsBoundedShowsWhatItCanAndTouchesNothingOutside) {
    for (const HostileFolder& c : HostileFolders()) {
        SCOPED_TRACE(c.what);
        ScratchFolder base;
        const IniFolders folders{base / L"a\\b\\user", base / L"a\\b\\global", base / L"a\\b\\install"};
        for (const std::wstring& folder : {folders.user, folders.global, folders.install})
            ASSERT_TRUE(platform::CreateFolderChain(folder));
        // What a name reaching outside would hit: files beside the folders and at a drive's root form.
        WriteBytes(base / L"victim.ini", Ansi(L"[Profile]\r\nName=Victim\r\n"));
        WriteBytes(base / L"victim.txt", "victim");
        WriteBytes(base / L"a\\b\\victim.ini", Ansi(L"[Profile]\r\nName=Victim\r\n"));
        for (const auto& [name, bytes] : c.files) WriteBytes(folders.user + L"\\" + name, bytes);
        const auto outside = FilesOutside(base.Path(), {folders.user, folders.global});
        LogCapture log;

        // The site list first: a store finding no profiles refreshes the folder from the others.
        launch::CWebsiteList sites;
        sites.SetDirectory(folders.user);
        sites.Load();
        std::vector<std::wstring> shown;
        for (const launch::WEBSITE_ITEM& site : sites.Items()) shown.push_back(site.szUrl + L"|" + site.szIcon);
        EXPECT_EQ(shown, c.sites);

        CProfileStore store(folders);
        store.LoadProfileListFromIni(true);
        std::vector<std::wstring> profiles;
        for (const PROFILE_RECORD& p : store.m_vtProfileList)
            profiles.push_back(std::to_wstring(p.dwIndex) + L":" + p.tszIni);
        EXPECT_EQ(profiles, c.profiles);

        ProfileLibraryEnvironment environment;
        environment.iniFolder = [&] { return folders.user; };
        CProfileLibrary library(environment);
        int listed = -1;
        ASSERT_TRUE(library.GetProfileCount(&listed));
        EXPECT_LE(listed, kMaxProfileEntries);

        for (const std::wstring& part : c.logged) EXPECT_TRUE(log.Contains(part)) << text::EncodeUtf8(part);

        // Everything loaded is used the ways that write, rename and delete files.
        for (const PROFILE_RECORD& p : store.m_vtProfileList) EXPECT_TRUE(store.SaveProfileIni(p));
        std::vector<PROFILE_MANAGEMENT_ITEM> renamed = MakeProfileItems(store.m_vtProfileList);
        for (PROFILE_MANAGEMENT_ITEM& item : renamed) item.tszName += L" renamed";
        CommitProfileItems(store, renamed, 0, L"C:\\Tapforge.exe", 1);
        CommitProfileItems(store, {}, 0, L"C:\\Tapforge.exe", 2);
        for (size_t i = 0; i < sites.Size(); ++i) {
            WriteBytes(folders.user + L"\\favicon-9.png", "png");
            sites.SetFetched(sites.Items()[i].szUrl, L"favicon-9.png", L"title");
        }
        while (sites.Size() > 0) sites.Remove(0);

        EXPECT_EQ(FilesOutside(base.Path(), {folders.user, folders.global}), outside);
    }
}

}  // namespace
