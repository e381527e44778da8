#include "core/ini/IniFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>

#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/ProcessInfo.h"

namespace {

// Blanks dropped around names and values: those the platform's INI reader drops (0x1A is the old
// end-of-file mark), and the zero-width U+FEFF, which a stray byte-order mark leaves in the text.
bool IsIniBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r') || c == 0x1A || c == 0xFEFF; }

std::wstring_view Trim(std::wstring_view textView) {
    size_t begin = 0, end = textView.size();
    while (begin < end && IsIniBlank(textView[begin])) ++begin;
    while (end > begin && IsIniBlank(textView[end - 1])) --end;
    return textView.substr(begin, end - begin);
}

std::wstring WithoutLineBreaks(const std::wstring& textValue) {
    std::wstring out = textValue;
    for (wchar_t& c : out) {
        if (c == L'\r' || c == L'\n') c = L' ';
    }
    return out;
}

// The value of a hex digit, -1 for any other character.
int HexValue(wchar_t c) {
    static constexpr auto kValues = [] {
        std::array<int8_t, 128> values{};
        values.fill(-1);
        for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<int8_t>(i);
        for (int i = 0; i < 6; ++i) values['A' + i] = values['a' + i] = static_cast<int8_t>(10 + i);
        return values;
    }();
    const auto code = static_cast<uint32_t>(c);
    return code < kValues.size() ? kValues[code] : -1;
}

// The temporary file of a save: a name no one can guess beforehand, created only where nothing of that name
// exists, so a file or link planted in the folder is never written through (the machine-wide folder is
// shared by every user, and the service saves there as SYSTEM). The name matches none of the patterns the
// folder copies use ("profile*.*", "favicon*.*"), and its prefix tells leftovers of a killed save.
bool CreateTemporaryBeside(const std::wstring& target, platform::File& file, std::wstring& temporary) {
    const std::wstring folder = platform::FolderOfPath(target);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::wstring name = platform::UnguessableName(platform::kSaveTemporaryPrefix, platform::kSaveTemporarySuffix);
        temporary = folder.empty() ? name : folder + L"\\" + name;
        if (file.Open(temporary, platform::File::Mode::CreateNew)) return true;
        if (platform::GetLastErrorCode() != platform::kErrorFileExists) return false;
    }
    return false;
}

// Another program that has the target open (a reader, a virus scanner) makes the replacement fail for a
// moment; a few short retries ride that out.
bool ReplaceWithRetries(const std::wstring& source, const std::wstring& target) {
    constexpr int kAttempts = 10;
    for (int attempt = 1;; ++attempt) {
        if (platform::ReplaceFile(source, target)) return true;
        uint32_t error = platform::GetLastErrorCode();
        bool busy = error == platform::kErrorSharingViolation || error == platform::kErrorAccessDenied;
        if (!busy || attempt == kAttempts) return false;
        platform::SleepMilliseconds(20);
    }
}

}  // namespace

bool CIniFile::Load(const std::wstring& path) {
    // One buffer per thread for the bytes of every file it loads: under Wine each large allocation is
    // a fresh mapping of memory, which would cost more than reading and parsing the file.
    thread_local std::vector<uint8_t> buffer;
    const bool read = platform::ReadWholeFileInto(path, buffer, kMaxFileBytes);
    if (read) Parse(buffer);
    constexpr size_t kKeptCapacity = 4u << 20;  // a rare huge file is not kept in memory
    if (buffer.capacity() > kKeptCapacity) std::vector<uint8_t>().swap(buffer);
    return read;
}

