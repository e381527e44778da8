/*
 * Turns the assigned or default language id into a language index and typeface, builds the program
 * INI path beside the executable, and reads the current language's texts from that INI with
 * fallbacks. GetLanguageIndex caches its answer in g_nLanguageIndex, so once that holds 1..12
 * later calls ignore their argument. ReadLanguageText needs g_tszINIPath and g_tszLangID set
 * first, and it loads the INI afresh on every call.
 */
#include "ui/toolkit/Language.h"

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Locale.h"
#include "ui/toolkit/UiGlobals.h"

uint16_t EffectiveLanguageId(uint32_t dwAssignLangID, uint16_t userDefaultLanguage) {
    // Only the low 16 bits count: 0x00010411 gives 0x0411, which LanguageIndexForId maps to 9
    // (Japanese).
    return dwAssignLangID != 0 ? static_cast<uint16_t>(dwAssignLangID & 0xFFFF) : userDefaultLanguage;
}

std::wstring FormatLanguageId(uint16_t languageId) { return text::Format(L"0x%X", languageId); }

int LanguageIndexForId(uint16_t languageId) {
    switch (languageId) {
        case 0x0404:
        case 0x0C04: return 2;  // traditional Chinese
        case 0x0804: return 3;  // simplified Chinese
        case 0x0401: return 4;  // Arabic
        case 0x0407:
        case 0x0C07:
        case 0x0807: return 5;  // German
        case 0x040A:
        case 0x080A:
        case 0x0C0A: return 6;  // Spanish
        case 0x040C:
        case 0x080C:
        case 0x0C0C: return 7;  // French
        case 0x0410:
        case 0x0810: return 8;   // Italian
        case 0x0411: return 9;   // Japanese
        case 0x0412: return 10;  // Korean
        case 0x0416:
        case 0x0816: return 11;  // Portuguese
        case 0x0419: return 12;  // Russian
        default: return 1;       // English: 0x0400, 0x0409 and every other id
    }
}

int GetLanguageIndex(uint32_t dwAssignLangID) {
    // Any stored value outside 1..12 counts as not yet computed.
    if (g_nLanguageIndex >= 1 && g_nLanguageIndex <= 12) return g_nLanguageIndex;
    g_nLanguageIndex = LanguageIndexForId(EffectiveLanguageId(dwAssignLangID, platform::UserDefaultUiLanguage()));
    return g_nLanguageIndex;
}

const wchar_t* TypefaceForLanguageIndex(int languageIndex) { return languageIndex == 9 ? L"Meiryo" : L"Segoe UI"; }

bool IsRightToLeftLanguageIndex(int languageIndex) { return languageIndex == 4; }

std::wstring ProgramIniPathFor(const std::wstring& executablePath) {
    size_t separator = executablePath.find_last_of(L"\\/");
    // Everything up to and including the last slash or backslash is kept: "C:\App\run.exe" gives
    // "C:\App\Tapforge.ini", and a bare name gives just "Tapforge.ini".
    std::wstring folder = separator == std::wstring::npos ? std::wstring() : executablePath.substr(0, separator + 1);
    return folder + kProgramIniName;
}

bool ReadLanguageText(std::wstring_view key, std::wstring* destination, size_t destinationUnits) {
    if (destination == nullptr || destinationUnits == 0 || g_tszINIPath.empty()) return false;

    // A missing or unreadable INI reads as empty, as the system's INI functions do.
    CIniFile ini;
    ini.Load(g_tszINIPath);

    std::wstring section = ini.GetString(kLanguageSection, g_tszLangID, std::wstring(), kLanguageSectionUnits);
    if (section.empty()) {
        section = ini.GetString(kLanguageSection, kFallbackLanguageId, std::wstring(), kLanguageSectionUnits);
    }
    // Without a section for either the current id or 0x409, no text can be found, so the English
    // fallback below is never tried.
    if (section.empty()) return false;

    std::wstring keyName(key);
    std::wstring value = ini.GetString(section, keyName, std::wstring(), kLanguageTextUnits);
    if (value.empty()) value = ini.GetString(kFallbackTextSection, keyName, std::wstring(), kLanguageTextUnits);
    if (value.empty()) return false;

    *destination = text::CutToUtf16Units(value, destinationUnits - 1);
    return true;
}

std::wstring LanguageText(std::wstring_view key, std::wstring_view fallback, std::wstring_view place) {
    std::wstring text;
    if (ReadLanguageText(key, &text, kLanguageTextUnits) && !text.empty()) return text;
    // Only callers that pass a place log the miss; the fallback is returned either way.
    if (!place.empty()) LogMessage(L"no text for " + std::wstring(key), place, false);
    return std::wstring(fallback);
}
