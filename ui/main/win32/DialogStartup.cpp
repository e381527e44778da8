/*
 * Feeds the portable start-up from Win32. It reads the screen's logical pixels and the running
 * module's path, and it sets the dialog's title through the callback.
 */
#include "ui/main/win32/DialogStartup.h"

#include "platform/Folders.h"
#include "ui/main/UiStartup.h"
#include "ui/toolkit/win32/SkinImages.h"

void InitializeScalingAndLanguage(HWND dialog, const wchar_t* title, uint32_t dwDpiRate, uint32_t dwAssignLangID) {
    InitializeScalingAndLanguage(ScreenDeviceCaps(LOGPIXELSX), ScreenDeviceCaps(LOGPIXELSY),
                                 platform::GetRunningModulePath(), dwDpiRate, dwAssignLangID,
                                 [dialog, title] { ::SetWindowTextW(dialog, title); });
}
