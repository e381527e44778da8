// The user-interface language: its id and index, the typeface it is drawn in, and the texts of the program
// INI "Tapforge.ini" beside the executable.
//
// The INI has a "Language" section mapping each language id, written like g_tszLangID ("0x409", "0xC04"),
// to the name of the section that holds that language's texts; "English" is the fallback section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr wchar_t kProgramIniName[] = L"Tapforge.ini";
inline constexpr wchar_t kLanguageSection[] = L"Language";
inline constexpr wchar_t kFallbackLanguageId[] = L"0x409";
inline constexpr wchar_t kFallbackTextSection[] = L"English";
// Buffer sizes, terminator included: a section name holds at most 31 characters, a text 1023.
inline constexpr size_t kLanguageSectionUnits = 32;
inline constexpr size_t kLanguageTextUnits = 1024;
// Most labels, and the three key-type names, are held in 260 units.
inline constexpr size_t kLabelUnits = 260;

// The effective language id: the low 16 bits of the /langid value when it is not 0, else the user's default.
uint16_t EffectiveLanguageId(uint32_t dwAssignLangID, uint16_t userDefaultLanguage);
// "0x%X": upper-case hexadecimal digits without leading zeros ("0x409", "0xC04").
std::wstring FormatLanguageId(uint16_t languageId);
// The language index 1..12 of a language id; every id not in the table is English (1).
int LanguageIndexForId(uint16_t languageId);
// The stored g_nLanguageIndex when it is 1..12; otherwise computes it from the effective language id (the
// /langid value dwAssignLangID first, then the user's default), stores it and returns it.
int GetLanguageIndex(uint32_t dwAssignLangID);

// Every text is drawn in "Segoe UI" except Japanese (index 9), drawn in "Meiryo"; Arabic (index 4) runs
// right to left.
const wchar_t* TypefaceForLanguageIndex(int languageIndex);
bool IsRightToLeftLanguageIndex(int languageIndex);

// The program INI beside the given executable path: its drive and folder followed by "Tapforge.ini".
std::wstring ProgramIniPathFor(const std::wstring& executablePath);

// Copies the text of key for the current language (g_tszLangID) from g_tszINIPath into destination, cut to
// destinationUnits - 1 UTF-16 units. The language's section comes from the "Language" section, falling back
// to the one listed under "0x409"; a key missing from that section is read from "English". Returns false
// and leaves destination unchanged when destination is null, no INI path is set, or no text is found.
bool ReadLanguageText(std::wstring_view key, std::wstring* destination, size_t destinationUnits = kLabelUnits);

// The text of key for the current language, read up to kLanguageTextUnits - 1 units. When there is none,
// returns fallback and, when place is given, logs "no text for <key>" under place as a failure. The
// windows whose texts have a built-in fallback pass no place: their missing text is not a fault.
std::wstring LanguageText(std::wstring_view key, std::wstring_view fallback = {}, std::wstring_view place = {});
