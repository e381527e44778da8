// Application messages of the application chooser (posted; values fixed).
#pragma once

inline constexpr unsigned int WM_ACTION_MODIFIED = 0x0400 + 631;   // 1655: the key's launch target changed
inline constexpr unsigned int WM_REFRESHLIST = 0x0400 + 1000;      // 2024: the list worker ended
inline constexpr unsigned int WM_SCROLL_PAGEUP = 0x0400 + 1001;    // 2025: wParam 0 three rows, 1 one row
inline constexpr unsigned int WM_SCROLL_PAGEDOWN = 0x0400 + 1002;  // 2026
inline constexpr unsigned int WM_ARROW_ACTION = 0x0400 + 1003;     // 2027: wParam 1 up, 2 down, 3 right, 4 left

// The Browse button's instance id (wParam of the skinned button's click message).
inline constexpr int kBrowseButtonId = 32894;
// How long the list worker waits for Appsurvey, in minutes.
inline constexpr unsigned int kAppsurveyWaitMinutes = 20;
