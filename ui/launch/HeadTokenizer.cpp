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

enum class ScanState { Text, TagName, Gap, AttrName, ValueStart, Value, Declaration, Script, Comment, Title };

// The tag being read, one character at a time: its name, its attributes within their budget, and the text
// of a title.
class CTagScan {
public:
    explicit CTagScan(HtmlTag& tag) : m_tag(tag) {}

    ScanState state = ScanState::Text;

    // A "<" in text: a new tag starts.
    void Begin() {
        state = ScanState::TagName;
        m_nameLength = 0;
        m_tag = HtmlTag();
    }

    // Takes c in one of the states inside a tag's angle brackets; true when the tag is complete. commentOpens:
    // c completes "<!--".
    bool StepInTag(wchar_t c, bool commentOpens) {
        switch (state) {
            case ScanState::TagName: return StepInName(c, commentOpens);
            case ScanState::Gap:
                if (c == L'>') return true;
                if (c == L'=') {
                    // The value belongs to the attribute just completed; without one there is nothing to set.
                    state = ScanState::ValueStart;
                } else if (IsVisibleAscii(c) && c != L'/') {
                    OpenAttribute();
                    StoreName(c);
                    state = ScanState::AttrName;
                }
                return false;
            case ScanState::AttrName:
                if (IsVisibleAscii(c) && c != L'/' && c != L'=' && c != L'>') {
                    StoreName(c);
                } else if (c == L'=') {
                    state = ScanState::ValueStart;
                } else {
                    if (c == L'>') return true;
                    state = ScanState::Gap;
                }
                return false;
            case ScanState::ValueStart:
                // Blanks between "=" and the value are skipped, as browsers do.
                if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') return false;
                state = ScanState::Value;
                m_quote = (c == L'"' || c == L'\'') ? c : 0;
                if (m_quote != 0) return false;
                return StepInValue(c);
            case ScanState::Value: return StepInValue(c);
            default: return false;
        }
    }

    // Takes c after "<title": the rest of the tag, then the title's text up to the next tag; true at its end.
    bool StepInTitle(wchar_t c, const std::string& raw) {
        if (!m_titleStarted) {
            m_titleStarted = c == L'>';
            return false;
        }
        if (c == L'<') return true;
        if (m_tag.titleText.size() < HtmlTag::kMaxTitleUnits) m_tag.titleText.push_back(c);
        if (m_tag.titleBytes.size() + raw.size() <= HtmlTag::kMaxTitleBytes) m_tag.titleBytes += raw;
        return false;
    }

private:
    bool StepInName(wchar_t c, bool commentOpens) {
        if (commentOpens) {
            state = ScanState::Comment;
        } else if (c == L'/') {
            if (m_nameLength != 0) return true;
            m_tag.name.push_back(c);
            ++m_nameLength;
        } else if (IsVisibleAscii(c) && c != L'>') {
            if (m_tag.name.size() < HtmlTag::kMaxNameUnits) m_tag.name.push_back(c);
            ++m_nameLength;
        } else if (EndsName(c)) {
            state = StateAfterName(c);
            if (state == ScanState::Gap && c == L'>') return true;
        }
        return false;
    }

    ScanState StateAfterName(wchar_t c) {
        if (text::EqualsIgnoreCase(m_tag.name, L"!DOCTYPE")) return ScanState::Declaration;
        if (text::EqualsIgnoreCase(m_tag.name, L"script")) return ScanState::Script;
        if (text::EqualsIgnoreCase(m_tag.name, L"title")) {
            m_titleStarted = c == L'>';
            return ScanState::Title;
        }
        return ScanState::Gap;
    }

    bool StepInValue(wchar_t c) {
        if (m_quote != 0) {
            if (c == m_quote) {
                m_attributeOpen = false;
                state = ScanState::Gap;
            } else {
                StoreValue(c);
            }
        } else if (IsVisibleAscii(c) && c != L'>') {
            StoreValue(c);
        } else {
            m_attributeOpen = false;
            if (c == L'>') return true;
            state = ScanState::Gap;
        }
        return false;
    }

    void OpenAttribute() {
        m_attributeOpen = m_budget.Open();
        if (m_attributeOpen) m_tag.attributes.emplace_back();
    }
    void StoreName(wchar_t c) {
        if (m_attributeOpen && m_budget.Take()) m_tag.attributes.back().name.push_back(c);
    }
    void StoreValue(wchar_t c) {
        if (m_attributeOpen && m_budget.Take()) m_tag.attributes.back().value.push_back(c);
    }

    HtmlTag& m_tag;
    CAttributeBudget m_budget{HtmlTag::kMaxAttributeUnits};
    bool m_attributeOpen = false;  // the last attribute in the tag may still receive a value
    size_t m_nameLength = 0;       // characters of the name read, including those cut off
    wchar_t m_quote = 0;
    bool m_titleStarted = false;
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
    tag = HtmlTag();
    CTagScan scan(tag);
    std::string raw;
    for (;;) {
        wchar_t c = 0;
        switch (ReadChar(c, raw)) {
            case ReadResult::Char: break;
            case ReadResult::End: return Result::End;
            case ReadResult::Error: return Result::Error;
        }
        switch (scan.state) {
            case ScanState::Text:
                if (c == L'<') scan.Begin();
                break;
            case ScanState::Declaration:
                if (c == L'>') scan.state = ScanState::Text;
                break;
            case ScanState::Script:
                // The window now ends with the ">"; "</script" must come right before it.
                if (c == L'>' && WindowEndsWith(L"</script>")) scan.state = ScanState::Text;
                break;
            case ScanState::Comment:
                if (c == L'>' && WindowEndsWith(L"-->")) scan.state = ScanState::Text;
                break;
            case ScanState::Title:
                if (scan.StepInTitle(c, raw)) return Result::Tag;
                break;
            default:
                if (scan.StepInTag(c, c == L'-' && WindowEndsWith(L"<!--"))) return Result::Tag;
                break;
        }
    }
}

}  // namespace launch
