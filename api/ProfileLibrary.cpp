/*
 * Keeps the calling user's profile list, read from the profile index INI, and applies a chosen
 * profile by running the installed program with "/apply N". Each public operation takes
 * m_stateLock around the list, the matching vector of profile numbers and the applied number;
 * LoadProfileListFromIni and EnsureListLoaded run with that lock already held. SetApplyProfile
 * gives up the state lock while the program runs, holding only m_applyLock, then takes the state
 * lock again to reload the list. g_vtProfile and m_profileNumbers are filled together, so position
 * i in one always matches position i in the other.
 */
#include "api/ProfileLibrary.h"

#include <algorithm>
#include <utility>

#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileIndex.h"
#include "core/profile/ProfileStore.h"
#include "core/profile/StoredNames.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

namespace {

constexpr wchar_t kLoaderPlace[] = L"LoadProfileListFromIni";
constexpr wchar_t kProgramKey[] = L"Software\\Halvern\\TavikTapforge";
// How long SetApplyProfile lets the applying program run, passed as the wait to
// CreateNormalProcessForLibrary; m_applyLock stays held for all of it.
constexpr uint32_t kApplyWaitMinutes = 10;

// Copies text into a caller's buffer of kProfileTextUnits units, always terminated.
void CopyProfileText(wchar_t* target, const std::wstring& source) {
    // Cutting to kProfileTextUnits - 1 units leaves room for the terminator: a 300-unit source
    // keeps at most 259 units, and the NUL lands no later than index 259, the last of 260.
    std::wstring cut = text::CutToUtf16Units(source, kProfileTextUnits - 1);
    std::copy(cut.begin(), cut.end(), target);
    target[cut.size()] = L'\0';
}

// Passes starts on and notes whether the program really started, which the process helper's result does
// not tell apart from a program that ran past its time.
struct StartWatcher final : platform::IProcessStarter {
    explicit StartWatcher(platform::IProcessStarter& inner) : inner(inner) {}
    std::unique_ptr<platform::IProcess> Start(const std::wstring& path, const std::wstring& commandLine) override {
        std::unique_ptr<platform::IProcess> process = inner.Start(path, commandLine);
        // Overwritten on each Start, so after a run it describes only the last start; a null
        // process means nothing was launched.
        started = process != nullptr;
        return process;
    }
    platform::IProcessStarter& inner;
    bool started = false;
};

// True for a path from a root (a drive's, a share's, or the current drive's): a relative one would be
// taken from whatever folder the calling program happens to be in.
bool IsRootedPath(const std::wstring& path) {
    // The drive form needs a letter, a colon and a separator, as in "C:\x"; "C:x" names a place
    // relative to that drive's current folder and fails both this test and the one below.
    if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) {
        return (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
    }
    // Anything that begins with a separator counts as rooted, both "\\server\share" and "\folder"
    // on the current drive; an empty path does not.
    return !path.empty() && (path[0] == L'\\' || path[0] == L'/');
}

}  // namespace

// The real environment: the user INI folder from SystemIniFolders, the installed folder read from
// the 32-bit registry view and capped at kProfileTextUnits units, and the system process starter.
ProfileLibraryEnvironment ProfileLibraryEnvironment::System() {
    ProfileLibraryEnvironment environment;
    environment.iniFolder = [] { return SystemIniFolders().user; };
    environment.readInstalledDir = [] {
        return platform::ReadMachineString32(kProgramKey, L"InstalledDir", kProfileTextUnits);
    };
    environment.starter = &platform::SystemProcessStarter();
    return environment;
}

CProfileLibrary::CProfileLibrary(ProfileLibraryEnvironment environment) : m_environment(std::move(environment)) {}

// Clears the number vector together with the list so that the two stay parallel.
void CProfileLibrary::Reset() {
    std::lock_guard<std::mutex> lock(m_stateLock);
    g_vtProfile.clear();
    m_profileNumbers.clear();
    g_dwApply = 0;
}

// Returns a copy taken under the lock, so the caller can use it while other threads reload the
// list.
std::vector<PROFILE_ITEM> CProfileLibrary::Profiles() const {
    std::lock_guard<std::mutex> lock(m_stateLock);
    return g_vtProfile;
}

uint32_t CProfileLibrary::AppliedNumber() const {
    std::lock_guard<std::mutex> lock(m_stateLock);
    return g_dwApply;
}

