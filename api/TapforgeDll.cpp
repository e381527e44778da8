// Tapforge.dll / Tapforge64.dll: the four exports other programs call to list the user's profiles and apply
// one. C linkage, undecorated names and fixed ordinals come from TapforgeDll.def.
#include <windows.h>

#include <cstdint>

#include "api/ProfileLibrary.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

// Each export answers false when an exception reaches it (it is logged); none crosses into the caller.
extern "C" {

bool GetApplyProfileIndex(uint32_t* index, wchar_t* ini) {
    return CallGuarded(L"GetApplyProfileIndex", false,
                       [&] { return TheProfileLibrary().GetApplyProfileIndex(index, ini); });
}

bool GetProfileCount(int* count) {
    return CallGuarded(L"GetProfileCount", false, [&] { return TheProfileLibrary().GetProfileCount(count); });
}

bool GetProfileName(uint32_t index, wchar_t* name, wchar_t* ini) {
    return CallGuarded(L"GetProfileName", false, [&] { return TheProfileLibrary().GetProfileName(index, name, ini); });
}

bool SetApplyProfile(const wchar_t* ini) {
    return CallGuarded(L"SetApplyProfile", false, [&] { return TheProfileLibrary().SetApplyProfile(ini); });
}

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    return CallGuarded(L"DllMain", FALSE, [&] {
        if (reason == DLL_PROCESS_ATTACH) {
            SetLogDeliverable(LogDeliverable::Library);
            CheckIfWriteLog();
            TheProfileLibrary().Reset();
        }
        return TRUE;
    });
}
