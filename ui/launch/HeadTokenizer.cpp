// The head tokenizer: a small state machine over characters, one tag per call.
#include "ui/launch/HeadTokenizer.h"

#include "text/WideText.h"

namespace launch {

namespace {

bool IsVisibleAscii(wchar_t c) { return c >= 0x21 && c <= 0x7F; }
bool EndsName(wchar_t c) { return c == L' ' || c == L'>' || c < 0x20 || c > 0x7F; }

// Attribute text budget: each name and each value takes its length plus a terminator.
class CAttributeBudget {
public:
    explicit CAttributeBudget(size_t units) : m_left(units) {}
    // Opens a new attribute; false when not even an empty name and value fit any more.
    bool Open() {
        if (m_left < 2) return false;
        m_left -= 2;
        return true;
    }
    bool Take() {
        if (m_left == 0) return false;
        --m_left;
        return true;
    }

private:
    size_t m_left;
};

}  // namespace

const std::wstring* HtmlTag::Attribute(std::wstring_view attributeName) const {
    for (const HtmlAttribute& attribute : attributes) {
        if (text::EqualsIgnoreCase(attribute.name, attributeName)) return &attribute.value;
    }
    return nullptr;
}

CHeadTokenizer::ReadResult CHeadTokenizer::ReadChar(wchar_t& c, std::string& raw) {
    raw.clear();
    uint8_t lead = 0;
    if (m_hasPending) {
        lead = m_pending;
        m_hasPending = false;
    } else {
        switch (m_source.Next(lead)) {
            case IByteSource::Result::Byte: break;
            case IByteSource::Result::End: return ReadResult::End;
            case IByteSource::Result::Error: return ReadResult::Error;
        }
    }
    raw.push_back(static_cast<char>(lead));
    int more = 0;
    uint32_t value = lead;
    if (lead >= 0xF0) {
        more = 3;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        more = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xC0) {
        more = 1;
        value = lead & 0x1F;
    } else if (lead >= 0x80) {
        c = 0xFFFD;  // a continuation byte on its own
        Remember(c);
        return ReadResult::Char;
    }
    for (int i = 0; i < more; ++i) {
        uint8_t next = 0;
        switch (m_source.Next(next)) {
            case IByteSource::Result::Byte: break;
            case IByteSource::Result::End: return ReadResult::End;
            case IByteSource::Result::Error: return ReadResult::Error;
        }
        if ((next & 0xC0) != 0x80) {
            m_hasPending = true;
            m_pending = next;
            value = 0xFFFD;
            more = 0;
            break;
        }
        raw.push_back(static_cast<char>(next));
        value = (value << 6) | (next & 0x3F);
    }
    if (value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF) || (lead >= 0xC0 && value < 0x80)) value = 0xFFFD;
    c = static_cast<wchar_t>(value);
    Remember(c);
    return ReadResult::Char;
}

void CHeadTokenizer::Remember(wchar_t c) {
    m_window[m_windowCount % kWindow] = c;
    ++m_windowCount;
}

bool CHeadTokenizer::WindowEndsWith(std::wstring_view tail) const {
    if (tail.size() > kWindow || tail.size() > m_windowCount) return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        const wchar_t seen = m_window[(m_windowCount - tail.size() + i) % kWindow];
        if (text::FoldCase(seen) != text::FoldCase(tail[i])) return false;
    }
    return true;
}

