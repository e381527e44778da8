/*
 * Definitions of the process-wide skin, scaling and language values, starting at the 1920_1080
 * skin, no scaling and language 0x409.
 */
#include "ui/toolkit/UiGlobals.h"

std::wstring g_tszSkinSet = L"1920_1080";
float g_fSkinRate = 1.0f;
float g_fDpiRateX = 1.0f;
float g_fDpiRateY = 1.0f;
float g_fTextDpiRate = 1.0f;
std::uint16_t g_wLangID = 0x409;
std::wstring g_tszLangID = L"0x409";
int g_nLanguageIndex = 0;
std::wstring g_tszINIPath;
std::wstring g_tszMacroText;
std::wstring g_tszAppText;
std::wstring g_tszWebText;
