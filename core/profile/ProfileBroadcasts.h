// The messages the suite's programs send each other about profiles: the registered message every top-level
// window receives when a profile was applied, the list changed or the suite was removed, and the message
// /uninit posts to a running editor. The editor, the unattended jobs and the tests that stand in for either
// side take them from here.
#pragma once

#include <cstdint>

// Registered by name (RegisterWindowMessage) in every program that sends or receives it.
inline constexpr wchar_t WM_PROFILEMODIFY_MESSAGE_NAME[] = L"Halvern Tavik Tapforge Profile Modify Message";
// wParam of WM_PROFILEMODIFY_MESSAGE.
inline constexpr uintptr_t kProfileApplied = 0;      // lParam: the applied profile's number in Profile.ini
inline constexpr uintptr_t kProfileListChanged = 1;  // lParam: 0
inline constexpr uintptr_t kProgramUninstalled = 2;  // lParam: 0

// Posted by /uninit to the running editor's window: quit at once, without the exit steps.
inline constexpr uint32_t WM_ACTION_UNINSTALL = 0x0400 + 633;  // WM_USER + 633
