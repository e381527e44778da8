#pragma once

// Process-wide values of the editor, set once during start-up (skin set, scaling, language) and read-only
// afterwards. Everything that draws or lays out a window reads them.

#include <cstdint>
#include <string>

extern std::wstring g_tszSkinSet;  // "1920_1080" or "4k": the resource type of every skin image
extern float g_fSkinRate;          // 1.0 for "1920_1080", 2.5 for "4k"
extern float g_fDpiRateX;          // layout and image DPI rate; always equal to g_fDpiRateY
extern float g_fDpiRateY;
extern float g_fTextDpiRate;       // font-size DPI rate, a copy of g_fDpiRateY
extern std::uint16_t g_wLangID;    // effective UI language id
extern std::wstring g_tszLangID;   // g_wLangID as "0x%X"
extern int g_nLanguageIndex;       // 1..12, 0 until computed
extern std::wstring g_tszINIPath;  // the program INI beside the executable
extern std::wstring g_tszMacroText;
extern std::wstring g_tszAppText;
extern std::wstring g_tszWebText;