CHeadTokenizer::Result CHeadTokenizer::Next(HtmlTag& tag) {
    enum class State { Text, TagName, Gap, AttrName, ValueStart, Value, Declaration, Script, Comment, Title };
    tag = HtmlTag();
    State state = State::Text;
    CAttributeBudget budget(HtmlTag::kMaxAttributeUnits);
    bool attributeOpen = false;  // the last attribute in tag.attributes may still receive a value
    size_t nameLength = 0;       // characters of the name read, including those cut off
    wchar_t quote = 0;
    bool titleStarted = false;
    std::string raw;

    auto completeName = [&](wchar_t c) -> State {
        if (text::EqualsIgnoreCase(tag.name, L"!DOCTYPE")) return State::Declaration;
        if (text::EqualsIgnoreCase(tag.name, L"script")) return State::Script;
        if (text::EqualsIgnoreCase(tag.name, L"title")) {
            titleStarted = c == L'>';
            return State::Title;
        }
        return State::Gap;
    };
    auto openAttribute = [&]() {
        attributeOpen = budget.Open();
        if (attributeOpen) tag.attributes.emplace_back();
    };
    auto storeName = [&](wchar_t c) {
        if (attributeOpen && budget.Take()) tag.attributes.back().name.push_back(c);
    };
    auto storeValue = [&](wchar_t c) {
        if (attributeOpen && budget.Take()) tag.attributes.back().value.push_back(c);
    };

    for (;;) {
        wchar_t c = 0;
        switch (ReadChar(c, raw)) {
            case ReadResult::Char: break;
            case ReadResult::End: return Result::End;
            case ReadResult::Error: return Result::Error;
        }
        switch (state) {
            case State::Text:
                if (c == L'<') {
                    state = State::TagName;
                    nameLength = 0;
                    tag = HtmlTag();
                }
                break;
            case State::TagName:
                if (c == L'-' && WindowEndsWith(L"<!--")) {
                    state = State::Comment;
                } else if (c == L'/') {
                    if (nameLength != 0) return Result::Tag;
                    tag.name.push_back(c);
                    ++nameLength;
                } else if (IsVisibleAscii(c) && c != L'>') {
                    if (tag.name.size() < HtmlTag::kMaxNameUnits) tag.name.push_back(c);
                    ++nameLength;
                } else if (EndsName(c)) {
                    state = completeName(c);
                    if (state == State::Gap && c == L'>') return Result::Tag;
                }
                break;
            case State::Gap:
                if (c == L'>') return Result::Tag;
                if (c == L'=') {
                    // The value belongs to the attribute just completed; without one there is nothing to set.
                    state = State::ValueStart;
                } else if (IsVisibleAscii(c) && c != L'/') {
                    openAttribute();
                    storeName(c);
                    state = State::AttrName;
                }
                break;
            case State::AttrName:
                if (IsVisibleAscii(c) && c != L'/' && c != L'=' && c != L'>') {
                    storeName(c);
                } else if (c == L'=') {
                    state = State::ValueStart;
                } else {
                    if (c == L'>') return Result::Tag;
                    state = State::Gap;
                }
                break;
            case State::ValueStart:
                // Blanks between "=" and the value are skipped, as browsers do.
                if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') break;
                if (c == L'"' || c == L'\'') {
                    quote = c;
                    state = State::Value;
                    break;
                }
                quote = 0;
                state = State::Value;
                [[fallthrough]];
            case State::Value:
                if (quote != 0) {
                    if (c == quote) {
                        attributeOpen = false;
                        state = State::Gap;
                    } else {
                        storeValue(c);
                    }
                } else if (IsVisibleAscii(c) && c != L'>') {
                    storeValue(c);
                } else {
                    attributeOpen = false;
                    if (c == L'>') return Result::Tag;
                    state = State::Gap;
                }
                break;
            case State::Declaration:
                if (c == L'>') state = State::Text;
                break;
            case State::Script:
                // The window now ends with the ">"; "</script" must come right before it.
                if (c == L'>' && WindowEndsWith(L"</script>")) state = State::Text;
                break;
            case State::Comment:
                if (c == L'>' && WindowEndsWith(L"-->")) state = State::Text;
                break;
            case State::Title:
                if (!titleStarted) {
                    titleStarted = c == L'>';
                } else if (c == L'<') {
                    return Result::Tag;
                } else {
                    if (tag.titleText.size() < HtmlTag::kMaxTitleUnits) tag.titleText.push_back(c);
                    if (tag.titleBytes.size() + raw.size() <= HtmlTag::kMaxTitleBytes) tag.titleBytes += raw;
                }
                break;
        }
    }
}

}  // namespace launch
