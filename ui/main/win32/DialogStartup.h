// The main dialog's start-up order (ui/main/UiStartup.h) fed from the screen and the running program.
#pragma once

#include <windows.h>

#include <cstdint>

// Runs InitializeScalingAndLanguage with the screen's logical pixels and this program's path; the dialog's
// title becomes title at its place in the order. dwDpiRate and dwAssignLangID are the /dpirate and /langid
// values of the command line.
void InitializeScalingAndLanguage(HWND dialog, const wchar_t* title, uint32_t dwDpiRate, uint32_t dwAssignLangID);
