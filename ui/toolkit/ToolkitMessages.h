// Application messages of the toolkit's pop-up editor (posted; values fixed, other programs never see them).
#pragma once

inline constexpr unsigned int WM_ACTION_EDITHIDE = 0x0400 + 608;  // 1632: the pop-up editor closed
inline constexpr unsigned int WM_ACTION_EDITKEY = 0x0400 + 609;   // 1633: Esc (lParam 0) or Enter (1) for it

// The skinned button's drag messages (to its parent, or to the window showing the dragged picture).
inline constexpr unsigned int WM_ACTION_BUTTONDRAG = 0x0400 + 610;      // 1634: a drag starts (lParam press point)
inline constexpr unsigned int WM_ACTION_BUTTONDROP = 0x0400 + 611;      // 1635: the drag ended
inline constexpr unsigned int WM_ACTION_DRAGIMAGE = 0x0400 + 612;       // 1636: the dragged picture changed
inline constexpr unsigned int WM_ACTION_DRAGLINECHANGE = 0x0400 + 613;  // 1637: drop target changed (lParam)
