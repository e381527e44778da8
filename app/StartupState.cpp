/*
 * Holds the process-wide start-up globals, off and zero until ApplyStartupSwitches copies a parsed
 * switch set over them.
 */
#include "app/StartupState.h"

bool g_bInit = false;
bool g_bUninit = false;
bool g_bApply = false;
uint32_t g_dwApplyIndex = 0;
uint32_t g_dwAssignLangID = 0;
uint32_t g_dwDpiRate = 0;
bool g_bForce4K = false;
platform::NamedEvent g_hAppEvent;

// Copies every switch field; the single-instance event is not touched here.
void ApplyStartupSwitches(const StartupSwitches& switches) {
    g_bInit = switches.bInit;
    g_bUninit = switches.bUninit;
    g_bApply = switches.bApply;
    g_dwApplyIndex = switches.dwApplyIndex;
    g_dwAssignLangID = switches.dwAssignLangID;
    g_dwDpiRate = switches.dwDpiRate;
    g_bForce4K = switches.bForce4K;
}
