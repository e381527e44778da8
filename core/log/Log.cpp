/*
 * Builds each diagnostic line in the form of the deliverable chosen by SetLogDeliverable and sends
 * it to the debugger output. The program always writes there and also appends the line,
 * time-stamped, to a UTF-16LE file when g_bWriteFile is set. The service, installer and library
 * write only when g_bWriteLog is set. Both flags come from registry switches read by
 * CheckIfWriteLog and CheckIfWriteFile. StartProgramLogFile must run after CheckIfWriteFile,
 * because it returns at once while the flag is false, and only it fills g_tszLogPath, which
 * AppendLogFile needs.
 */
#include "core/log/Log.h"

#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ProcessInfo.h"
#include "platform/Registry.h"

// Only the non-program deliverables look at this flag; the program's debugger output ignores it.
bool g_bWriteLog = false;
bool g_bWriteFile = false;
std::wstring g_tszLogPath;

namespace {

// Lines logged before SetLogDeliverable is called take the program form and program routing.
LogDeliverable g_logDeliverable = LogDeliverable::Program;

const char kByteOrderMark[2] = {'\xFF', '\xFE'};

// Program, and any value outside the four cases, gets the tag after the switch.
std::wstring_view TagOf(LogDeliverable deliverable) {
    switch (deliverable) {
        case LogDeliverable::Service: return L"TapforgeSrv";
        case LogDeliverable::Installer: return L"TapforgeInst";
        case LogDeliverable::Library: return L"TapforgeDLL";
        case LogDeliverable::Program: break;
    }
    return L"Tapforge";
}

// A line longer than the buffer keeps its CR LF so the file stays one line per call.
std::wstring FitLine(std::wstring line) {
    constexpr size_t kMaxUnits = kMaxLogLineUnits - 1;  // room for the terminator
    // With kMaxLogLineUnits 4096 the bound is 4095 units: a 5000-unit line ending in CR LF is cut
    // to 4093 units and CR LF is appended again, giving 4095.
    if (text::Utf16Length(line) <= kMaxUnits) return line;
    bool endsLine = line.size() >= 2 && line.compare(line.size() - 2, 2, L"\r\n") == 0;
    std::wstring cut = text::CutToUtf16Units(line, endsLine ? kMaxUnits - 2 : kMaxUnits);
    if (endsLine) cut += L"\r\n";
    return cut;
}

// Returns false only when the key cannot be opened or the value cannot be read. A value other than
// 1 leaves flag as it was, so this call never clears a switch.
bool ReadSwitch(const wchar_t* valueName, const wchar_t* place, bool& flag) {
    platform::RegistryDwordRead read = platform::ReadMachineDword32(kLogSwitchesKey, valueName);
    if (read.failedStep == platform::RegistryDwordRead::Step::OpenKey) {
        LogMessage(L"RegOpenKeyEx failed !!", place, false, read.status);
        return false;
    }
    if (read.failedStep == platform::RegistryDwordRead::Step::QueryValue) {
        LogMessage(L"RegQueryValueEx failed !!", place, false, read.status);
        return false;
    }
    if (read.value == 1) flag = true;
    return true;
}

bool WriteBytes(platform::File& file, std::string_view bytes) { return file.Write(bytes.data(), bytes.size()); }

}  // namespace

void SetLogDeliverable(LogDeliverable deliverable) { g_logDeliverable = deliverable; }
LogDeliverable GetLogDeliverable() { return g_logDeliverable; }

// A successful program line reads "[tag][Notify]place -> message" plus CR LF. A failure with code
// 5 reads "[tag]place -> message error: 5 - text", with no line end. Service lines start with the
// three ids.
std::wstring FormatLogLine(LogDeliverable deliverable, std::wstring_view place, std::wstring_view message, bool success,
                           uint32_t code, const std::optional<std::wstring>& systemText, const LogServiceIds& ids) {
    std::wstring line;
    if (deliverable == LogDeliverable::Service) {
        line = text::Format(L"[SID: %d][PID: %d][TID: %d]", static_cast<int>(ids.sessionId),
                            static_cast<int>(ids.processId), static_cast<int>(ids.threadId));
    }
    line += L"[";
    line += TagOf(deliverable);
    line += success ? L"][Notify]" : L"]";
    line += place;
    line += L" -> ";
    line += message;
    if (success) {
        line += L"\r\n";
    } else {
        line += L" error: " + std::to_wstring(code) + L" - ";
        line += systemText ? *systemText : std::wstring(L"(null)");
    }
    return FitLine(std::move(line));
}

