/*
 * Copies and deletes folder trees by wildcard pattern, and starts another program and waits a
 * bounded or unbounded time for it. CopyFiles and RemoveFiles each walk one listing per folder,
 * skip "." and "..", recurse into the subfolders that listing yields, and log each failure and go
 * on. Both public process functions call StartAndWait, and differ only in whether kWaitForever
 * means no limit; the starter is passed in, so starting and waiting can be replaced.
 */
#include "core/fileutil/FileUtil.h"

#include "core/fileutil/FileSetCopy.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace {

bool IsDotEntry(const std::wstring& name) { return name == L"." || name == L".."; }

// True only when the program started and either no wait was asked (minutes 0) or the wait saw it
// end; a timeout, an abandoned wait or a failed wait all give false. A null path or argument text
// fails before anything starts.
bool StartAndWait(const wchar_t* path, const wchar_t* arguments, uint32_t minutes, bool allowForever,
                  platform::IProcessStarter& starter) {
    constexpr const wchar_t* kPlace = L"CreateNormalProcess";
    if (!path || !arguments) {
        LogMessage(L"!lpctszExePath || !lpctszExeCmd", kPlace, false);
        return false;
    }
    // The leading blank stands for the program name, so the child's arguments are exactly the text.
    std::wstring commandLine = *arguments ? text::Format(L" %ls", arguments) : std::wstring();

    // Taken before Start, so the logged time includes starting the program.
    uint32_t start = platform::TickCount();
    std::unique_ptr<platform::IProcess> process = starter.Start(path, commandLine);
    if (!process) {
        LogMessage(text::Format(L"(%ls%ls) CreateProcess failed!", path, commandLine.c_str()), kPlace, false);
        return false;
    }
    if (minutes == 0) {
        LogMessage(L"Not wait, just return!", kPlace, true);
        return true;
    }

    std::optional<uint32_t> timeoutMs;
    // Only the library form reads kWaitForever as "no limit"; CreateNormalProcess turns the same
    // number into a bounded wait.
    if (allowForever && minutes == kWaitForever) {
        LogMessage(L"Wait for INFINITE!", kPlace, true);
    } else {
        // Bounded below the system's "infinite" value, however large the number of minutes.
        uint64_t ms = static_cast<uint64_t>(minutes) * 60000u;
        // 5 minutes gives 300000 ms; 71583 minutes gives 4294980000 ms, more than 32 bits hold, so
        // it is clamped to 0xFFFFFFFE.
        timeoutMs = static_cast<uint32_t>(ms < 0xFFFFFFFEu ? ms : 0xFFFFFFFEu);
    }
    platform::WaitOutcome outcome = process->Wait(timeoutMs);
    // Read at once after Wait, before later calls can overwrite it, so a failed wait logs its own
    // code.
    uint32_t waitError = platform::GetLastErrorCode();
    uint32_t exitCode = process->ExitCode();
    // Unsigned subtraction keeps the difference right even when the tick counter wraps between the
    // two reads.
    int elapsed = static_cast<int>(platform::TickCount() - start);
    uint32_t id = process->Id();

    const wchar_t* what = nullptr;
    switch (outcome) {
        case platform::WaitOutcome::Ended: what = L"WaitForSingleObject succeed"; break;
        case platform::WaitOutcome::TimedOut: what = L"WaitForSingleObject WAIT_TIMEOUT"; break;
        case platform::WaitOutcome::Abandoned: what = L"WaitForSingleObject WAIT_ABANDONED"; break;
        case platform::WaitOutcome::Failed:
            LogMessage(text::Format(L"WaitForSingleObject failed! (ErrCode: 0x%08X) - PID: 0x%.8X, it takes %d ms "
                                    L"(%ls%ls), return: 0x%.8X",
                                    waitError, id, elapsed, path, commandLine.c_str(), exitCode),
                       kPlace, false, waitError);
            return false;
    }
    LogMessage(text::Format(L"%ls, PID: 0x%.8X, it takes %d ms (%ls%ls), return: 0x%.8X", what, id, elapsed, path,
                            commandLine.c_str(), exitCode),
               kPlace, true);
    // Timeouts and abandoned waits are logged at the success level but still return false.
    return outcome == platform::WaitOutcome::Ended;
}

}  // namespace

