// The page-head rules of the website icon fetcher.
#include "ui/launch/SiteHead.h"

#include <algorithm>

#include "text/WideText.h"

namespace launch {

namespace {

struct NamedCharset {
    const wchar_t* name;
    uint32_t codePage;
};

// These names are matched whole, with case ignored, before any prefix rule is tried.
constexpr NamedCharset kNamedCharsets[] = {
    {L"utf-8", 65001},   {L"utf-7", 65000},   {L"utf-16", 1200},  {L"utf-32", 12000},      {L"big5", 950},
    {L"shift-jis", 932}, {L"shift_jis", 932}, {L"euc-jp", 20932}, {L"gb2312", 936},        {L"gbk", 936},
    {L"gb18030", 54936}, {L"koi8-r", 20866},  {L"koi8-u", 21866}, {L"iso-2022-jp", 50220},
};

struct CharsetPrefix {
    const wchar_t* prefix;
    uint32_t base;
};

// A name with one of these prefixes is read as the base plus the decimal number after it; only the
// ISO prefix has a nonzero base.
constexpr CharsetPrefix kCharsetPrefixes[] = {
    {L"iso-8859-", 28590}, {L"windows-", 0}, {L"cp", 0}, {L"dos-", 0}, {L"asmo-", 0}, {L"ibm", 0},
};

bool StartsWithIgnoreCase(std::wstring_view textValue, std::wstring_view prefix) {
    return textValue.size() >= prefix.size() && text::EqualsIgnoreCase(textValue.substr(0, prefix.size()), prefix);
}

// Returns the first position where part occurs with case ignored, or npos.
size_t FindIgnoreCase(std::wstring_view textValue, std::wstring_view part) {
    if (part.size() > textValue.size()) return std::wstring_view::npos;
    for (size_t i = 0; i + part.size() <= textValue.size(); ++i) {
        if (text::EqualsIgnoreCase(textValue.substr(i, part.size()), part)) return i;
    }
    return std::wstring_view::npos;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// With a 16-bit wchar_t, a code point above 0xFFFF becomes a surrogate pair: 0x1F600 less 0x10000
// is 0xF600, which gives 0xD83D and then 0xDE00.
void AppendCodePoint(std::wstring& out, uint32_t codePoint) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (codePoint > 0xFFFF) {
            codePoint -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(codePoint));
}

std::wstring ReplaceAll(std::wstring textValue, std::wstring_view from, std::wstring_view to) {
    size_t position = 0;
    // The search resumes after the inserted text, so a replacement that contains from is not
    // replaced again.
    while ((position = textValue.find(from, position)) != std::wstring::npos) {
        textValue.replace(position, from.size(), to);
        position += to.size();
    }
    return textValue;
}

}  // namespace

// Returns 0 for a name it does not know, and ScanPageHead treats 0 as no code page found.
uint32_t LookupCharset(std::wstring_view name) {
    for (const NamedCharset& entry : kNamedCharsets) {
        if (text::EqualsIgnoreCase(name, entry.name)) return entry.codePage;
    }
    for (const CharsetPrefix& entry : kCharsetPrefixes) {
        // The first prefix that matches decides, and its result is returned even when it is 0.
        if (!StartsWithIgnoreCase(name, entry.prefix)) continue;
        std::wstring_view digits = name.substr(std::wstring_view(entry.prefix).size());
        uint32_t number = 0;
        size_t count = 0;
        // Code pages are at most five digits; a longer number names none.
        while (count < digits.size() && digits[count] >= L'0' && digits[count] <= L'9' && count < 6) {
            number = number * 10 + static_cast<uint32_t>(digits[count] - L'0');
            ++count;
        }
        // Reading stops at the first non-digit or at a sixth digit, and no digit or six digits
        // give 0. So "windows-1252" gives 1252, "iso-8859-15" gives 28605, and "cp1234567" names
        // none.
        if (count == 0 || count > 5) return 0;
        const uint32_t codePage = entry.base + number;
        // A sum above 65535 names no code page.
        return codePage <= 65535 ? codePage : 0;
    }
    return 0;
}

bool CharsetOfContentType(std::wstring_view contentType, std::wstring& charset) {
    // The value starts after the 8 characters of "charset=" and ends at the next ";" or at the end
    // of the text.
    const size_t at = FindIgnoreCase(contentType, L"charset=");
    if (at == std::wstring_view::npos) return false;
    std::wstring_view rest = contentType.substr(at + 8);
    rest = rest.substr(0, std::min(rest.find(L';'), rest.size()));
    // Blanks and quotation marks are trimmed from both ends, so text/html; charset="UTF-8" yields
    // UTF-8. An empty value still returns true.
    while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == L'"' || rest.front() == L'\''))
        rest.remove_prefix(1);
    while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == L'"' || rest.back() == L'\''))
        rest.remove_suffix(1);
    charset.assign(rest);
    return true;
}

