// Saves the process-wide skin, scaling and language values and puts them back when the test ends.
#pragma once

#include "ui/toolkit/UiGlobals.h"

class UiGlobalsGuard {
public:
    // Copies all twelve process values at construction, strings included, so later writes to them
    // leave the saved copies as they were.
    UiGlobalsGuard()
        : m_skinSet(g_tszSkinSet),
          m_skinRate(g_fSkinRate),
          m_dpiX(g_fDpiRateX),
          m_dpiY(g_fDpiRateY),
          m_textDpi(g_fTextDpiRate),
          m_langId(g_wLangID),
          m_langText(g_tszLangID),
          m_index(g_nLanguageIndex),
          m_iniPath(g_tszINIPath),
          m_macro(g_tszMacroText),
          m_app(g_tszAppText),
          m_web(g_tszWebText) {}
    // Writes every saved value back when the guard leaves scope, also when a failed assertion
    // returns early from the test.
    ~UiGlobalsGuard() {
        g_tszSkinSet = m_skinSet;
        g_fSkinRate = m_skinRate;
        g_fDpiRateX = m_dpiX;
        g_fDpiRateY = m_dpiY;
        g_fTextDpiRate = m_textDpi;
        g_wLangID = m_langId;
        g_tszLangID = m_langText;
        g_nLanguageIndex = m_index;
        g_tszINIPath = m_iniPath;
        g_tszMacroText = m_macro;
        g_tszAppText = m_app;
        g_tszWebText = m_web;
    }
    // Copying is deleted, so a single guard owns each snapshot and the values are written back
    // once.
    UiGlobalsGuard(const UiGlobalsGuard&) = delete;
    UiGlobalsGuard& operator=(const UiGlobalsGuard&) = delete;

private:
    std::wstring m_skinSet;
    float m_skinRate, m_dpiX, m_dpiY, m_textDpi;
    uint16_t m_langId;
    std::wstring m_langText;
    int m_index;
    std::wstring m_iniPath, m_macro, m_app, m_web;
};
