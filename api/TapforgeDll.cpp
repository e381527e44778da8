// Tapforge.dll / Tapforge64.dll: the four exports other programs call to list the user's profiles and apply
// one. C linkage, undecorated names and fixed ordinals come from TapforgeDll.def.
#include <windows.h>

#include <cstdint>

#include "api/ProfileLibrary.h"
#include "core/log/Log.h"

extern "C" {

bool GetApplyProfileIndex(uint32_t* index, wchar_t* ini) {
    return TheProfileLibrary().GetApplyProfileIndex(index, ini);
}

bool GetProfileCount(int* count) { return TheProfileLibrary().GetProfileCount(count); }

bool GetProfileName(uint32_t index, wchar_t* name, wchar_t* ini) {
    return TheProfileLibrary().GetProfileName(index, name, ini);
}

bool SetApplyProfile(const wchar_t* ini) { return TheProfileLibrary().SetApplyProfile(ini); }

}  // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        SetLogDeliverable(LogDeliverable::Library);
        CheckIfWriteLog();
        TheProfileLibrary().Reset();
    }
    return TRUE;
}
