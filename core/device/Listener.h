// What the program does to the listener program Harkener, which it starts, stops and informs but does not
// contain: its file beside the program, and its hidden window.
#pragma once

#include <string>

#include "platform/Process.h"
#include "platform/WindowMessages.h"

// Class name and title of the listener's hidden top-level window.
inline constexpr wchar_t LISTENER_WINDOW_NAME[] = L"Halvern Tavik Tapforge Listener Proc Invisible Window";

// The listener's program file in the running program's folder.
std::wstring ListenerProgramPath();

// Posts WM_CLOSE to the listener's hidden window; false when there is none (nothing is done then).
bool StopListener(platform::IWindowMessages& windows = platform::SystemWindowMessages());

// Starts the listener without waiting, logging its path under logPlace first. A failed start is logged by
// the process starter and is not the caller's failure.
bool StartListener(const wchar_t* logPlace, platform::IProcessStarter& starter = platform::SystemProcessStarter());