// Lines are found in the bytes and decoded one by one (never the whole file into one string): CR and LF
// are single units in every encoding read here and never part of another character.
void CIniFile::Parse(const std::vector<uint8_t>& bytes) {
    m_sections.clear();
    std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const bool utf16 = content.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    bool utf8 = false;
    if (utf16) {
        m_encoding = Encoding::Utf16LE;
        content.remove_prefix(2);
    } else {
        m_encoding = Encoding::EightBit;
        if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
        utf8 = text::IsValidUtf8(content);
    }
    auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
    const size_t unit = utf16 ? 2 : 1;

    Section* current = nullptr;
    for (size_t pos = 0; pos < content.size();) {
        size_t end = pos;
        while (end + unit <= content.size() && !(isLineEnd(content[end]) && (!utf16 || content[end + 1] == 0))) {
            end += unit;
        }
        const std::string_view raw = content.substr(pos, std::min(end, content.size()) - pos);
        pos = end + unit;
        const std::wstring decoded = utf16  ? text::DecodeUtf16LE(raw)
                                     : utf8 ? text::DecodeUtf8(raw)
                                            : text::DecodeWindows1252(raw);
        const std::wstring_view line = Trim(decoded);
        if (line.empty()) continue;

        if (line.front() == L'[') {
            size_t close = line.rfind(L']');
            if (close != std::wstring_view::npos) {
                m_sections.push_back(Section{std::wstring(line.substr(1, close - 1)), {}, true});
                current = &m_sections.back();
                continue;
            }
        }
        if (!current) {
            m_sections.push_back(Section{std::wstring(), {}, false});
            current = &m_sections.back();
        }
        size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos) {
            current->entries.push_back(Entry{std::wstring(line), std::wstring(), false});
        } else {
            current->entries.push_back(
                Entry{std::wstring(Trim(line.substr(0, equals))), std::wstring(Trim(line.substr(equals + 1))), true});
        }
    }
}

const CIniFile::Section* CIniFile::FindSection(const std::wstring& name) const {
    for (const Section& section : m_sections) {
        if (text::EqualsIgnoreCase(section.name, name)) return &section;
    }
    return nullptr;
}

CIniFile::Section* CIniFile::FindSection(const std::wstring& name) {
    return const_cast<Section*>(static_cast<const CIniFile*>(this)->FindSection(name));
}

// Only the first section of a name is searched, as the platform's reader does.
const CIniFile::Entry* CIniFile::FindKey(const std::wstring& section, const std::wstring& key) const {
    const Section* found = FindSection(section);
    if (!found) return nullptr;
    for (const Entry& entry : found->entries) {
        if (entry.isKey && text::EqualsIgnoreCase(entry.key, key)) return &entry;
    }
    return nullptr;
}

std::wstring CIniFile::GetString(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& fallback) const {
    return GetString(section, key, fallback, kValueBufferUnits);
}

