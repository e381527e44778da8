// The application messages the editor's windows post to one another (values fixed; other programs never
// see them). The toolkit's own controls have theirs in ControlMessages.h and ToolkitMessages.h.
#pragma once

inline constexpr unsigned int WM_ACTION_RECORD = 0x0400 + 601;  // 1625: wParam editor, lParam 1 started / 0 stopped
inline constexpr unsigned int WM_ACTION_CLOSEPROFILEMANAGEMENT = 0x0400 + 603;  // 1627: lParam 1 commit, 0 discard
inline constexpr unsigned int WM_ACTION_CLOSEMESSAGE = 0x0400 + 604;            // 1628: wParam asker, lParam the answer
inline constexpr unsigned int WM_ACTION_MENUCHANGE = 0x0400 + 605;              // 1629: lParam key x 10 + type
inline constexpr unsigned int WM_ACTION_SHOWMESSAGE = 0x0400 + 614;  // 1638: an editor asks for a confirmation
inline constexpr unsigned int WM_ACTION_MODIFIED = 0x0400 + 631;     // 1655: an editor's data changed
inline constexpr unsigned int WM_REFRESHLIST = 0x0400 + 1000;        // 2024: a list worker ended
inline constexpr unsigned int WM_SCROLL_PAGEUP = 0x0400 + 1001;      // 2025: to the topmost list window
inline constexpr unsigned int WM_SCROLL_PAGEDOWN = 0x0400 + 1002;    // 2026
inline constexpr unsigned int WM_ARROW_ACTION = 0x0400 + 1003;       // 2027: wParam 1 up, 2 down, 3 right, 4 left
