// Application messages between the main window and the windows it owns (posted or sent within the program;
// values fixed). The registered messages other programs see are named in app/UnattendedHandlers.h.
#pragma once

inline constexpr unsigned int WM_ACTION_RECORD = 0x0400 + 601;  // 1625: wParam editor, lParam 1 start / 0 stop
inline constexpr unsigned int WM_ACTION_CLOSEPROFILEMANAGEMENT = 0x0400 + 603;  // 1627: lParam 1 commit / 0 cancel
inline constexpr unsigned int WM_ACTION_CLOSEMESSAGE = 0x0400 + 604;            // 1628: wParam asker, lParam answer
inline constexpr unsigned int WM_ACTION_MENUCHANGE = 0x0400 + 605;              // 1629: lParam key x 10 + type
inline constexpr unsigned int WM_ACTION_SHOWMESSAGE = 0x0400 + 614;             // 1638: wParam asker, lParam prompt
inline constexpr unsigned int WM_ACTION_MODIFIED = 0x0400 + 631;                // 1655: an editor's first change

// Keyboard paging and arrows for the window that scrolls (wParam: 0 from a key, 1 from the wheel; arrows 1 up,
// 2 down, 3 right, 4 left).
inline constexpr unsigned int WM_SCROLL_PAGEUP = 2025;
inline constexpr unsigned int WM_SCROLL_PAGEDOWN = 2026;
inline constexpr unsigned int WM_ARROW_ACTION = 2027;