// The caller holds m_stateLock. Both vectors are cleared first, so a read that finds nothing
// leaves an empty list, and EnsureListLoaded reads the file again on the next call.
void CProfileLibrary::LoadProfileListFromIni() {
    std::wstring folder = m_environment.iniFolder();
    LogMessage(folder, L"m_tszIniDir @ LoadProfileListFromIni", true);
    std::wstring profileIni = ProfileIndexPath(folder);
    g_vtProfile.clear();
    m_profileNumbers.clear();

    CIniFile ini;
    ini.Load(profileIni);  // a missing file reads as empty
    std::wstring countText = ini.GetString(kProfileIndexSection, kProfileIndexCountKey);
    LogMessage(countText, L"profile count @ LoadProfileListFromIni", true);
    int32_t count = static_cast<int32_t>(text::ParseCLong32(countText, 10));
    // Returns with the list already empty, so the next operation that needs the list reads the
    // file again.
    if (count == 0) {
        LogMessage(L"profile count is 0, copy file !", kLoaderPlace, true);
        return;
    }
    std::wstring applyText = ini.GetString(kProfileIndexSection, kProfileIndexApplyKey);
    LogMessage(applyText, L"profile Apply @ LoadProfileListFromIni", true);
    g_dwApply = text::ParseCLong32(applyText, 10);
    // An Apply outside 1..count is only logged and kept as read; GetApplyProfileIndex then finds
    // no profile with that number and answers false. The cast lets a negative value fail the <= 0
    // test.
    if (static_cast<int32_t>(g_dwApply) <= 0 || static_cast<int32_t>(g_dwApply) > count) {
        LogMessage(L"g_dwApply <= 0 || g_dwApply > nProfileCount", kLoaderPlace, true);
    }
    // The profiles the editor lists: only numbers the file holds, up to the store's limits, each naming a
    // profile file of the form the program writes; a damaged Count costs nothing.
    const CIniFile index = LeadingKeys(ini, kProfileIndexSection, kMaxProfileIndexKeys, kLoaderPlace);
    for (const NamedProfile& named : ReadNamedProfiles(index, count, kLoaderPlace)) {
        const int32_t n = named.number;
        PROFILE_ITEM item{};
        std::wstring displayKey = ProfileIndexDisplayKey(n);
        LogMessage(displayKey, L"profile tag @ LoadProfileListFromIni", true);
        std::wstring display = index.GetString(kProfileIndexSection, displayKey);
        LogMessage(display, L"Display @ LoadProfileListFromIni", true);
        std::wstring nameKey = ProfileIndexNameKey(n);
        LogMessage(nameKey, L"profile tag @ LoadProfileListFromIni", true);
        LogMessage(named.tszIni, L"Name @ LoadProfileListFromIni", true);
        // Both texts are cut to fit PROFILE_ITEM's fixed arrays; an empty Display gives an empty
        // name.
        CopyProfileText(item.tszName, display);
        CopyProfileText(item.tszIni, named.tszIni);
        // Pushed in step, so a profile numbered 5 that is listed third sits at index 2 in both
        // vectors.
        g_vtProfile.push_back(item);
        m_profileNumbers.push_back(n);
    }
}

// Loads only when the list is empty, so a filled list is served from memory until GetProfileCount
// or SetApplyProfile reloads it; false when the file still lists no profile.
bool CProfileLibrary::EnsureListLoaded(const wchar_t* place) {
    if (!g_vtProfile.empty()) return true;
    LogMessage(L"Empty profile list, refresh!", place, true);
    LoadProfileListFromIni();
    if (!g_vtProfile.empty()) return true;
    LogMessage(L"nSize still 0!", place, true);
    return false;
}

// Unlike the other getters, this one always reads the file again. The output is zeroed before the
// load, so it holds 0 if the load throws; true is returned even when no profile is listed.
bool CProfileLibrary::GetProfileCount(int* count) {
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (count) *count = 0;
    LoadProfileListFromIni();
    if (count) *count = static_cast<int>(g_vtProfile.size());
    return true;
}

bool CProfileLibrary::GetProfileName(uint32_t index, wchar_t* name, wchar_t* ini) {
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!EnsureListLoaded(L"GetProfileName")) return false;
    // index is 1-based: 1 picks g_vtProfile[0]. Zero, anything past the list's size, or a null
    // buffer answers false; each buffer must hold kProfileTextUnits units.
    if (index == 0 || index > g_vtProfile.size() || !name || !ini) return false;
    const PROFILE_ITEM& item = g_vtProfile[index - 1];
    CopyProfileText(name, item.tszName);
    CopyProfileText(ini, item.tszIni);
    return true;
}

bool CProfileLibrary::GetApplyProfileIndex(uint32_t* index, wchar_t* ini) {
    std::lock_guard<std::mutex> lock(m_stateLock);
    if (!EnsureListLoaded(L"GetApplyProfileIndex")) return false;
    // "Apply" holds the profile's number in Profile.ini; the caller gets its place in the list.
    auto applied = std::find(m_profileNumbers.begin(), m_profileNumbers.end(), static_cast<int32_t>(g_dwApply));
    if (g_dwApply < 1 || applied == m_profileNumbers.end()) {
        LogMessage(L"g_dwApply < 1 || g_dwApply > nSize", L"GetApplyProfileIndex", true);
        return false;
    }
    if (!index || !ini) return false;
    // With numbers {2, 5, 7} and Apply 5, the find stops at position 1, so *index becomes 2 and
    // ini gets the second entry's INI name.
    const size_t position = static_cast<size_t>(applied - m_profileNumbers.begin());
    *index = static_cast<uint32_t>(position + 1);
    CopyProfileText(ini, g_vtProfile[position].tszIni);
    return true;
}

