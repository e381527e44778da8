#include "ui/main/UiStartup.h"

#include "app/StartupState.h"
#include "core/log/Log.h"
#include "platform/Locale.h"
#include "ui/main/Language.h"
#include "ui/main/SkinScaling.h"
#include "ui/main/UiGlobals.h"

namespace {

// Reads one key-type name; a name that is not found stays empty.
void ReadKeyTypeName(const wchar_t* key, std::wstring& name) {
    name.clear();
    ReadLanguageText(key, &name, kLabelUnits);
}

}  // namespace

void InitializeScalingAndLanguage(int logPixelsX, int logPixelsY, const std::wstring& executablePath,
                                  const std::function<void()>& setWindowTitle) {
    float measured = ComputeDpiRate(logPixelsX, logPixelsY, g_fSkinRate);
    ApplyDpiRate(ApplyDpiRateSwitch(measured, g_dwDpiRate));

    GetLanguageIndex();
    if (setWindowTitle) setWindowTitle();

    constexpr const wchar_t* kPlace = L"OnInitDialog - g_tszLangID";
    g_wLangID = EffectiveLanguageId(g_dwAssignLangID, platform::UserDefaultUiLanguage());
    if (g_dwAssignLangID != 0) LogMessage(L"g_dwAssignLangID is ...", kPlace, false, g_dwAssignLangID);
    g_tszLangID = FormatLanguageId(g_wLangID);
    LogMessage(g_tszLangID, kPlace, true);

    g_tszINIPath = ProgramIniPathFor(executablePath);

    ReadKeyTypeName(L"IDS_MACRO", g_tszMacroText);
    ReadKeyTypeName(L"IDS_APP", g_tszAppText);
    ReadKeyTypeName(L"IDS_WEB", g_tszWebText);
}
