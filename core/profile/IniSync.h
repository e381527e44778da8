// The three INI folders and how the program keeps the user's folder in step with the machine-wide copy:
// change stamps, the refresh at start (CopyIniFiles), the pointer file UserIniPath.ini that tells the
// service which user folder to mirror, and the named event that asks the service to do it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/fileutil/FileSetCopy.h"
#include "platform/NamedEvent.h"

class CIniFile;

// Below the local / all-users application data folders.
inline constexpr wchar_t kIniSubFolder[] = L"\\Halvern\\Tapforge\\Ini";
inline constexpr wchar_t kCopyIniEventName[] = L"Global\\Halvern Tavik Tapforge Copy Ini Event";

struct IniFolders {
    std::wstring user;     // the user's folder, the one the editor and /apply work in
    std::wstring global;   // the machine-wide copy the service mirrors
    std::wstring install;  // "Ini" beside the program, the copy delivered at installation; empty when the
                           // program's own path is unknown
};

// The folders of this user and machine.
IniFolders SystemIniFolders();

// A change stamp: "Timestamp" in the index file of a file set, written as unsigned decimal. Read as an
// unsigned 64-bit number (missing or not numeric: 0). A change is stamped with the millisecond tick count,
// or with one more than the stamp the set already carries when that is not lower (NextChangeStamp): the
// tick count restarts at every boot and wraps after 49.7 days, and a later change must never look older.
uint64_t ReadChangeStamp(const std::wstring& iniPath, const std::wstring& section);
uint64_t ReadChangeStamp(const CIniFile& index, const std::wstring& section);
std::wstring FormatChangeStamp(uint64_t stamp);
uint64_t NextChangeStamp(uint64_t current, uint32_t tick);
// Writes the stamp of a change made now into the loaded index file.
void StampChange(CIniFile& index, const std::wstring& section, uint32_t tick);

// What a copy of an INI file set reads: files of any owner up to the INI engine's size bound.
FileSetCopyRules IniSetCopyRules();

// One file set kept in step between two INI folders: its index file, the section of the change stamp in
// it, and the pattern of the set's files.
struct IniFileSet {
    const wchar_t* indexFile;
    const wchar_t* stampSection;
    const wchar_t* pattern;
};

// The cases of MirrorIniSet, and the line each caller logs for each in its own words.
enum class IniMirrorCase { BothMissing, TargetMissing, SourceMissing, SourceNewer, SourceNotNewer };
struct IniMirrorTexts {
    const wchar_t* bothMissing;     // neither folder has the index file: nothing copied
    const wchar_t* targetMissing;   // only the source has it: copied
    const wchar_t* sourceMissing;   // only the target has it: nothing copied
    const wchar_t* sourceNewer;     // the source's stamp is greater: copied
    const wchar_t* sourceNotNewer;  // nothing copied
    const wchar_t* prepareCopy;     // logged before each copy
};

// The rule of the program's start-up refresh and of the service: when the target folder has no index file
// of the set, or an older change stamp than the source's, the target's set is replaced by the source's,
// all or nothing (ReplaceFileSet, with rules on what may be read; the default takes files of any owner up
// to the INI engine's size bound). The case is logged under place with the caller's text, and returned.
IniMirrorCase MirrorIniSet(const IniFileSet& set, const IniMirrorTexts& texts, const std::wstring& source,
                           const std::wstring& target, const std::wstring& place,
                           const FileSetCopyRules& rules = IniSetCopyRules());

// The machine-wide folders from "Halvern" down to "Ini" and the protection /init gives each: owned by the
// administrators, the system and the administrators in full control, users reading; in the INI folder
// itself users may also add files (the program's UserIniPath.ini), which they then own, but no folders.
// Nothing of the parent is inherited, so no user can write into the folders the SYSTEM service writes.
inline constexpr uint32_t kFolderRightsFull = 0x001F01FF;         // FILE_ALL_ACCESS
inline constexpr uint32_t kFolderRightsReadAndList = 0x001200A9;  // FILE_GENERIC_READ | FILE_GENERIC_EXECUTE
inline constexpr uint32_t kFolderRightAddFile = 0x00000002;       // FILE_ADD_FILE
struct FolderAccessEntry {
    const wchar_t* trustee;  // SDDL: "SY" system, "BA" administrators, "BU" users, "CO" creator owner
    uint32_t rights;
    const wchar_t* inheritance;  // SDDL flags: "OICI" to files and folders below, "OIIO" to files below only
};
struct ProtectedFolder {
    std::wstring path;
    std::vector<FolderAccessEntry> access;
    std::wstring Sddl() const;  // "O:BAD:P(A;...)...": owner, protected DACL
};
std::vector<ProtectedFolder> MachineWideFolders(const std::wstring& globalIniDir);

// "UserIniPath.ini" in the machine-wide folder, as the last CopyIniFiles or WriteUserIniPath named it.
extern std::wstring g_tszUserPathIni;
// Writes key "Path" = userDir into section "Ini" of UserIniPath.ini in globalDir (UTF-16LE). A failure
// is logged under "<what> @ place".
bool WriteUserIniPath(const std::wstring& globalDir, const std::wstring& userDir, const std::wstring& place);

// Refreshes the user's folder userDir from the machine-wide copy when that is newer, or seeds it from the
// installation folder; profiles ("profile*.*") and website icons ("favicon*.*") are decided separately.
// Writes UserIniPath.ini first. Every step is logged under "CopyIniFiles".
void CopyIniFiles(const std::wstring& userDir, const IniFolders& folders);

// The copy event, opened by the editor at start and signalled when it closes.
extern platform::NamedEvent g_hCopyIniEvent;
// Opens the copy event into event; logs "g_hCopyIniEvent: 0x%08X" with the handle, or in the failure
// form "OpenEvent failed !!", under place.
bool OpenCopyIniEvent(platform::NamedEvent& event, const std::wstring& place);
