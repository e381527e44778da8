#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "platform/FileSystem.h"
#include "service/UserIniCopy.h"

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

class FixedUsers final : public IUserIniFolders {
public:
    std::vector<std::wstring> KnownUserIniFolders() override { return folders; }
    std::vector<std::wstring> folders;
};

std::string IniWithStamp(const char* section, const char* stamp) {
    return std::string("[") + section + "]\r\nTimestamp=" + stamp + "\r\n";
}

// A machine-wide folder G and one user's folder U inside the user's own "...\Halvern\Tapforge\Ini" chain.
class UserIniCopyTest : public ::testing::Test {
protected:
    UserIniCopyTest() : G(m_root / L"common\\Halvern\\Tapforge\\Ini"), U(m_root / L"user\\Halvern\\Tapforge\\Ini") {
        users.folders = {U};
    }
    void PointAt(const std::wstring& folder) {
        CIniFile pointer;
        pointer.SetString(L"Ini", L"Path", folder);
        ASSERT_TRUE(platform::CreateFolderChain(G));
        ASSERT_TRUE(pointer.Save(G + L"\\UserIniPath.ini", CIniFile::Encoding::Utf16LE));
    }
    void Copy() { CopyUserIni(G, users); }

    ScratchFolder m_root;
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
        testing_support::RemoveTree(G);
        testing_support::RemoveTree(U);
        if (c.globalProfile) WriteBytes(G + L"\\Profile.ini", IniWithStamp("Profile", c.globalProfile));
        if (c.userProfile) WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", c.userProfile));
        if (c.globalWeb) WriteBytes(G + L"\\favicon.ini", IniWithStamp("Website", c.globalWeb));
        if (c.userWeb) WriteBytes(U + L"\\favicon.ini", IniWithStamp("WebSite", c.userWeb));
        WriteBytes(U + L"\\profile-u.ini", "u");
        WriteBytes(U + L"\\favicon-u.ico", "icon");
        PointAt(U);
        Copy();
        EXPECT_EQ(platform::PathExists(G + L"\\profile-u.ini"), c.profilesCopied);
        EXPECT_EQ(platform::PathExists(G + L"\\favicon-u.ico"), c.iconsCopied);
    }
}

TEST_F(UserIniCopyTest, OnlyTheIniFolderOfAKnownUserIsMirrored) {
    ScratchFolder other;
    std::wstring stranger = other / L"Halvern\\Tapforge\\Ini";
    WriteBytes(stranger + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(stranger + L"\\profile-secret.ini", "someone else's");

    PointAt(stranger);
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-secret.ini"));

    // Known, but the wrong case and a trailing separator still name the same folder.
    WriteBytes(U + L"\\Profile.ini", IniWithStamp("Profile", "9"));
    WriteBytes(U + L"\\profile-mine.ini", "mine");
    std::wstring spelled = U;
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
    std::filesystem::create_directory_symlink(testing_support::NativePath(elsewhere.Path()),
                                              testing_support::NativePath(linkedUser + L"\\Ini"));
    users.folders.push_back(linkedUser + L"\\Ini");
    PointAt(linkedUser + L"\\Ini");
    Copy();
    EXPECT_FALSE(platform::PathExists(G + L"\\profile-x.ini"));
}
#endif

// Counts the callers inside the copy. The first, while it is in, names the folder again and lets a second
// caller start, then waits (bounded) for it to come in too: only a second caller kept out until the first
// has finished leaves the count at one.
class RendezvousUsers final : public IUserIniFolders {
public:
    std::vector<std::wstring> KnownUserIniFolders() override {
        const int now = ++inside;
        int before = most.load();
        while (now > before && !most.compare_exchange_weak(before, now)) {}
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
    for (int i = 0; i < 50; ++i) WriteBytes(U + L"\\profile-" + std::to_wstring(i) + L".ini", "x");
    PointAt(U);
    RendezvousUsers rendezvous;
    rendezvous.folders = {U};
    std::thread other;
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
