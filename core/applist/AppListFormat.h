// The two application lists Appsurvey writes into the INI folder and the editor's application chooser reads:
// file, section and key names, and the store list's time stamp (the moment of the system's update log when
// the store applications were listed), with the rule that decides whether they are listed again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CIniFile;

inline constexpr wchar_t kStoreListFile[] = L"AppList.ini";
inline constexpr wchar_t kDesktopListFile[] = L"Desktoplist.ini";
inline constexpr wchar_t kStoreSection[] = L"Metro App";
inline constexpr wchar_t kDesktopSection[] = L"Desktop App";
inline constexpr wchar_t kCountKey[] = L"Count";
// The store list's time stamp in the form the files have always used ("%d%d%d%d%d%d", no padding) ...
inline constexpr wchar_t kTimeKey[] = L"Time";
// ... and the same moment zero-padded ("%04d%02d%02d%02d%02d%02d"), which Appsurvey writes beside it.
inline constexpr wchar_t kExactTimeKey[] = L"TimeExact";

// A list file names its own Count; no more entries than this are read from one file, whatever it says.
inline constexpr int32_t kMaxAppListEntries = 4096;

// The number of entries to read from a list section: its Count, but never past the highest numbered
// "%d_..." key the section holds, never below 0 and never above kMaxAppListEntries.
int32_t BoundedEntryCount(const CIniFile& ini, const std::wstring& section);

// A moment as FileTimeToSystemTime gives it.
struct StampTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// "%d%d%d%d%d%d": the form the files use.
std::wstring FormatTimeStamp(const StampTime& time);
// "%04d%02d%02d%02d%02d%02d": one text per moment.
std::wstring FormatExactTimeStamp(const StampTime& time);
// Whether the unpadded digits could also be read as another valid moment (2026-1-11 and 2026-11-1).
bool TimeStampIsAmbiguous(const StampTime& time);

// Whether the store applications need a new scan. current is the moment of the system's update log
// (nothing when it does not exist); storeList is AppList.ini (nothing when the file does not exist).
// A scan is skipped only when the list certainly belongs to this moment: its exact stamp equals the
// current one, or, in a file without it, its Time equals the current one and those digits name no other
// moment. Anything uncertain scans again: a scan costs time, a stale list costs applications.
bool StoreListNeedsScan(const CIniFile* storeList, const std::optional<StampTime>& current);

// The moment of the system's update log (the Windows folder's "\SoftwareDistribution\ReportingEvents.log");
// nothing when it does not exist.
std::optional<StampTime> CurrentUpdateLogTime();
