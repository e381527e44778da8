// Tapforge.dll / Tapforge64.dll: the four exports other programs call to list the user's profiles and apply
// one. C linkage, undecorated names and fixed ordinals come from TapforgeDll.def.
#include <windows.h>

#include <cstdint>
#include <mutex>

#include "api/ProfileLibrary.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

namespace {

// The library as the exports use it. The log switch is read here, at the first call, rather than in
// DllMain: the loader lock is held there, and registry work under it can deadlock the host.
CProfileLibrary& Library() {
    static std::once_flag once;
    std::call_once(once, [] { CheckIfWriteLog(); });
    return TheProfileLibrary();
}

}  // namespace

// Each export answers false when an exception reaches it (it is logged); none crosses into the caller.
extern "C" {

bool GetApplyProfileIndex(uint32_t* index, wchar_t* ini) {
    return CallGuarded(L"GetApplyProfileIndex", false, [&] { return Library().GetApplyProfileIndex(index, ini); });
}

bool GetProfileCount(int* count) {
    return CallGuarded(L"GetProfileCount", false, [&] { return Library().GetProfileCount(count); });
}

bool GetProfileName(uint32_t index, wchar_t* name, wchar_t* ini) {
    return CallGuarded(L"GetProfileName", false, [&] { return Library().GetProfileName(index, name, ini); });
}

bool SetApplyProfile(const wchar_t* ini) {
    return CallGuarded(L"SetApplyProfile", false, [&] { return Library().SetApplyProfile(ini); });
}

}  // extern "C"

// Only what is safe under the loader lock: the log's form is chosen, nothing is read or opened. The list
// starts empty with the process (each process has its own copy of the library's state).
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    return CallGuarded(L"DllMain", FALSE, [&] {
        if (reason == DLL_PROCESS_ATTACH) {
            SetLogDeliverable(LogDeliverable::Library);
        }
        return TRUE;
    });
}
