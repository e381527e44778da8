// Application messages between the macro editor and the window that hosts it (posted; values fixed).
#pragma once

// To the host.
inline constexpr unsigned int WM_ACTION_RECORD = 0x0400 + 601;  // 1625: wParam editor, lParam 1 started / 0 stopped
inline constexpr unsigned int WM_ACTION_SHOWMESSAGE = 0x0400 + 614;  // 1638: wParam editor, lParam 1: ask to delete all
inline constexpr unsigned int WM_ACTION_MODIFIED = 0x0400 + 631;     // 1655: the key's records changed
// To the editor.
inline constexpr unsigned int WM_ACTION_CLOSEMESSAGE = 0x0400 + 604;  // 1628: wParam asker, lParam 1 yes, 0 / 2 no
inline constexpr unsigned int WM_SCROLL_PAGEUP = 0x0400 + 1001;       // 2025: wParam 0 Page Up key, 1 wheel
inline constexpr unsigned int WM_SCROLL_PAGEDOWN = 0x0400 + 1002;     // 2026: wParam 0 Page Down key, 1 wheel
inline constexpr unsigned int WM_ARROW_ACTION = 0x0400 + 1003;        // 2027: wParam 1 up, 2 down, 3 right, 4 left

// The message the keyboard hook posts to the recording editor (registered once per process).
inline constexpr wchar_t kKeyBoardMessageName[] = L"Halvern_Tapforge_KeyBoard_Message";
