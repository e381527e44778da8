// Application messages of the value box, the scroll bar and the exit fade (posted; values fixed).
#pragma once

inline constexpr unsigned int WM_FADE_CANCEL = 0x0400 + 402;          // 1426: the exit fade ended
inline constexpr unsigned int WM_ACTION_SCROLLCHANGE = 0x0400 + 606;  // 1630: lParam the new first line
inline constexpr unsigned int WM_ACTION_EDITDONE = 0x0400 + 632;      // 1656: a value box's edit ended