// Reads tags until "</head>" or the end of the data, and both of these return true. False comes
// only when the source fails, and whatever was found so far stays in head.
bool ScanPageHead(CHeadTokenizer& tokenizer, PageHead& head) {
    HtmlTag tag;
    for (;;) {
        switch (tokenizer.Next(tag)) {
            case CHeadTokenizer::Result::Tag: break;
            case CHeadTokenizer::Result::End: return true;
            case CHeadTokenizer::Result::Error: return false;
        }
        // Only the first meta tag that yields a known code page sets it; an unknown name leaves 0,
        // so a later meta tag can still decide.
        if (head.codePage == 0 && text::EqualsIgnoreCase(tag.name, L"meta")) {
            const std::wstring* equiv = tag.Attribute(L"http-equiv");
            const std::wstring* content = tag.Attribute(L"content");
            std::wstring name;
            if (equiv != nullptr && content != nullptr && text::EqualsIgnoreCase(*equiv, L"Content-Type") &&
                CharsetOfContentType(*content, name)) {
                head.codePage = LookupCharset(name);
            }
            // The charset attribute is consulted only when the http-equiv form gave nothing.
            if (head.codePage == 0) {
                if (const std::wstring* charset = tag.Attribute(L"charset")) head.codePage = LookupCharset(*charset);
            }
        }
        if (text::EqualsIgnoreCase(tag.name, L"/head")) return true;
        if (text::EqualsIgnoreCase(tag.name, L"title")) {
            // A later title replaces an earlier one.
            head.titleBytes = tag.titleBytes;
        } else if (text::EqualsIgnoreCase(tag.name, L"link")) {
            const std::wstring* rel = tag.Attribute(L"rel");
            const std::wstring* href = tag.Attribute(L"href");
            if (rel == nullptr || href == nullptr) continue;
            // The rel value must match as a whole, and a later link of the same kind overwrites an
            // earlier one.
            if (text::EqualsIgnoreCase(*rel, L"shortcut icon")) {
                head.iconHref[0] = *href;
            } else if (text::EqualsIgnoreCase(*rel, L"icon")) {
                head.iconHref[1] = *href;
            }
        }
    }
}

// Decimal references "&#n;" are decoded first, then the five named entities, with &amp; replaced
// first.
std::wstring ReplaceTitleEntities(std::wstring_view title) {
    std::wstring out;
    size_t i = 0;
    while (i < title.size()) {
        const size_t at = title.find(L"&#", i);
        if (at == std::wstring_view::npos) break;
        const size_t end = title.find(L';', at + 2);
        if (end == std::wstring_view::npos) break;
        std::wstring_view digits = title.substr(at + 2, end - at - 2);
        // When no "&#" has a closing ";", or the text between them is empty or not all digits, the
        // rest of the title is copied unchanged.
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
            break;
        }
        uint32_t value = 0;
        // More than seven digits are kept as text without being summed, which keeps the sum within
        // 32 bits. Otherwise the value must lie from 1 to 0x10FFFF and not be a surrogate, so
        // "&#65;" becomes A.
        bool valid = digits.size() <= 7;
        if (valid) {
            for (wchar_t c : digits) value = value * 10 + static_cast<uint32_t>(c - L'0');
            valid = value >= 1 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        }
        out.append(title.substr(i, at - i));
        if (valid) {
            AppendCodePoint(out, value);
        } else {
            // An invalid reference is copied back as written, ";" included.
            out.append(title.substr(at, end + 1 - at));
        }
        i = end + 1;
    }
    out.append(title.substr(std::min(i, title.size())));
    out = ReplaceAll(std::move(out), L"&amp;", L"&");
    out = ReplaceAll(std::move(out), L"&quot;", L"\"");
    out = ReplaceAll(std::move(out), L"&apos;", L"'");
    out = ReplaceAll(std::move(out), L"&lt;", L"<");
    out = ReplaceAll(std::move(out), L"&gt;", L">");
    return out;
}

std::wstring CleanUpTitle(std::wstring_view title) {
    std::wstring out;
    for (wchar_t c : title) {
        // Characters below 0x20, tabs and line breaks included, are dropped rather than turned
        // into spaces.
        if (static_cast<uint32_t>(c) < 0x20) continue;
        // A space is kept only after a character that is not a space, which drops leading spaces
        // and collapses runs; a trailing space is removed after the loop.
        if (c == L' ' && (out.empty() || out.back() == L' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == L' ') out.pop_back();
    return out;
}

// The extension is chosen from the leading bytes. Each check needs at least that many bytes, and
// an unknown start gives an empty string.
std::wstring ImageExtension(const uint8_t* bytes, size_t size) {
    auto starts = [&](std::initializer_list<uint8_t> magic) {
        return size >= magic.size() && std::equal(magic.begin(), magic.end(), bytes);
    };
    if (starts({0x00, 0x00, 0x01, 0x00})) return L".ico";
    if (starts({0x42, 0x4D})) return L".bmp";
    if (starts({0x47, 0x49, 0x46, 0x38})) return L".gif";
    if (starts({0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})) return L".png";
    if (starts({0xFF, 0xD8, 0xFF})) return L".jpg";
    return std::wstring();
}

bool IsSecureAddress(std::wstring_view address) { return StartsWithIgnoreCase(address, L"https://"); }

bool IsWebAddress(std::wstring_view address) {
    if (IsSecureAddress(address)) return address.size() > 8;
    return StartsWithIgnoreCase(address, L"http://") && address.size() > 7;
}

std::wstring CompleteTypedAddress(std::wstring_view typed) {
    if (typed.empty()) return std::wstring();
    if (StartsWithIgnoreCase(typed, L"https://") || typed.substr(0, 7) == L"http://") return std::wstring(typed);
    return L"http://" + std::wstring(typed);
}

}  // namespace launch
