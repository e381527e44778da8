// Fuzz target of the INI engine: any bytes parse, and what is read obeys the engine's rules. A rule broken
// aborts, which the fuzzer reports with the input.
//   - writing what was parsed and parsing it again gives the same file (both encodings);
//   - a string read never exceeds 259 UTF-16 units;
//   - a struct value accepted for a size decodes to bytes that encode back to the same value.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/ini/IniFile.h"
#include "text/WideText.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckRoundTrip(const CIniFile& ini, CIniFile::Encoding encoding) {
    const std::vector<uint8_t> written = ini.Serialize(encoding);
    CIniFile again;
    again.Parse(written);
    Check(again.Serialize(encoding) == written);
}

// A struct value accepted for a size decodes to that many bytes, which encode back to the same digits.
void CheckStruct(const CIniFile& ini, const std::wstring& section, const std::wstring& key, size_t size) {
    std::optional<std::vector<uint8_t>> bytes = ini.GetStruct(section, key, size);
    if (!bytes) return;
    Check(bytes->size() == size);
    CIniFile encoded;
    encoded.SetStruct(L"s", L"k", *bytes);
    std::wstring digits = ini.GetString(section, key);
    for (wchar_t& c : digits) {
        if (c >= L'a' && c <= L'f') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    if (size * 2 + 2 <= CIniFile::kValueBufferUnits - 1) Check(encoded.GetString(L"s", L"k") == digits);
}

void CheckValue(const CIniFile& ini, const std::wstring& section, const std::wstring& key) {
    const std::wstring value = ini.GetString(section, key);
    Check(text::Utf16Length(value) <= CIniFile::kValueBufferUnits - 1);
    for (size_t size : {size_t{0}, size_t{1}, size_t{24}, value.size() / 2, value.size() / 2 - (value.size() >= 2)}) {
        CheckStruct(ini, section, key, size);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CIniFile ini;
    ini.Parse(std::vector<uint8_t>(data, data + size));
    CheckRoundTrip(ini, CIniFile::Encoding::Utf16LE);
    CheckRoundTrip(ini, CIniFile::Encoding::EightBit);
    // The struct decoder on the whole input as one value, whatever its length.
    CIniFile whole;
    const std::wstring asText = text::DecodeWindows1252(std::string_view(reinterpret_cast<const char*>(data), size));
    whole.SetString(L"s", L"k", asText);
    CheckStruct(whole, L"s", L"k", asText.size() >= 2 ? (asText.size() - 2) / 2 : 0);

    for (const std::wstring& section : ini.SectionNames()) {
        for (const std::wstring& key : ini.KeyNames(section)) CheckValue(ini, section, key);
    }
    return 0;
}
