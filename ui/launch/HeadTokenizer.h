// The tokenizer that reads the head of a web page one tag at a time, for the website icon fetcher: tag
// names, attributes and the text of the title element, with scripts, comments and declarations skipped.
//
// The bytes come from a source (the network, or memory in tests). Characters are decoded from UTF-8 only
// to recognise markup; the title keeps its raw bytes as well, to be converted later with the character
// set the page declares. Everything read is bounded: names, attribute text and the title are cut at their
// capacities while the reading goes on, so a hostile page cannot make the parser grow without limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace launch {

// Where the tokenizer reads its bytes from.
class IByteSource {
public:
    enum class Result { Byte, End, Error };
    virtual ~IByteSource() = default;
    virtual Result Next(uint8_t& byte) = 0;
};

// A source over a copy of bytes in memory.
class CMemoryByteSource : public IByteSource {
public:
    explicit CMemoryByteSource(std::string_view bytes) : m_bytes(bytes) {}
    Result Next(uint8_t& byte) override {
        if (m_position >= m_bytes.size()) return Result::End;
        byte = static_cast<uint8_t>(m_bytes[m_position++]);
        return Result::Byte;
    }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

struct HtmlAttribute {
    std::wstring name;
    std::wstring value;
};

// One tag as the tokenizer returns it.
struct HtmlTag {
    static constexpr size_t kMaxNameUnits = 15;
    // Names and values of all attributes with a terminator each.
    static constexpr size_t kMaxAttributeUnits = 65534;
    static constexpr size_t kMaxTitleUnits = 65535;
    static constexpr size_t kMaxTitleBytes = 65535;

    std::wstring name;
    std::vector<HtmlAttribute> attributes;
    std::wstring titleText;  // only for a "title" tag
    std::string titleBytes;  // the same text as the document's bytes

    // The value of the first attribute of that name (no regard to case); nullptr when there is none.
    const std::wstring* Attribute(std::wstring_view attributeName) const;
};

class CHeadTokenizer {
public:
    enum class Result { Tag, End, Error };

    explicit CHeadTokenizer(IByteSource& source) : m_source(source) {}

    // Reads up to the next complete tag. End when the data ends first (a tag cut off by the end is not
    // returned), Error when the source fails.
    Result Next(HtmlTag& tag);

private:
    enum class ReadResult { Char, End, Error };
    // One character: a UTF-8 sequence decoded to one UTF-16 unit (U+FFFD when it is malformed or needs
    // two units). Bytes that do not continue a sequence are not swallowed: they are read again as
    // characters of their own, so a page in another character set cannot hide a "<" behind a lead byte.
    ReadResult ReadChar(wchar_t& c, std::string& raw);
    void Remember(wchar_t c);
    bool WindowEndsWith(std::wstring_view tail) const;

    IByteSource& m_source;
    bool m_hasPending = false;
    uint8_t m_pending = 0;
    static constexpr size_t kWindow = 15;
    wchar_t m_window[kWindow] = {};
    size_t m_windowCount = 0;  // characters seen, the last kWindow kept
};

}  // namespace launch