// Each failure is logged under the SetApplyProfile tag and gives an empty path, which
// SetApplyProfile takes as failure.
std::wstring CProfileLibrary::FindProgram() {
    platform::RegistryStringRead installed = m_environment.readInstalledDir();
    // failedStep tells a key that could not be opened from a value that could not be read; the
    // status is logged with either.
    if (installed.failedStep == platform::RegistryDwordRead::Step::OpenKey) {
        LogMessage(L"RegOpenKeyEx failed", L"SetApplyProfile", false, installed.status);
        return std::wstring();
    }
    if (installed.failedStep == platform::RegistryDwordRead::Step::QueryValue) {
        LogMessage(L"RegQueryValueEx failed", L"SetApplyProfile", false, installed.status);
        return std::wstring();
    }
    std::wstring folder = installed.value;
    if (!IsRootedPath(folder)) {
        LogMessage(folder, L"InstalledDir is not a full path, return ! @ SetApplyProfile", true);
        return std::wstring();
    }
    // A separator is added only when missing, so "D:\App" and "D:\App\" both become "D:\App\"
    // before the program name is appended.
    if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    std::wstring path = folder + L"Tapforge.exe";
    LogMessage(path, L"path @ SetApplyProfile", true);
    // A folder that carries the program's name is rejected, as is a path that does not exist.
    if (platform::PathExists(path) && !platform::IsFolder(path)) return path;
    LogMessage(path, L"file not exist, return ! @ SetApplyProfile", true);
    return std::wstring();
}

// Three phases: under the state lock, map the INI name to its profile number; without that lock,
// run the program; then under the state lock again, reload the list. The number is copied out
// before the lock is released because another thread may reload the list meanwhile.
bool CProfileLibrary::SetApplyProfile(const wchar_t* ini) {
    std::wstring wanted = ini ? ini : L"";
    uint32_t number = 0;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        if (g_vtProfile.empty()) {
            LogMessage(wanted, L"SetApplyProfile - Empty profile list, refresh !", true);
            LoadProfileListFromIni();
            if (g_vtProfile.empty()) {
                LogMessage(L"nSize still 0!", L"SetApplyProfile", true);
                return false;
            }
        }
        // Case-insensitive match on the INI base name; when two entries share a name, the first
        // one wins.
        auto match = std::find_if(g_vtProfile.begin(), g_vtProfile.end(), [&](const PROFILE_ITEM& item) {
            return text::EqualsIgnoreCase(item.tszIni, wanted);
        });
        if (match == g_vtProfile.end()) {
            LogMessage(wanted, L"Not found in profile list !", true);
            return false;
        }
        // The program receives the number, not the list position: with numbers {2, 5, 7}, choosing
        // the second entry sends "/apply 5".
        number = static_cast<uint32_t>(m_profileNumbers[static_cast<size_t>(match - g_vtProfile.begin())]);
    }
    LogMessage(wanted, L"Profile index is ", false, number);

    // FindProgram reads only the environment, so it runs without the state lock.
    std::wstring program = FindProgram();
    if (program.empty()) return false;
    std::wstring arguments = text::Format(L"/apply %u", number);
    {
        // The keyboard takes one profile at a time; the list stays readable while the program runs.
        std::lock_guard<std::mutex> applying(m_applyLock);
        // A fresh watcher wraps the environment's starter for this run only, so started says
        // whether this call launched a program.
        StartWatcher watcher(*m_environment.starter);
        CreateNormalProcessForLibrary(program.c_str(), arguments.c_str(), kApplyWaitMinutes, watcher);
        if (!watcher.started) return false;  // nothing ran: the caller must not believe a profile was applied
    }

    // The reload picks up whatever Apply the file now holds. Once the program has started, true is
    // returned whether or not that number changed.
    std::lock_guard<std::mutex> lock(m_stateLock);
    uint32_t lastApply = g_dwApply;
    LoadProfileListFromIni();
    LogMessage(text::Format(L"last apply: %d, set apply: %d, current apply: %d", lastApply, number, g_dwApply),
               L"SetApplyProfile", true);
    return true;
}

// A function-local static: it is built on the first call, with thread-safe initialisation, and one
// instance serves the whole process.
CProfileLibrary& TheProfileLibrary() {
    static CProfileLibrary library(ProfileLibraryEnvironment::System());
    return library;
}
