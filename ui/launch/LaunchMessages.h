// The application chooser's constants. Its messages (ui/toolkit/ApplicationMessages.h): WM_ACTION_MODIFIED
// when the key's launch target changed, WM_REFRESHLIST when the list worker ended, WM_SCROLL_PAGEUP /
// WM_SCROLL_PAGEDOWN (wParam 0 three rows, 1 one row) and WM_ARROW_ACTION.
#pragma once

#include "ui/toolkit/ApplicationMessages.h"

// How long the list worker waits for Appsurvey, in minutes.
inline constexpr unsigned int kAppsurveyWaitMinutes = 20;
