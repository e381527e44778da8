// The macro editor's part of the application messages (the values are in ui/toolkit/ApplicationMessages.h):
// to the host WM_ACTION_RECORD (lParam 1 started / 0 stopped), WM_ACTION_SHOWMESSAGE (lParam 1: ask to
// delete all) and WM_ACTION_MODIFIED; to the editor WM_ACTION_CLOSEMESSAGE (lParam 1 yes, 0 / 2 no),
// WM_SCROLL_PAGEUP / WM_SCROLL_PAGEDOWN (wParam 0 key, 1 wheel) and WM_ARROW_ACTION.
#pragma once

#include "ui/toolkit/ApplicationMessages.h"

// The message the keyboard hook posts to the recording editor (registered once per process).
inline constexpr wchar_t kKeyBoardMessageName[] = L"Halvern_Tapforge_KeyBoard_Message";
