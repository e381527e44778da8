// Our INI engine against the system's own INI functions: what one writes the other must read, for
// UTF-16LE and 8-bit files.
#include <windows.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/ini/IniFile.h"
#include "text/WideText.h"

namespace {

using testing_support::ScratchFolder;
using testing_support::WriteBytes;

// Each entry is written under one spelling of its section and key and read back under a
// differently cased one, so a pass shows both readers match names without regard to case.
struct TextValue {
    const wchar_t* section;  // as written
    const wchar_t* key;
    std::wstring value;
    const wchar_t* readSection;  // as read, in another case
    const wchar_t* readKey;
};

std::vector<TextValue> TextValues(bool unicode) {
    std::vector<TextValue> values = {
        {L"Profile", L"Name", L"Profile 1", L"PROFILE", L"name"},
        {L"m1_LaunchAPP", L"Path", L"C:\\Program Files\\Tool\\tool.exe", L"m1_LaunchApp", L"PATH"},
        {L"m1_LaunchAPP", L"Name", L"", L"M1_LAUNCHAPP", L"name"},
        {L"MiXeD", L"KeY", L"a=b ; not a comment", L"mixed", L"key"},
        {L"Long", L"Text", std::wstring(300, L'x'), L"long", L"text"},  // both read 259 units
    };
    // The mixed-script display name is added only for UTF-16LE, since an 8-bit file in the ANSI
    // code page cannot hold all of these characters.
    if (unicode)
        values.push_back(
            {L"Profile", L"Display", L"Caf\u00E9 \u65E5\u672C \u0141\u00F3d\u017A", L"profile", L"DISPLAY"});
    return values;
}

// Records of a full macro: 256 records of 24 bytes with every byte value present.
std::vector<uint8_t> FullMacro() {
    std::vector<uint8_t> bytes(256 * 24);
    // Since 7 is odd, i * 7 modulo 256 visits all 256 byte values in each run of 256 bytes, and i
    // / 256 shifts each later run: i = 1 gives 7, i = 37 gives 259 % 256 = 3, i = 256 gives 1792 +
    // 1 = 1793 % 256 = 1.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

// The 260-unit buffer holds at most 259 units and a terminator, and the returned length counts the
// units copied, so the 300-unit value comes back cut to 259 and a missing key yields the default
// text.
std::wstring PlatformString(const std::wstring& path, const wchar_t* section, const wchar_t* key) {
    wchar_t buffer[260] = {};
    DWORD length = ::GetPrivateProfileStringW(section, key, L"<missing>", buffer, 260, path.c_str());
    return std::wstring(buffer, length);
}

// The parameter picks the file encoding, both for our writer and reader and for which values
// TextValues includes; each test gets its own scratch folder.
class IniCompatibility : public ::testing::TestWithParam<CIniFile::Encoding> {
protected:
    bool Unicode() const { return GetParam() == CIniFile::Encoding::Utf16LE; }
    ScratchFolder m_folder;
};

TEST_P(IniCompatibility, ThePlatformReadsWhatWeWrite) {
    const std::wstring path = m_folder / L"ours.ini";
    CIniFile ours;
    for (const TextValue& v : TextValues(Unicode())) ours.SetString(v.section, v.key, v.value);
    // An empty struct is stored as its checksum alone and must still read back, with size 0,
    // through the platform.
    ours.SetStruct(L"m1_Macro", L"Info", {});
    ours.SetStruct(L"m2_Macro", L"Info", FullMacro());
    ASSERT_TRUE(ours.Save(path, GetParam()));

    for (const TextValue& v : TextValues(Unicode())) {
        EXPECT_EQ(PlatformString(path, v.readSection, v.readKey), text::CutToUtf16Units(v.value, 259))
            << text::EncodeUtf8(std::wstring(v.section) + L"/" + v.key);
    }
    EXPECT_EQ(PlatformString(path, L"Profile", L"Missing"), L"<missing>");

    uint8_t none = 0xEE;
    EXPECT_TRUE(::GetPrivateProfileStructW(L"M1_MACRO", L"info", &none, 0, path.c_str()));
    std::vector<uint8_t> full(FullMacro().size());
    EXPECT_TRUE(
        ::GetPrivateProfileStructW(L"m2_macro", L"INFO", full.data(), static_cast<UINT>(full.size()), path.c_str()));
    EXPECT_EQ(full, FullMacro());
    // Asked for another size, the platform rejects the value as our reader does.
    EXPECT_FALSE(::GetPrivateProfileStructW(L"m2_Macro", L"Info", full.data(), 24 * 255, path.c_str()));
    EXPECT_FALSE(ours.GetStruct(L"m2_Macro", L"Info", 24 * 255).has_value());
}

TEST_P(IniCompatibility, WeReadWhatThePlatformWrites) {
    const std::wstring path = m_folder / L"platform.ini";
    // The platform's writer keeps a file's encoding; a new file is written 8-bit in the ANSI code page.
    if (Unicode()) WriteBytes(path, "\xFF\xFE");
    for (const TextValue& v : TextValues(Unicode())) {
        ASSERT_TRUE(::WritePrivateProfileStringW(v.section, v.key, v.value.c_str(), path.c_str()));
    }
    // Only in code page 1252 do é and € each have one-byte forms, so our 8-bit decoding is checked
    // against that code page and skipped elsewhere.
    if (!Unicode() && ::GetACP() == 1252) {
        ASSERT_TRUE(::WritePrivateProfileStringW(L"Ansi", L"Text", L"Caf\u00E9 \u20AC", path.c_str()));
    }
    uint8_t none = 0;  // a null buffer would delete the key instead of writing the checksum alone
    ASSERT_TRUE(::WritePrivateProfileStructW(L"m1_Macro", L"Info", &none, 0, path.c_str()));
    std::vector<uint8_t> full = FullMacro();
    ASSERT_TRUE(
        ::WritePrivateProfileStructW(L"m2_Macro", L"Info", full.data(), static_cast<UINT>(full.size()), path.c_str()));
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());  // flush the system's cache

    CIniFile ours;
    ASSERT_TRUE(ours.Load(path));
    // The encoding found on loading must match the one the platform kept, whether or not the file
    // started with the byte-order mark.
    EXPECT_EQ(ours.LoadedEncoding(), GetParam());
    for (const TextValue& v : TextValues(Unicode())) {
        EXPECT_EQ(ours.GetString(v.readSection, v.readKey), text::CutToUtf16Units(v.value, 259))
            << text::EncodeUtf8(std::wstring(v.section) + L"/" + v.key);
    }
    if (!Unicode() && ::GetACP() == 1252) {
        EXPECT_EQ(ours.GetString(L"ansi", L"text"), L"Caf\u00E9 \u20AC");
    }
    // The empty struct's line holds only its two-digit checksum, which reads back as plain text.
    EXPECT_EQ(ours.GetString(L"m1_Macro", L"Info"), L"00");
    EXPECT_EQ(ours.GetStruct(L"m1_Macro", L"Info", 0), std::vector<uint8_t>());
    EXPECT_EQ(ours.GetStruct(L"M2_MACRO", L"info", full.size()), full);
}

INSTANTIATE_TEST_SUITE_P(BothEncodings, IniCompatibility,
                         ::testing::Values(CIniFile::Encoding::Utf16LE, CIniFile::Encoding::EightBit),
                         [](const auto& info) {
                             // Names the instances after the encoding rather than by index.
                             return info.param == CIniFile::Encoding::Utf16LE ? "Utf16LE" : "EightBit";
                         });

}  // namespace