void LogMessage(std::wstring_view message, std::wstring_view place, bool success, uint32_t code) {
    if (!success && code == 0) code = platform::GetLastErrorCode();  // before anything else can change it
    std::optional<std::wstring> systemText;
    // The system text is looked up only for failures, so success lines cost no lookup.
    if (!success) systemText = platform::SystemErrorText(code);
    LogServiceIds ids;
    // Outside the service the ids stay zero, and FormatLogLine does not print them.
    if (g_logDeliverable == LogDeliverable::Service) {
        ids = {platform::ActiveConsoleSessionId(), platform::CurrentProcessId(), platform::CurrentThreadId()};
    }
    std::wstring line = FormatLogLine(g_logDeliverable, place, message, success, code, systemText, ids);

    // Only the program appends to the file, and then only when g_tszLogPath was built; other
    // deliverables drop the line unless g_bWriteLog is set.
    if (g_logDeliverable == LogDeliverable::Program) {
        platform::WriteDebugOutput(line);
        if (g_bWriteFile) AppendLogFile(g_tszLogPath, line.c_str());
    } else if (g_bWriteLog) {
        platform::WriteDebugOutput(line);
    }
}

bool CheckIfWriteLog() { return ReadSwitch(L"WriteLog", L"CheckIfWriteLog", g_bWriteLog); }
bool CheckIfWriteFile() { return ReadSwitch(L"WriteFile", L"CheckIfWriteFile", g_bWriteFile); }

// The folder chain is created first so that opening can succeed on a first start, when the folders
// do not yet exist.
bool CreateLogFile(const std::wstring& path) {
    platform::CreateFolderChain(platform::FolderOfPath(path));
    platform::File file;
    return file.Open(path, platform::File::Mode::CreateAlways);
}

// An empty file gets the byte-order mark and passes. A missing file, a file shorter than two
// bytes, or a file with any other head fails.
bool CheckUnicodeFile(const std::wstring& path) {
    if (!platform::PathExists(path)) return false;
    platform::File file;
    if (!file.Open(path, platform::File::Mode::ReadWriteExisting)) return false;
    uint64_t size = 0;
    if (!file.SizeOf(size)) return false;
    if (size == 0) return file.Write(kByteOrderMark, sizeof(kByteOrderMark));
    char head[2] = {};
    size_t got = 0;
    return file.Read(head, sizeof(head), got) && got == 2 && head[0] == kByteOrderMark[0] &&
           head[1] == kByteOrderMark[1];
}

// For example, 3, 7, 9, 5, 2 gives "03/07 09:05:02" followed by a tab.
std::wstring FormatLogTimeStamp(int month, int day, int hour, int minute, int second) {
    return text::Format(L"%02d/%02d %02d:%02d:%02d\t", month, day, hour, minute, second);
}

bool AppendLogFile(const std::wstring& path, const wchar_t* line) {
    if (!line) return false;
    // Files without the byte-order mark are refused, so UTF-16LE text never lands in a file of
    // another encoding.
    if (path.empty() || !CheckUnicodeFile(path)) return false;
    platform::LocalTime now = platform::CurrentLocalTime();
    std::wstring stamp = FormatLogTimeStamp(now.month, now.day, now.hour, now.minute, now.second);
    platform::File file;
    if (!file.Open(path, platform::File::Mode::AppendOrCreate)) return false;
    // Two writes per line, as lines from several threads may interleave only between whole writes.
    return WriteBytes(file, text::EncodeUtf16LE(stamp)) && WriteBytes(file, text::EncodeUtf16LE(line));
}

// When the local application data folder is unknown, g_tszLogPath stays empty and every later
// AppendLogFile call returns false.
void StartProgramLogFile() {
    if (!g_bWriteFile) return;
    std::optional<std::wstring> localAppData = platform::GetSpecialFolderPath(platform::SpecialFolder::LocalAppData);
    if (!localAppData) return;
    g_tszLogPath = *localAppData + L"\\Halvern\\Tapforge\\Tapforge.log";
    // An existing file is kept as it is; a new, empty one gets its byte-order mark from
    // CheckUnicodeFile.
    if (!platform::PathExists(g_tszLogPath)) {
        CreateLogFile(g_tszLogPath);
        CheckUnicodeFile(g_tszLogPath);
    }
    // The banner goes through LogMessage, so it reaches the file only for the program deliverable.
    LogMessage(std::wstring(70, L'*'), L"CTapforgeDlg::OnInitDialog", true);
    LogMessage(L"*******Begin to Log*******", L"CTapforgeDlg::OnInitDialog", true);
}

// Writes the banner directly, without a time stamp and without LogMessage, so it appears whatever
// the deliverable is.
void WriteServiceLogBanner(const std::wstring& path) {
    if (!g_bWriteFile) return;
    if (!platform::PathExists(path)) {
        CreateLogFile(path);
        CheckUnicodeFile(path);
    }
    platform::File file;
    if (!file.Open(path, platform::File::Mode::AppendOrCreate)) return;
    WriteBytes(file, text::EncodeUtf16LE(L"\r\n\r\n*******Begin to Log*******\r\n\r\n\r\n"));
}
