// The process-wide start-up state, written once while the command line is parsed, read-only afterwards.
#pragma once

#include <cstdint>

#include "app/StartupSwitches.h"
#include "platform/NamedEvent.h"

extern bool g_bInit;
extern bool g_bUninit;
extern bool g_bApply;
extern uint32_t g_dwApplyIndex;
extern uint32_t g_dwAssignLangID;
extern uint32_t g_dwDpiRate;
extern bool g_bForce4K;
// The single-instance event, held for the life of an interactive editor.
extern platform::NamedEvent g_hAppEvent;

inline constexpr wchar_t kAppEventName[] = L"Tavik Tapforge App Event";
inline constexpr wchar_t kAppWindowClass[] = L"Tavik Tapforge App Class";
inline constexpr wchar_t kAppWindowTitle[] = L"Tavik Tapforge";

void ApplyStartupSwitches(const StartupSwitches& switches);
