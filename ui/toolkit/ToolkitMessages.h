// Application messages of the toolkit's pop-up editor (posted; values fixed, other programs never see them).
#pragma once

inline constexpr unsigned int WM_ACTION_EDITHIDE = 0x0400 + 608;  // 1632: the pop-up editor closed
inline constexpr unsigned int WM_ACTION_EDITKEY = 0x0400 + 609;   // 1633: Esc (lParam 0) or Enter (1) for it
