// Clock, special folders, module path, registry, debugger output and process identifiers on POSIX.
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/ProcessInfo.h"
#include "platform/Registry.h"
#include "platform/posix/PosixPath.h"

namespace platform {

// Milliseconds of the monotonic clock cut to 32 bits, so the value wraps about every 49.7 days;
// differences taken by unsigned subtraction stay right across a wrap.
uint32_t TickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

LocalTime CurrentLocalTime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &parts);
    // tm counts years from 1900 and months from 0, so both are shifted; milliseconds come from the
    // nanoseconds.
    return LocalTime{parts.tm_year + 1900,
                     parts.tm_mon + 1,
                     parts.tm_mday,
                     parts.tm_hour,
                     parts.tm_min,
                     parts.tm_sec,
                     static_cast<int>(ts.tv_nsec / 1000000)};
}

void SleepMilliseconds(uint32_t milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // On a signal nanosleep stores the time left in ts, so the loop sleeps only the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

namespace {

// An empty variable is treated like an unset one.
std::wstring FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? text::DecodeUtf8(value) : std::wstring();
}

// Native paths come back to the core in its Windows-style form.
std::wstring ToCorePath(std::wstring path) {
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    while (path.size() > 1 && path.back() == L'\\') path.pop_back();
    return path;
}

}  // namespace

std::optional<std::wstring> GetSpecialFolderPath(SpecialFolder folder) {
    std::wstring path;
    if (folder == SpecialFolder::Windows) {
        SetLastErrorCode(kErrorPathNotFound);
        return std::nullopt;
    }
    if (folder == SpecialFolder::LocalAppData || folder == SpecialFolder::Programs) {
        path = FromEnvironment("XDG_DATA_HOME");
        if (path.empty()) {
            std::wstring home = FromEnvironment("HOME");
            if (!home.empty()) path = home + L"/.local/share";
        }
        if (folder == SpecialFolder::Programs && !path.empty()) path += L"/applications";
    } else {
        // Every other folder takes the first entry of XDG_DATA_DIRS, so /usr/share:/opt gives
        // /usr/share, falling back to /usr/local/share.
        std::wstring dirs = FromEnvironment("XDG_DATA_DIRS");
        path = dirs.empty() ? L"/usr/local/share" : dirs.substr(0, dirs.find(L':'));
        if (folder == SpecialFolder::CommonPrograms) path += L"/applications";
    }
    // Only the per-user branch can end empty, when neither variable is set.
    if (path.empty()) {
        SetLastErrorCode(kErrorPathNotFound);
        return std::nullopt;
    }
    return ToCorePath(path);
}

std::wstring GetRunningModulePath() {
    char buffer[4096];
    // readlink writes no terminator, so the returned length bounds the text; a path longer than
    // the buffer comes back cut.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return std::wstring();
    return ToCorePath(text::DecodeUtf8(std::string_view(buffer, static_cast<size_t>(length))));
}

// No registry exists here, so each read reports the key as missing at the open step.
RegistryDwordRead ReadMachineDword32(const std::wstring&, const std::wstring&) {
    RegistryDwordRead result;
    result.failedStep = RegistryDwordRead::Step::OpenKey;
    result.status = kErrorFileNotFound;
    return result;
}

RegistryStringRead ReadMachineString32(const std::wstring&, const std::wstring&, size_t) {
    RegistryStringRead result;
    result.failedStep = RegistryDwordRead::Step::OpenKey;
    result.status = kErrorFileNotFound;
    return result;
}

std::wstring GetProcessExecutablePath() { return GetRunningModulePath(); }

// Text goes to stderr as UTF-8, flushed on each call so output is not held back in the buffer.
void WriteDebugOutput(std::wstring_view textView) {
    std::string bytes = text::EncodeUtf8(textView);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

uint32_t CurrentProcessId() { return static_cast<uint32_t>(getpid()); }
// The kernel's thread id, taken by system call, not a pthread handle.
uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }
// Always session 0.
uint32_t ActiveConsoleSessionId() { return 0; }

}  // namespace platform