std::wstring CIniFile::GetString(const std::wstring& section, const std::wstring& key, const std::wstring& fallback,
                                 size_t bufferUnits) const {
    if (bufferUnits == 0) return std::wstring();
    const Entry* entry = FindKey(section, key);
    std::wstring_view value = entry ? std::wstring_view(entry->value) : std::wstring_view(fallback);
    if (entry && value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return text::CutToUtf16Units(value, bufferUnits - 1);
}

bool CIniFile::HasKey(const std::wstring& section, const std::wstring& key) const {
    return FindKey(section, key) != nullptr;
}

bool CIniFile::HasSection(const std::wstring& section) const { return FindSection(section) != nullptr; }

std::vector<std::wstring> CIniFile::SectionNames() const {
    std::vector<std::wstring> names;
    for (const Section& section : m_sections) {
        if (section.hasHeader) names.push_back(section.name);
    }
    return names;
}

std::vector<std::wstring> CIniFile::KeyNames(const std::wstring& section) const {
    std::vector<std::wstring> names;
    if (const Section* found = FindSection(section)) {
        for (const Entry& entry : found->entries) {
            if (entry.isKey) names.push_back(entry.key);
        }
    }
    return names;
}

int32_t CIniFile::GetInt(const std::wstring& section, const std::wstring& key, int32_t fallback) const {
    const Entry* entry = FindKey(section, key);
    if (!entry || entry->value.empty()) return fallback;
    return static_cast<int32_t>(text::ParseCLong32(GetString(section, key), 10));
}

std::optional<std::vector<uint8_t>> CIniFile::GetStruct(const std::wstring& section, const std::wstring& key,
                                                        size_t size) const {
    const Entry* entry = FindKey(section, key);
    if (!entry) return std::nullopt;
    const std::wstring& value = entry->value;
    if (size > value.size() / 2 || value.size() != size * 2 + 2) return std::nullopt;

    std::vector<uint8_t> bytes(size);
    uint8_t checksum = 0;
    for (size_t i = 0; i <= size; ++i) {
        int high = HexValue(value[2 * i]), low = HexValue(value[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        uint8_t byte = static_cast<uint8_t>(high << 4 | low);
        if (i == size) return byte == checksum ? std::optional(std::move(bytes)) : std::nullopt;
        bytes[i] = byte;
        checksum = static_cast<uint8_t>(checksum + byte);
    }
    return std::nullopt;  // not reached: the loop returns at the checksum byte
}

void CIniFile::SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    Section* found = FindSection(section);
    if (!found) {
        m_sections.push_back(Section{WithoutLineBreaks(section), {}, true});
        found = &m_sections.back();
    }
    for (Entry& entry : found->entries) {
        if (entry.isKey && text::EqualsIgnoreCase(entry.key, key)) {
            entry.value = WithoutLineBreaks(value);
            return;
        }
    }
    found->entries.push_back(Entry{WithoutLineBreaks(key), WithoutLineBreaks(value), true});
}

void CIniFile::SetStruct(const std::wstring& section, const std::wstring& key, const std::vector<uint8_t>& bytes) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring value;
    value.reserve(bytes.size() * 2 + 2);
    uint8_t checksum = 0;
    auto put = [&value](uint8_t byte) {
        value.push_back(kDigits[byte >> 4]);
        value.push_back(kDigits[byte & 0x0F]);
    };
    for (uint8_t byte : bytes) {
        put(byte);
        checksum = static_cast<uint8_t>(checksum + byte);
    }
    put(checksum);
    SetString(section, key, value);
}

void CIniFile::DeleteKey(const std::wstring& section, const std::wstring& key) {
    Section* found = FindSection(section);
    if (!found) return;
    for (auto it = found->entries.begin(); it != found->entries.end(); ++it) {
        if (it->isKey && text::EqualsIgnoreCase(it->key, key)) {
            found->entries.erase(it);
            return;
        }
    }
}

// Every section of the name goes, so a rewrite never shows keys of a forgotten duplicate.
void CIniFile::DeleteSection(const std::wstring& section) {
    std::erase_if(m_sections,
                  [&section](const Section& s) { return s.hasHeader && text::EqualsIgnoreCase(s.name, section); });
}

std::vector<uint8_t> CIniFile::Serialize(Encoding encoding) const {
    std::wstring content;
    size_t estimate = 0;
    for (const Section& section : m_sections) {
        estimate += section.name.size() + 6;
        for (const Entry& entry : section.entries) estimate += entry.key.size() + entry.value.size() + 3;
    }
    content.reserve(estimate);
    bool first = true;
    for (const Section& section : m_sections) {
        if (section.hasHeader) {
            if (!first) content += L"\r\n";
            content += L'[';
            content += section.name;
            content += L"]\r\n";
        }
        for (const Entry& entry : section.entries) {
            content += entry.key;
            if (entry.isKey) {
                content += L'=';
                content += entry.value;
            }
            content += L"\r\n";
        }
        first = false;
    }
    std::string bytes;
    if (encoding == Encoding::Utf16LE) {
        bytes = "\xFF\xFE" + text::EncodeUtf16LE(content);
    } else {
        bytes = text::EncodeUtf8(content);
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool CIniFile::Save(const std::wstring& path, Encoding encoding) const {
    SaveStep ignored;
    return Save(path, encoding, ignored);
}

bool CIniFile::Save(const std::wstring& path, Encoding encoding, SaveStep& failedStep) const {
    failedStep = SaveStep::None;
    const std::vector<uint8_t> bytes = Serialize(encoding);
    std::wstring temporary;
    platform::File file;
    auto fail = [&temporary, &failedStep](SaveStep step, bool created) {
        uint32_t error = platform::GetLastErrorCode();
        if (created) platform::DeleteFileAt(temporary);
        platform::SetLastErrorCode(error);
        failedStep = step;
        return false;
    };

    if (!CreateTemporaryBeside(path, file, temporary)) return fail(SaveStep::Create, false);
    if (!file.Write(bytes.data(), bytes.size()) || !file.Flush()) {
        uint32_t error = platform::GetLastErrorCode();
        file.Close();
        platform::SetLastErrorCode(error);
        return fail(SaveStep::Write, true);
    }
    file.Close();
    if (!ReplaceWithRetries(temporary, path)) return fail(SaveStep::Replace, true);
    return true;
}

bool CIniFile::Modify(const std::wstring& path, const std::function<void(CIniFile&)>& change, Encoding encoding) {
    CIniFile ini;
    if (!ini.Load(path)) {
        uint32_t error = platform::GetLastErrorCode();
        if (error != platform::kErrorFileNotFound && error != platform::kErrorPathNotFound) return false;
        ini = CIniFile();
    }
    change(ini);
    return ini.Save(path, encoding);
}
