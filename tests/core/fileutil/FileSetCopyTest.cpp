// Replacing a file set between folders that other users can write into: only plain files are read, nothing
// is written through what was planted in the target, and a copy that cannot finish leaves the old set.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "TestSupport.h"
#include "core/fileutil/FileSetCopy.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::NativePath;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// The index is put in place after the rest of the set. Until then, the old index still names the
// old set.
constexpr wchar_t kPattern[] = L"profile*.*";
constexpr wchar_t kIndex[] = L"Profile.ini";

class FileSetCopyTest : public ::testing::Test {
protected:
    // Both folders start with an index. The target also holds an old profile that the new set
    // lacks, so a replace must remove it. Files above 1024 bytes are refused.
    FileSetCopyTest() : source(m_root / L"source"), target(m_root / L"target") {
        platform::CreateFolderChain(source);
        platform::CreateFolderChain(target);
        rules.maxFileBytes = 1024;
        WriteBytes(target + L"\\Profile.ini", "old index");
        WriteBytes(target + L"\\profile-old.ini", "old profile");
        WriteBytes(source + L"\\Profile.ini", "new index");
        WriteBytes(source + L"\\profile-1.ini", "one");
    }
    bool Replace() { return ReplaceFileSet(source, target, kPattern, kIndex, rules, L"FileSetCopyTest"); }
    // Files of target that a copy left under temporary names.
    int Leftovers() {
        // Temporary names start with ~tapforge-. An rfind at position 0 is a prefix test.
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(NativePath(target))) {
            count += entry.path().filename().string().rfind("~tapforge-", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    ScratchFolder m_root;
    const std::wstring source, target;
    FileSetCopyRules rules;
};

// Old set files go even when read-only. Files outside the pattern, and subfolders on either side,
// are left as they are.
TEST_F(FileSetCopyTest, TheNewSetReplacesTheOldWholeAndLeavesFoldersAlone) {
    platform::CreateFolderChain(target + L"\\profile-folder");
    WriteBytes(target + L"\\profile-folder\\inside.ini", "kept");
    WriteBytes(target + L"\\profile-readonly.ini", "old, read-only");
    ASSERT_TRUE(platform::SetReadOnly(target + L"\\profile-readonly.ini"));
    WriteBytes(target + L"\\other.ini", "not of the set");
    platform::CreateFolderChain(source + L"\\profile-sub");
    WriteBytes(source + L"\\profile-sub\\nested.ini", "never copied");

    ASSERT_TRUE(Replace());
    EXPECT_EQ(ReadBytes(target + L"\\Profile.ini"), "new index");
    EXPECT_EQ(ReadBytes(target + L"\\profile-1.ini"), "one");
    EXPECT_FALSE(platform::PathExists(target + L"\\profile-old.ini"));
    EXPECT_FALSE(platform::PathExists(target + L"\\profile-readonly.ini"));
    EXPECT_EQ(ReadBytes(target + L"\\other.ini"), "not of the set");
    EXPECT_EQ(ReadBytes(target + L"\\profile-folder\\inside.ini"), "kept");
    // A source subfolder that matches the pattern is still not copied.
    EXPECT_FALSE(platform::PathExists(target + L"\\profile-sub"));
    EXPECT_EQ(Leftovers(), 0);
}

// Source entries that are no plain file of their own are left out; the rest of the set is copied.
TEST_F(FileSetCopyTest, OnlyRegularFilesWithOneNameWithinTheBoundAndOfAnAcceptedOwnerAreRead) {
    ScratchFolder outside;
    WriteBytes(outside / L"secret.txt", "secret");
    // A hard link gives the file a second name, and 2048 bytes exceed the 1024-byte bound. Both
    // files are skipped while profile-2.ini is copied.
    std::filesystem::create_hard_link(NativePath(outside / L"secret.txt"), NativePath(source + L"\\profile-hard.ini"));
    WriteBytes(source + L"\\profile-big.ini", std::string(2048, 'x'));
    WriteBytes(source + L"\\profile-2.ini", "two");
#ifndef _WIN32
    std::filesystem::create_symlink(NativePath(outside / L"secret.txt"), NativePath(source + L"\\profile-sym.ini"));
    ASSERT_EQ(::mkfifo(NativePath(source + L"\\profile-fifo.ini").c_str(), 0600), 0);
#endif
    ASSERT_TRUE(Replace());
    EXPECT_EQ(ReadBytes(target + L"\\profile-2.ini"), "two");
    for (const wchar_t* refused : {L"profile-hard.ini", L"profile-big.ini", L"profile-sym.ini", L"profile-fifo.ini"}) {
        EXPECT_FALSE(platform::PathExists(target + L"\\" + refused)) << refused;
    }

    std::wstring seenOwner;
    // An owner check that refuses everything also refuses the index, so the whole replace fails.
    // The target keeps the set from the first replace.
    rules.ownerAccepted = [&seenOwner](const std::wstring& owner) {
        seenOwner = owner;
        return false;
    };
    EXPECT_FALSE(Replace()) << "without an acceptable index nothing is replaced";
    // The owner check was called with a nonempty owner name.
    EXPECT_FALSE(seenOwner.empty());
    EXPECT_EQ(ReadBytes(target + L"\\Profile.ini"), "new index");
    EXPECT_EQ(ReadBytes(target + L"\\profile-2.ini"), "two");
    EXPECT_EQ(Leftovers(), 0);
}

// What another user planted in the target under a set's name is replaced as an entry, never written through.
TEST_F(FileSetCopyTest, APlantedLinkInTheTargetIsReplacedNotWrittenThrough) {
    ScratchFolder outside;
    WriteBytes(outside / L"victim.txt", "victim");
    // The target's profile-1.ini shares its data with a file outside. Replacing the entry must
    // leave that outside file unchanged.
    std::filesystem::create_hard_link(NativePath(outside / L"victim.txt"), NativePath(target + L"\\profile-1.ini"));
#ifndef _WIN32
    WriteBytes(outside / L"victim2.txt", "victim 2");
    WriteBytes(source + L"\\profile-2.ini", "two");
    std::filesystem::create_symlink(NativePath(outside / L"victim2.txt"), NativePath(target + L"\\profile-2.ini"));
    // profile-stale.ini has no source counterpart. After the replace it must not remain a link,
    // and the file it pointed at must keep its content.
    std::filesystem::create_symlink(NativePath(outside / L"victim2.txt"), NativePath(target + L"\\profile-stale.ini"));
#endif
    ASSERT_TRUE(Replace());
    EXPECT_EQ(ReadBytes(target + L"\\profile-1.ini"), "one");
    EXPECT_EQ(ReadBytes(outside / L"victim.txt"), "victim");
#ifndef _WIN32
    EXPECT_EQ(ReadBytes(target + L"\\profile-2.ini"), "two");
    EXPECT_FALSE(std::filesystem::is_symlink(NativePath(target + L"\\profile-2.ini")));
    EXPECT_FALSE(std::filesystem::is_symlink(NativePath(target + L"\\profile-stale.ini")));
    EXPECT_EQ(ReadBytes(outside / L"victim2.txt"), "victim 2");
#endif
}

// A file of the new set that cannot be put in place (here a folder holds its name) stops the copy before
// the index: the old index still names the old set, and no temporary file is left.
TEST_F(FileSetCopyTest, ACopyThatCannotFinishLeavesTheOldIndex) {
    WriteBytes(source + L"\\profile-2.ini", "two");
    // A folder holding a set file's name blocks the move into place, so the old index and the old
    // profile stay.
    platform::CreateFolderChain(target + L"\\profile-2.ini");
    EXPECT_FALSE(Replace());
    EXPECT_EQ(ReadBytes(target + L"\\Profile.ini"), "old index");
    EXPECT_EQ(ReadBytes(target + L"\\profile-old.ini"), "old profile");
    EXPECT_EQ(Leftovers(), 0);
}

#ifndef _WIN32
// A replace fails when either folder is given through a directory link, and the real target keeps
// its old index.
TEST_F(FileSetCopyTest, AFolderReachedThroughALinkIsRefused) {
    const std::wstring linked = m_root / L"linked";
    std::filesystem::create_directory_symlink(NativePath(source), NativePath(linked));
    EXPECT_FALSE(ReplaceFileSet(linked, target, kPattern, kIndex, rules, L"FileSetCopyTest"));
    const std::wstring linkedTarget = m_root / L"linked-target";
    std::filesystem::create_directory_symlink(NativePath(target), NativePath(linkedTarget));
    EXPECT_FALSE(ReplaceFileSet(source, linkedTarget, kPattern, kIndex, rules, L"FileSetCopyTest"));
    EXPECT_EQ(ReadBytes(target + L"\\Profile.ini"), "old index");
}
#endif

// Any name with the ~tapforge- prefix and a .tmp ending is removed, whatever lies between. Other
// .tmp files and the index stay.
TEST(SaveLeftovers, OnlyTheTemporaryFilesOfSavesAreRemoved) {
    ScratchFolder folder;
    WriteBytes(folder / L"~tapforge-0123456789abcdef.tmp", "half a save");
    WriteBytes(folder / L"~tapforge-1-2.tmp", "an older program's half save");
    WriteBytes(folder / L"Profile.ini", "kept");
    WriteBytes(folder / L"notes.tmp", "kept");
    RemoveSaveLeftovers(folder.Path(), L"SaveLeftovers");
    EXPECT_FALSE(platform::PathExists(folder / L"~tapforge-0123456789abcdef.tmp"));
    EXPECT_FALSE(platform::PathExists(folder / L"~tapforge-1-2.tmp"));
    EXPECT_TRUE(platform::PathExists(folder / L"Profile.ini"));
    EXPECT_TRUE(platform::PathExists(folder / L"notes.tmp"));
}

}  // namespace
