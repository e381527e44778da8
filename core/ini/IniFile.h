// The INI file engine, the same on every platform: a file is parsed once into memory, read and changed
// there, and written back whole and atomically (a temporary file in the same folder, flushed, then put in
// place of the target in one step), so a reader never sees half a file and a crash never truncates one.
//
// Names of sections and keys compare without regard to case; values are read into 260-unit buffers (cut
// at 259 UTF-16 units, never inside a surrogate pair). Files are UTF-16LE when they start with FF FE,
// else 8-bit: UTF-8 when valid, otherwise Windows-1252. Struct values are the platform's struct encoding:
// every byte as two upper-case hex digits plus one checksum byte (the sum of the data bytes modulo 256);
// a reader gets nothing when the length or the checksum is wrong, and accepts lower-case hex.
//
// Reading follows the platform's INI functions so that files pass both ways: blanks around names and
// values are dropped, a value enclosed in matching single or double quotes is read without them, only the
// first of several sections of the same name is searched, and lines that are not "key=value" (comments)
// are kept as they are when the file is written back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CIniFile {
public:
    enum class Encoding { Utf16LE, EightBit };
    // The step at which Save failed: creating the temporary file, writing and flushing it, or putting it
    // in place of the target.
    enum class SaveStep { None, Create, Write, Replace };

    // Values are read into buffers of this many UTF-16 units, the terminator included.
    static constexpr size_t kValueBufferUnits = 260;

    // No INI file of the suite comes near this size (the language texts of twelve languages are about
    // 60 KB, a profile with every key full about 100 KB); a larger one is damaged or planted and is refused
    // before it is read, so it can never exhaust the memory of a program or of the library's host.
    static constexpr uint64_t kMaxFileBytes = 4u << 20;

    CIniFile() = default;

    // Parses a file; false (last error set) when it cannot be read. A missing file is an error here;
    // callers that treat it as empty just keep the empty object. A file above kMaxFileBytes is not read:
    // false with kErrorFileTooLarge.
    bool Load(const std::wstring& path);
    // Parses bytes (for tests and for data that is not a file).
    void Parse(const std::vector<uint8_t>& bytes);

    // The value as the platform's readers give it: cut to 259 units; fallback when the key is missing.
    std::wstring GetString(const std::wstring& section, const std::wstring& key,
                           const std::wstring& fallback = std::wstring()) const;
    // The same read into a buffer of bufferUnits units (cut at bufferUnits - 1): the language texts are read
    // into larger buffers than the usual 260 units.
    std::wstring GetString(const std::wstring& section, const std::wstring& key, const std::wstring& fallback,
                           size_t bufferUnits) const;
    bool HasKey(const std::wstring& section, const std::wstring& key) const;
    bool HasSection(const std::wstring& section) const;
    // The names of the sections with a header, in file order (a name may occur more than once).
    std::vector<std::wstring> SectionNames() const;
    // The names of the keys of a section, in file order (empty when the section is missing).
    std::vector<std::wstring> KeyNames(const std::wstring& section) const;
    // The value read as a decimal number the way the platform's GetPrivateProfileIntW does (leading
    // blanks, optional sign, digits; fallback when the key is missing).
    int32_t GetInt(const std::wstring& section, const std::wstring& key, int32_t fallback) const;
    // Decodes a struct value of exactly size bytes; nothing when the key is missing, or the length or the
    // checksum is wrong.
    std::optional<std::vector<uint8_t>> GetStruct(const std::wstring& section, const std::wstring& key,
                                                  size_t size) const;

    // Setting a key of a missing section appends the section; a new key goes to the end of its section.
    // Line breaks in a value become blanks: a value can never start a new line of the file.
    void SetString(const std::wstring& section, const std::wstring& key, const std::wstring& value);
    void SetStruct(const std::wstring& section, const std::wstring& key, const std::vector<uint8_t>& bytes);
    void DeleteKey(const std::wstring& section, const std::wstring& key);
    void DeleteSection(const std::wstring& section);

    // Writes the whole file atomically in the given encoding (UTF-16LE with its byte-order mark, or
    // 8-bit as UTF-8). false (last error set, target untouched) on failure.
    bool Save(const std::wstring& path, Encoding encoding) const;
    // The same, telling which step failed.
    bool Save(const std::wstring& path, Encoding encoding, SaveStep& failedStep) const;
    // The bytes Save would write.
    std::vector<uint8_t> Serialize(Encoding encoding) const;

    // Reads a file (a missing one counts as empty), lets change edit it and saves it whole in the given
    // encoding. A file that exists but cannot be read is left alone: false, last error set.
    static bool Modify(const std::wstring& path, const std::function<void(CIniFile&)>& change,
                       Encoding encoding = Encoding::Utf16LE);

    // The encoding the loaded file had (Utf16LE for a new object).
    Encoding LoadedEncoding() const { return m_encoding; }

private:
    // One line of a section: a key with its value, or a line kept as it is (isKey false; key holds it).
    struct Entry {
        std::wstring key;
        std::wstring value;
        bool isKey = true;
    };
    struct Section {
        std::wstring name;
        std::vector<Entry> entries;
        bool hasHeader = true;  // false only for lines before the first section header
    };
    const Section* FindSection(const std::wstring& name) const;
    Section* FindSection(const std::wstring& name);
    const Entry* FindKey(const std::wstring& section, const std::wstring& key) const;

    std::vector<Section> m_sections;
    Encoding m_encoding = Encoding::Utf16LE;
};
