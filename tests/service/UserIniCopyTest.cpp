/*
 * Checks CopyUserIni, which mirrors one user's INI folder into the machine-wide folder G when
 * UserIniPath.ini in G names that folder. The pointer file is removed once read. Its owner must be
 * an account whose folders, as IUserIniFolders reports them, include the named folder. Profile
 * files and website icon files are separate stores, each replaced as a whole only when the user's
 * Timestamp is newer than G's. Links, files with more than one name and files with untrusted
 * owners are skipped, oversized or hard-linked pointers are deleted unread, and two concurrent
 * callers must not overlap.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "platform/FileSystem.h"
#include "service/UserIniCopy.h"

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// The owner this process gives the files it makes: the writer of every pointer file the tests write.
std::wstring OwnSid() {
    // The probe is created the same way the pointer files are, so its owner is the SID the fixture
    // registers as the writer's account.
    ScratchFolder folder;
    WriteBytes(folder / L"probe", "x");
    platform::File probe;
    EXPECT_TRUE(probe.Open(folder / L"probe", platform::File::Mode::ReadEntry));
    return probe.OwnerSid();
}

// Accounts and the places of their INI folders.
class FixedUsers final : public IUserIniFolders {
public:
    // An unknown SID gives no folders, so any pointer written by that account is refused.
    std::vector<std::wstring> IniFoldersOfAccount(const std::wstring& sid) override {
        auto found = accounts.find(sid);
        return found == accounts.end() ? std::vector<std::wstring>() : found->second;
    }
    std::map<std::wstring, std::vector<std::wstring>> accounts;
};

// For example ("Profile", "77") gives [Profile], CRLF, Timestamp=77, CRLF.
std::string IniWithStamp(const char* section, const char* stamp) {
    return std::string("[") + section + "]\r\nTimestamp=" + stamp + "\r\n";
}

// A machine-wide folder G and one user's folder U inside the user's own "...\Halvern\Tapforge\Ini" chain.
class UserIniCopyTest : public ::testing::Test {
protected:
    // G and U are built from m_root, which is declared before them and so constructed first. The
    // writer's own SID starts out owning U.
    UserIniCopyTest() : G(m_root / L"common\\Halvern\\Tapforge\\Ini"), U(m_root / L"user\\Halvern\\Tapforge\\Ini") {
        users.accounts[m_ownSid] = {U};
    }
    // G is created before the pointer is saved as UTF-16LE under [Ini] Path. Each Copy consumes
    // the pointer, so most steps write it again.
    void PointAt(const std::wstring& folder) {
        CIniFile pointer;
        pointer.SetString(L"Ini", L"Path", folder);
        ASSERT_TRUE(platform::CreateFolderChain(G));
        ASSERT_TRUE(pointer.Save(G + L"\\UserIniPath.ini", CIniFile::Encoding::Utf16LE));
    }
    void Copy() { CopyUserIni(G, users); }

    ScratchFolder m_root;
    const std::wstring m_ownSid = OwnSid();
    const std::wstring G;
    const std::wstring U;
    FixedUsers users;
};

TEST_F(UserIniCopyTest, NewerUserProfilesReplaceTheWholeMachineWideStore) {
    WriteBytes(G + L"\\Profile.ini", IniWithStamp("Profile", "1"));
    WriteBytes(G + L"\\profile-old.ini", "old only in G");
    WriteBytes(G + L"\\favicon.ini", IniWithStamp("Website", "500"));
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "4000000000"));  // above the signed range
    WriteBytes(U + L"\\Profile-2.ini", "two");
    PointAt(U);

    Copy();
    EXPECT_EQ(ReadBytes(G + L"\\Profile.ini"), IniWithStamp("Profile", "4000000000"));
    EXPECT_EQ(ReadBytes(G + L"\\Profile-2.ini"), "two");
    // Replacing the profile store also removes G's profile files that U lacks.
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-old.ini"));
    // No favicon.ini in U: the website store of G stays.
    EXPECT_EQ(ReadBytes(G + L"\\favicon.ini"), IniWithStamp("Website", "500"));
    // The pointer is used once.
    EXPECT_FALSE(platform::PathExists(G + L"\\UserIniPath.ini"));
}

TEST_F(UserIniCopyTest, StoresAreDecidedByTheirOwnStamps) {
    struct Case {
        const char* label;
        const char* globalProfile;  // null: no file
        const char* userProfile;
        const char* globalWeb;
        const char* userWeb;
        bool profilesCopied;
        bool iconsCopied;
    };
    // The user's store wins only when its stamp is strictly greater: equal stamps copy nothing,
    // and a missing user stamp never wins. A stamp that is not a number reads as 0, so G's "x"
    // loses to the user's 1, while the user's "junk" loses to G's 1.
    const Case cases[] = {
        {"equal stamps", "77", "77", "5", "5", false, false},
        {"user older", "80", "77", "6", "5", false, false},
        {"only the user has them", nullptr, "3", nullptr, "3", true, true},
        {"only G has them", "3", nullptr, "3", nullptr, false, false},
        {"stamp not a number counts as 0", "x", "1", "1", "junk", true, false},
        {"web newer only", "9", "9", "1", "2", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from empty folders and rewrites the pointer, because the previous Copy
        // consumed it.
        testing_support::RemoveTree(G);
        testing_support::RemoveTree(U);
        if (c.globalProfile) WriteBytes(G + L"\\Profile.ini", IniWithStamp("Profile", c.globalProfile));
        if (c.userProfile) WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", c.userProfile));
        if (c.globalWeb) WriteBytes(G + L"\\favicon.ini", IniWithStamp("Website", c.globalWeb));
        // The user's section is spelled WebSite and G's Website, yet the web-newer case still
        // copies, so the section name is matched without regard to case.
        if (c.userWeb) WriteBytes(U + L"\\favicon.ini", IniWithStamp("WebSite", c.userWeb));
        WriteBytes(U + L"\\profile-u.ini", "u");
        WriteBytes(U + L"\\favicon-u.ico", "icon");
        PointAt(U);
        Copy();
        EXPECT_EQ(platform::PathExists(G + L"\\profile-u.ini"), c.profilesCopied);
        EXPECT_EQ(platform::PathExists(G + L"\\favicon-u.ico"), c.iconsCopied);
    }
}

TEST_F(UserIniCopyTest, OnlyTheWritersOwnIniFolderIsMirrored) {
    ScratchFolder other;
    // At first no account lists the stranger folder, and then another account does. Both times the
    // pointer's writer, the own SID, does not own the folder, so nothing is copied and the pointer
    // is still removed.
    std::wstring stranger = other / L"Halvern\\Tapforge\\Ini";
    WriteBytes(stranger + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(stranger + L"\\profile-secret.ini", "someone else's");

    // Neither a folder of no account nor another account's folder, though that is a real user's.
    PointAt(stranger);
    Copy();
    users.accounts[L"S-1-5-21-1-2-3-1001"] = {stranger};
    PointAt(stranger);
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-secret.ini"));
    EXPECT_FALSE(platform::PathExists(G + L"\\UserIniPath.ini"));

    // A writer that is no user of this machine is refused whatever it names.
    users.accounts.erase(m_ownSid);
    // profile-mine.ini stays in U after this refusal and is copied by the accepted step below.
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(U + L"\\profile-mine.ini", "mine");
    PointAt(U);
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-mine.ini"));
    users.accounts[m_ownSid] = {U};

    // Known, but the wrong case and a trailing separator still name the same folder.
    std::wstring spelled = U;
    // Upper-casing every character and adding a separator still matches U, so folders compare
    // without regard to case or a trailing separator.
    for (wchar_t& c : spelled) c = static_cast<wchar_t>(towupper(c));
    PointAt(spelled + L"\\");
    Copy();
    EXPECT_TRUE(platform::PathExists(G + L"\\profile-mine.ini"));
}

TEST_F(UserIniCopyTest, AMissingOrEmptyPointerCopiesNothing) {
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(U + L"\\profile-1.ini", "1");
    platform::CreateFolderChain(G);
    Copy();  // no UserIniPath.ini
    // An empty Path names no folder, and the pointer is removed all the same.
    PointAt(L"");
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-1.ini"));
    EXPECT_FALSE(platform::PathExists(G + L"\\UserIniPath.ini"));
}

#ifndef _WIN32
TEST_F(UserIniCopyTest, LinksAreNeitherFollowedNorCopied) {
    ScratchFolder secret;
    WriteBytes(secret / L"private.ini", "private");
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    // The link inside U is skipped while the regular Profile.ini beside it is copied, so one
    // refused entry does not stop the rest.
    std::filesystem::create_symlink(testing_support::NativePath(secret / L"private.ini"),
                                    testing_support::NativePath(U + L"\\profile-link.ini"));
    PointAt(U);
    Copy();
    EXPECT_TRUE(platform::PathExists(G + L"\\Profile.ini"));
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-link.ini"));

    // The INI folder itself replaced by a link to another folder.
    ScratchFolder elsewhere;
    std::wstring linkedUser = m_root / L"linked\\Halvern\\Tapforge";
    std::filesystem::create_directories(testing_support::NativePath(linkedUser));
    WriteBytes(elsewhere / L"Profile.ini", IniWithStamp("Profile", "99"));
    WriteBytes(elsewhere / L"profile-x.ini", "x");
    // The account lists this path and the pointer names it, yet the folder itself is a link, so
    // nothing from elsewhere is copied.
    std::filesystem::create_directory_symlink(testing_support::NativePath(elsewhere.Path()),
                                              testing_support::NativePath(linkedUser + L"\\Ini"));
    users.accounts[m_ownSid].push_back(linkedUser + L"\\Ini");
    PointAt(linkedUser + L"\\Ini");
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-x.ini"));
}
#endif

// A pointer that is no plain small file of its own is deleted unread: it can never be met again.
TEST_F(UserIniCopyTest, AHostilePointerIsDeletedAndNothingCopied) {
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(U + L"\\profile-1.ini", "1");
    ScratchFolder elsewhere;
    const std::wstring pointer = G + L"\\UserIniPath.ini";
    struct Case {
        const char* label;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"40 GB, sparse",
         [&] {
             PointAt(U);
             // 40ull << 30 is 42,949,672,960 bytes. The content still names U, so only the size
             // gets the pointer refused.
             std::filesystem::resize_file(testing_support::NativePath(pointer), 40ull << 30);
         }},
        {"a hard link to a pointer elsewhere",
         [&] {
             CIniFile named;
             named.SetString(L"Ini", L"Path", U);
             ASSERT_TRUE(named.Save(elsewhere / L"pointer.ini", CIniFile::Encoding::Utf16LE));
             // The pointer then has two names, one of them outside G.
             std::filesystem::create_hard_link(testing_support::NativePath(elsewhere / L"pointer.ini"),
                                               testing_support::NativePath(pointer));
         }},
    };
    // U keeps profile-1.ini and a stamp newer than anything in G throughout, so reading either
    // pointer would have copied it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.plant();
        Copy();
        EXPECT_FALSE(platform::PathExists(pointer));
        EXPECT_FALSE(platform::PathExists(G + L"\\profile-1.ini"));
    }
}

// Only regular files with one name, owned by the writer (or the system and administrators), are mirrored.
TEST_F(UserIniCopyTest, OnlyTheWritersOwnPlainFilesAreMirrored) {
    ScratchFolder secret;
    WriteBytes(secret / L"private.txt", "not for other users");
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(U + L"\\profile-1.ini", "one");
    std::filesystem::create_hard_link(testing_support::NativePath(secret / L"private.txt"),
                                      testing_support::NativePath(U + L"\\profile-hard.ini"));
#ifndef _WIN32
    std::filesystem::create_symlink(testing_support::NativePath(secret / L"private.txt"),
                                    testing_support::NativePath(U + L"\\profile-sym.ini"));
    WriteBytes(U + L"\\profile-theirs.ini", "another account's");
    // Changing the owner succeeds only with enough privilege, so the owner check is asserted only
    // when it did.
    const bool canChangeOwner =
        ::chown(testing_support::NativePath(U + L"\\profile-theirs.ini").c_str(), 4242, 4242) == 0;
#endif
    PointAt(U);
    Copy();
    EXPECT_EQ(ReadBytes(G + L"\\profile-1.ini"), "one");
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-hard.ini"));
#ifndef _WIN32
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-sym.ini"));
    if (canChangeOwner) {
        EXPECT_FALSE(platform::PathExists(G + L"\\profile-theirs.ini"));
    }
#endif
    // The file behind the hard link is left unchanged.
    EXPECT_EQ(ReadBytes(secret / L"private.txt"), "not for other users");
}

// S-1-5-18 and S-1-5-32-544 are the well-known LocalSystem and Administrators SIDs. Another user,
// the users group and an empty owner are not trusted.
TEST(SourceOwnerTest, TheWriterTheSystemAndTheAdministratorsAreTrusted) {
    const std::wstring writer = L"S-1-5-21-7-8-9-1001";
    EXPECT_TRUE(IsTrustedSourceOwner(writer, writer));
    EXPECT_TRUE(IsTrustedSourceOwner(L"S-1-5-18", writer));
    EXPECT_TRUE(IsTrustedSourceOwner(L"S-1-5-32-544", writer));
    EXPECT_FALSE(IsTrustedSourceOwner(L"S-1-5-21-7-8-9-1002", writer));
    EXPECT_FALSE(IsTrustedSourceOwner(L"S-1-5-32-545", writer));  // the users group: any user
    EXPECT_FALSE(IsTrustedSourceOwner(L"", writer));
}

// Counts the callers inside the copy. The first, while it is in, names the folder again and lets a second
// caller start, then waits (bounded) for it to come in too: only a second caller kept out until the first
// has finished leaves the count at one.
class RendezvousUsers final : public IUserIniFolders {
public:
    // inside counts the callers currently here. most keeps its peak through the compare-exchange
    // loop, which only ever raises it.
    std::vector<std::wstring> IniFoldersOfAccount(const std::wstring&) override {
        const int now = ++inside;
        int before = most.load();
        while (now > before && !most.compare_exchange_weak(before, now)) {}
        // Only the first entry runs the hook that rewrites the pointer and starts the second
        // caller. It then spins for up to 500 ms waiting for that caller. If the copy keeps the
        // second caller out until the first finishes, the wait times out and the peak stays 1.
        if (++entries == 1) {
            onFirstEntry();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (entries < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        }
        --inside;
        return folders;
    }

    std::vector<std::wstring> folders;
    std::function<void()> onFirstEntry;
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<int> entries{0};
};

TEST_F(UserIniCopyTest, TwoCallersAtOnceDoNotInterleave) {
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    // Fifty extra files give the first copy more work while the second caller tries to enter.
    for (int i = 0; i < 50; ++i) WriteBytes(U + L"\\profile-" + std::to_wstring(i) + L".ini", "x");
    PointAt(U);
    RendezvousUsers rendezvous;
    rendezvous.folders = {U};  // any writer
    std::thread other;
    // The hook runs inside the first copy. other is started there and joined after that copy
    // returns.
    rendezvous.onFirstEntry = [&] {
        PointAt(U);  // the program names the folder again while the first copy runs
        other = std::thread([&] { CopyUserIni(G, rendezvous); });
    };
    CopyUserIni(G, rendezvous);
    other.join();
    EXPECT_EQ(rendezvous.entries, 2) << "the second caller found the folder named again";
    EXPECT_EQ(rendezvous.most, 1) << "the second caller came in while the first was copying";
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(platform::PathExists(G + L"\\profile-" + std::to_wstring(i) + L".ini"));
}

}  // namespace
