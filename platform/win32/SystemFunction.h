// A function of a system library looked up by name at run time: functions newer than the oldest supported
// system (Vista), or missing under Wine, are never imported, so the program still starts where they are
// absent. Header only, for the Windows side of every room.
#pragma once

#include <windows.h>

// The function `name` of the loaded module `module`, or null when either is absent.
template <typename Function>
Function SystemFunction(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// The same for a module this process has already loaded (kernel32, ntdll, shell32, ...).
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    return SystemFunction<Function>(::GetModuleHandleW(module), name);
}
