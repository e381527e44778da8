/*
 * These tests check the folder helpers and the process launcher on real scratch folders. CopyFiles
 * copies pattern matches and descends only into subfolders whose own name matches. RemoveFiles
 * deletes matches and, when recursing, removes the folders it empties. CreateNormalProcess builds
 * a command line from the arguments and waits a number of minutes. A fake starter records the
 * path, the command line and the wait. The last tests run a real helper program that writes each
 * argument it receives to a file named by an environment variable.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FakeProcess.h"
#include "TestSupport.h"
#include "core/fileutil/FileUtil.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

using testing_support::FakeStarter;
using testing_support::ReadBytes;
using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// Profile.ini matches profile*.*, so matching ignores case here. backup\profile-3.ini is skipped
// because the folder name does not match. The missing chain x\y is created.
TEST(CopyFiles, CopiesMatchingFilesAndMatchingSubfoldersIntoANewFolderChain) {
    ScratchFolder source, target;
    WriteBytes(source / L"Profile.ini", "list");
    WriteBytes(source / L"profile-1.ini", "one");
    WriteBytes(source / L"favicon.ini", "icons");
    WriteBytes(source / L"profiles\\profile-2.ini", "two");
    WriteBytes(source / L"profiles\\other.txt", "not matching");
    WriteBytes(source / L"backup\\profile-3.ini", "folder name does not match");
    std::wstring into = target / L"x\\y";

    CopyFiles(source.Path(), L"profile*.*", into, false);

    EXPECT_EQ(ReadBytes(into + L"\\Profile.ini"), "list");
    EXPECT_EQ(ReadBytes(into + L"\\profile-1.ini"), "one");
    EXPECT_FALSE(platform::PathExists(into + L"\\favicon.ini"));
    EXPECT_EQ(ReadBytes(into + L"\\profiles\\profile-2.ini"), "two");
    EXPECT_FALSE(platform::PathExists(into + L"\\profiles\\other.txt"));
    EXPECT_FALSE(platform::PathExists(into + L"\\backup"));
}

// With failIfExists true, the existing a.ini stays and the copy still goes on to b.ini. With
// false, a.ini is overwritten.
TEST(CopyFiles, OverwritesUnlessFailIfExistsAndGoesOnAfterAFailure) {
    ScratchFolder source, target;
    WriteBytes(source / L"a.ini", "new a");
    WriteBytes(source / L"b.ini", "new b");
    WriteBytes(target / L"a.ini", "old a");

    CopyFiles(source.Path(), L"*.*", target.Path(), true);
    EXPECT_EQ(ReadBytes(target / L"a.ini"), "old a");
    EXPECT_EQ(ReadBytes(target / L"b.ini"), "new b");

    CopyFiles(source.Path(), L"*.*", target.Path(), false);
    EXPECT_EQ(ReadBytes(target / L"a.ini"), "new a");
}

TEST(CopyFiles, MissingSourceCopiesNothingButStillCreatesTheTarget) {
    ScratchFolder base;
    CopyFiles(base / L"missing", L"*.*", base / L"target", false);
    EXPECT_TRUE(platform::IsFolder(base / L"target"));
}

// PROFILE.INI matches profile*.* too, and the read-only flag does not stop the delete. Without
// recursion, sub is untouched, and *.* never removes a folder.
TEST(RemoveFiles, DeletesMatchingFilesIncludingReadOnlyAndKeepsFolders) {
    ScratchFolder folder;
    WriteBytes(folder / L"profile-1.ini", "1");
    WriteBytes(folder / L"PROFILE.INI", "2");
    WriteBytes(folder / L"favicon.ini", "3");
    WriteBytes(folder / L"sub\\profile-4.ini", "4");
    ASSERT_TRUE(platform::SetReadOnly(folder / L"profile-1.ini"));

    RemoveFiles(folder.Path(), L"profile*.*", false);
    EXPECT_FALSE(platform::PathExists(folder / L"profile-1.ini"));
    EXPECT_FALSE(platform::PathExists(folder / L"PROFILE.INI"));
    EXPECT_TRUE(platform::PathExists(folder / L"favicon.ini"));
    EXPECT_TRUE(platform::PathExists(folder / L"sub\\profile-4.ini"));

    RemoveFiles(folder.Path(), L"*.*", false);
    EXPECT_FALSE(platform::PathExists(folder / L"favicon.ini"));
    EXPECT_TRUE(platform::IsFolder(folder / L"sub"));
    EXPECT_TRUE(platform::IsFolder(folder.Path()));
}

TEST(RemoveFiles, RecursionRemovesEmptiedFoldersAndKeepsThoseWithOtherFiles) {
    ScratchFolder base;
    std::wstring root = base / L"root";
    WriteBytes(root + L"\\a.ini", "a");
    WriteBytes(root + L"\\empty\\b.ini", "b");
    WriteBytes(root + L"\\kept\\c.ini", "c");
    WriteBytes(root + L"\\kept\\keep.txt", "stays");

    RemoveFiles(root, L"*.ini", true);  // "kept" and "empty" do not match "*.ini": only root is processed
    EXPECT_TRUE(platform::IsFolder(root + L"\\empty"));

    // With * the subfolders match too. They are descended into, emptied and removed, and then root
    // itself goes once it is empty.
    RemoveFiles(root, L"*", true);
    EXPECT_FALSE(platform::PathExists(root));
}

TEST(CreateNormalProcess, CommandLineAndWaitFollowTheArguments) {
    struct Case {
        const wchar_t* arguments;
        uint32_t minutes;
        bool library;
        platform::WaitOutcome outcome;
        const wchar_t* commandLine;
        bool waits;
        std::optional<uint32_t> waitMs;
        bool result;
    };
    using W = platform::WaitOutcome;
    // Minutes become the wait in milliseconds, so 10 gives 600000. The zero-minute case returns
    // without waiting. With kWaitForever, only the library variant waits without a bound; the
    // plain one waits 0xFFFFFFFE ms. Only Ended counts as success. The command line is the
    // arguments after a space, or empty when there are none.
    const Case cases[] = {
        {L"", 0, false, W::Ended, L"", false, std::nullopt, true},
        {L"/apply 2", 10, false, W::Ended, L" /apply 2", true, 600000u, true},
        {L"/apply 2", 10, false, W::TimedOut, L" /apply 2", true, 600000u, false},
        {L"x", 20, false, W::Abandoned, L" x", true, 1200000u, false},
        {L"x", 1, false, W::Failed, L" x", true, 60000u, false},
        {L"/apply 1", kWaitForever, true, W::Ended, L" /apply 1", true, std::nullopt, true},
        {L"x", kWaitForever, false, W::Ended, L" x", true, 0xFFFFFFFEu, true},  // no endless wait here
    };
    for (const Case& c : cases) {
        FakeStarter starter;
        starter.outcome = c.outcome;
        bool result = c.library ? CreateNormalProcessForLibrary(L"C:\\p.exe", c.arguments, c.minutes, starter)
                                : CreateNormalProcess(L"C:\\p.exe", c.arguments, c.minutes, starter);
        SCOPED_TRACE(text::EncodeUtf8(c.arguments) + " minutes " + std::to_string(c.minutes));
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(starter.startedPath, L"C:\\p.exe");
        EXPECT_EQ(starter.startedCommandLine, c.commandLine);
        ASSERT_TRUE(starter.started);
        EXPECT_EQ(starter.record.waited, c.waits);
        EXPECT_EQ(starter.record.waitedMs, c.waitMs);
    }
}

TEST(CreateNormalProcess, MissingTextsAndStartFailuresReturnFalse) {
    FakeStarter starter;
    // A null path or a null argument text fails before any start is tried.
    EXPECT_FALSE(CreateNormalProcess(nullptr, L"", 0, starter));
    EXPECT_FALSE(CreateNormalProcess(L"C:\\p.exe", nullptr, 0, starter));
    EXPECT_TRUE(starter.startedPath.empty());
    // With succeed false the start itself fails, and the call returns false.
    starter.succeed = false;
    EXPECT_FALSE(CreateNormalProcess(L"C:\\p.exe", L"", 0, starter));
}

// The real thing: a child program reports the arguments it sees.
std::vector<std::string> RunArgEcho(const std::wstring& arguments, uint32_t minutes, bool& result) {
    // Backslashes in the output path are turned into slashes off Windows before it is passed in
    // the environment. Afterward the file is split at each newline, and any text after the last
    // newline is dropped.
    ScratchFolder folder;
    std::wstring out = folder / L"args.txt";
#ifdef _WIN32
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", out);
#else
    std::wstring native = out;
    for (wchar_t& c : native) {
        if (c == L'\\') c = L'/';
    }
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_OUT", native);
#endif
    result = CreateNormalProcess(testing_support::ProgramBesideTests(L"arg_echo").c_str(), arguments.c_str(), minutes);
    std::vector<std::string> lines;
    std::string content = ReadBytes(out);
    for (size_t start = 0, end; (end = content.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(content.substr(start, end - start));
    }
    return lines;
}

TEST(CreateNormalProcess, ChildSeesExactlyTheArgumentText) {
    bool result = false;
    EXPECT_THAT(RunArgEcho(L"/apply 2", 10, result), ::testing::ElementsAre("/apply", "2"));
    EXPECT_TRUE(result);
    EXPECT_THAT(RunArgEcho(L"", 10, result), ::testing::ElementsAre());
    EXPECT_TRUE(result);
    // A quoted path with a space stays one argument, \" gives a literal quote, and "" gives an
    // empty argument.
    EXPECT_THAT(RunArgEcho(L"\"C:\\Program Files\\x.exe\" say \\\"hi\\\" \"\"", 10, result),
                ::testing::ElementsAre("C:\\Program Files\\x.exe", "say", "\"hi\"", ""));
    EXPECT_TRUE(result);
}

TEST(CreateNormalProcess, EndsInTimeWhateverTheExitCodeAndFailsForAMissingProgram) {
    // An exit code of 3 still counts as success, since only ending in time matters. The variable
    // is set back to 0 for the tests that follow.
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_EXIT", L"3");
    bool result = false;
    RunArgEcho(L"x", 1, result);
    EXPECT_TRUE(result);  // ended in time, whatever its exit code
    testing_support::SetEnvironment("TAPFORGE_ARGECHO_EXIT", L"0");

    // A nonexistent program fails to start.
    EXPECT_FALSE(CreateNormalProcess((ScratchFolder().Path() + L"\\missing.exe").c_str(), L"", 0));
}

}  // namespace
