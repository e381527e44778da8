// The diagnostic log every deliverable carries: one LogMessage, configured once per deliverable with the
// form of its lines and where they go.
//
// Lines are cut to kMaxLogLineUnits UTF-16 units including the terminator (a cut line keeps its CR LF, so
// the file stays one line per call); the file receives the same text as the debugger output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class LogDeliverable { Program, Service, Installer, Library };

inline constexpr size_t kMaxLogLineUnits = 4096;
inline constexpr wchar_t kLogSwitchesKey[] = L"Software\\Halvern\\TavikTapforge";

// Switches, read once at start (CheckIfWriteLog / CheckIfWriteFile) and only read afterwards.
extern bool g_bWriteLog;
extern bool g_bWriteFile;
// The program's log file, built by StartProgramLogFile.
extern std::wstring g_tszLogPath;

// Chooses the line form and destinations; each deliverable calls it first thing (the default is Program).
void SetLogDeliverable(LogDeliverable deliverable);
LogDeliverable GetLogDeliverable();

// Logs one line. code 0 in the failure form means the calling thread's last error at the time of the call.
// Never fails visibly and keeps no state between calls; safe from any thread.
void LogMessage(std::wstring_view message, std::wstring_view place, bool success, uint32_t code = 0);

// The identifiers a service line starts with.
struct LogServiceIds {
    uint32_t sessionId = 0;
    uint32_t processId = 0;
    uint32_t threadId = 0;
};

// The line LogMessage sends, built from already resolved parts (code, system text, ids); without a text
// the failure form prints "(null)" and the line has no line end.
std::wstring FormatLogLine(LogDeliverable deliverable, std::wstring_view place, std::wstring_view message, bool success,
                           uint32_t code, const std::optional<std::wstring>& systemText, const LogServiceIds& ids);

// Read the "WriteLog" / "WriteFile" switch: true when the value could be read, whatever it is; the flag is
// set only when the value is exactly 1. A failure is logged under the function's name.
bool CheckIfWriteLog();
bool CheckIfWriteFile();

// The program's UTF-16LE log file.
bool CreateLogFile(const std::wstring& path);
bool CheckUnicodeFile(const std::wstring& path);
bool AppendLogFile(const std::wstring& path, const wchar_t* line);
// The time stamp each file line starts with: "MM/DD hh:mm:ss\t".
std::wstring FormatLogTimeStamp(int month, int day, int hour, int minute, int second);

// Program start: when g_bWriteFile, builds g_tszLogPath in the user's local application data, creates the
// file when missing and writes the two banner lines.
void StartProgramLogFile();

// Service start: when g_bWriteFile, writes the start banner into the service's own log file (created with
// its folder chain and byte-order mark when missing).
void WriteServiceLogBanner(const std::wstring& path);
