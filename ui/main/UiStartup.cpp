/*
 * Runs the editor's scaling and language start-up in one fixed order and writes the results into
 * the UI globals: g_wLangID, g_tszLangID, g_tszINIPath and the three key-type names. The title
 * callback runs after the language index is set and before the language id is worked out.
 */
#include "ui/main/UiStartup.h"

#include "core/log/Log.h"
#include "platform/Locale.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"

namespace {

// Reads one key-type name; a name that is not found stays empty.
void ReadKeyTypeName(const wchar_t* key, std::wstring& name) {
    name.clear();
    ReadLanguageText(key, &name, kLabelUnits);
}

}  // namespace

void InitializeScalingAndLanguage(int logPixelsX, int logPixelsY, const std::wstring& executablePath,
                                  uint32_t dwDpiRate, uint32_t dwAssignLangID,
                                  const std::function<void()>& setWindowTitle) {
    // The DPI rate is measured from the screen's logical pixels and the skin rate.
    // ApplyDpiRateSwitch then weighs the /dpirate value against it before the rate is applied.
    float measured = ComputeDpiRate(logPixelsX, logPixelsY, g_fSkinRate);
    ApplyDpiRate(ApplyDpiRateSwitch(measured, dwDpiRate));

    GetLanguageIndex(dwAssignLangID);
    if (setWindowTitle) setWindowTitle();

    constexpr const wchar_t* kPlace = L"OnInitDialog - g_tszLangID";
    g_wLangID = EffectiveLanguageId(dwAssignLangID, platform::UserDefaultUiLanguage());
    // A /langid value is logged only when one was given.
    if (dwAssignLangID != 0) LogMessage(L"g_dwAssignLangID is ...", kPlace, false, dwAssignLangID);
    g_tszLangID = FormatLanguageId(g_wLangID);
    LogMessage(g_tszLangID, kPlace, true);

    g_tszINIPath = ProgramIniPathFor(executablePath);

    // These names are read last, once the language index, the id and the INI path are in place.
    ReadKeyTypeName(L"IDS_MACRO", g_tszMacroText);
    ReadKeyTypeName(L"IDS_APP", g_tszAppText);
    ReadKeyTypeName(L"IDS_WEB", g_tszWebText);
}