void CopyFiles(const std::wstring& source, const std::wstring& pattern, const std::wstring& target, bool failIfExists) {
    // The target is created first, so it exists even when the source cannot be listed.
    platform::CreateFolderChain(target);
    platform::DirectoryListing listing;
    if (!listing.Start(source + L"\\" + pattern)) {
        LogMessage(source, L"FindFirstFile (INVALID_HANDLE_VALUE) @ CopyFiles", false);
        return;
    }
    platform::DirectoryEntry entry;
    while (listing.Next(entry)) {
        if (entry.isLink) {  // copies never follow links: they could reach files the caller may not share
            if (!IsDotEntry(entry.name)) LogMessage(source + L"\\" + entry.name, L"Link skipped @ CopyFiles", true);
            continue;
        }
        if (entry.isFolder) {
            if (!IsDotEntry(entry.name)) {
                CopyFiles(source + L"\\" + entry.name, pattern, target + L"\\" + entry.name, failIfExists);
            }
            continue;
        }
        std::wstring from = source + L"\\" + entry.name;
        std::wstring to = target + L"\\" + entry.name;
        if (!platform::CopyFileTo(from, to, failIfExists)) {
            uint32_t error = platform::GetLastErrorCode();
            LogMessage(from, L"CopyFile failed (tszSource) @ CopyFiles", false, error);
            LogMessage(to, L"CopyFile failed (tszTarget) @ CopyFiles", false, error);
        }
    }
    // Next returning false leaves the last error set; only kErrorNoMoreFiles means the listing
    // ended normally.
    uint32_t error = platform::GetLastErrorCode();
    if (error != platform::kErrorNoMoreFiles) LogMessage(source, L"FindNextFile (failed) @ CopyFiles", false, error);
}

// Unlike CopyFiles, links are not skipped here: each is handled as a folder or file entry by its
// flags.
void RemoveFiles(const std::wstring& folder, const std::wstring& pattern, bool recurse) {
    std::wstring searchPath = folder + L"\\" + pattern;
    platform::DirectoryListing listing;
    if (!listing.Start(searchPath)) {
        LogMessage(searchPath, L"DirPath - FindFirstFile (INVALID_HANDLE_VALUE) @ RemoveFiles", false);
        return;
    }
    platform::DirectoryEntry entry;
    while (listing.Next(entry)) {
        std::wstring path = folder + L"\\" + entry.name;
        if (entry.isFolder) {
            if (recurse && !IsDotEntry(entry.name)) RemoveFiles(path, pattern, recurse);
            continue;
        }
        // The entry goes, never what it links to: a planted hard link must not lose its target's attributes.
        if (!RemoveFileEntry(path)) LogMessage(path, L"DeleteFile failed @ RemoveFiles", false);
    }
    // Read after the loop ends, this is the error that stopped Next, not that of a failed delete.
    uint32_t error = platform::GetLastErrorCode();
    if (error != platform::kErrorNoMoreFiles) {
        LogMessage(folder, L"DirPath - FindNextFile (failed) @ RemoveFiles", false, error);
    }
    listing.Close();  // the folder cannot go while it is being listed
    // In the recursion each subfolder removes itself after its own contents, so the deepest
    // folders go first.
    if (recurse && !platform::RemoveFolder(folder)) LogMessage(folder, L"RemoveDirectory failed @ RemoveFiles", false);
}

bool CreateNormalProcess(const wchar_t* path, const wchar_t* arguments, uint32_t minutes,
                         platform::IProcessStarter& starter) {
    // kWaitForever is not special here: it becomes the clamped bounded wait.
    return StartAndWait(path, arguments, minutes, false, starter);
}

bool CreateNormalProcessForLibrary(const wchar_t* path, const wchar_t* arguments, uint32_t minutes,
                                   platform::IProcessStarter& starter) {
    // Here minutes = kWaitForever waits without a time limit.
    return StartAndWait(path, arguments, minutes, true, starter);
}
