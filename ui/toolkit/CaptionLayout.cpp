#include "ui/toolkit/CaptionLayout.h"

#include <algorithm>

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000 || c == 0xA0; }

// Chinese and Japanese characters: a line may break before or after any of them.
bool BreaksAround(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Whether a line may end before position p (start < p < text.size()), the next line starting at p or at
// the first non-space after it.
bool BreakBefore(const std::wstring& text, size_t start, size_t p) {
    const wchar_t before = text[p - 1], at = text[p];
    if (IsSpace(at)) return !IsSpace(before);
    if (IsSpace(before)) return false;  // the break was at the space itself
    if (BreaksAround(before) || BreaksAround(at)) return !IsHighSurrogate(before);
    return before == L'-' && p - 1 > start && !IsSpace(text[p - 2]);
}

size_t SkipSpaces(const std::wstring& text, size_t p) {
    while (p < text.size() && IsSpace(text[p])) ++p;
    return p;
}

size_t TrimEnd(const std::wstring& text, size_t start, size_t end) {
    while (end > start && IsSpace(text[end - 1])) --end;
    return end;
}

bool HasBreak(const std::wstring& text) {
    for (size_t p = 1; p < text.size(); ++p) {
        if (BreakBefore(text, 0, p)) return true;
    }
    return false;
}

// A line that may be too wide: as it is when it fits; a lone word smaller when that makes it fit; else cut.
CaptionLine FitLine(const std::wstring& text, float width, const CaptionMeasure& measure, float minScale) {
    const float full = measure(text.c_str(), text.size());
    if (full <= width) return {text, 1.0f};
    if (minScale < 1.0f && full > 0.0f && full * minScale <= width && !HasBreak(text)) return {text, width / full};
    return {FitWithEllipsis(text, width, measure), 1.0f};
}

}  // namespace

std::wstring FitWithEllipsis(const std::wstring& text, float width, const CaptionMeasure& measure) {
    if (measure(text.c_str(), text.size()) <= width) return text;
    // The fitting lengths form a prefix of 0..size: find the longest by halving.
    size_t fits = 0, tooLong = text.size();
    while (tooLong - fits > 1) {
        size_t middle = fits + (tooLong - fits) / 2;
        if (IsHighSurrogate(text[middle - 1])) --middle;
        if (middle <= fits) {
            // Only a surrogate pair lies between: its end is the next candidate.
            middle = fits + 2;
            if (middle >= tooLong) break;
        }
        std::wstring candidate = text.substr(0, TrimEnd(text, 0, middle));
        candidate += kCaptionEllipsis;
        if (measure(candidate.c_str(), candidate.size()) <= width) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    std::wstring result = text.substr(0, TrimEnd(text, 0, fits));
    result += kCaptionEllipsis;
    return result;
}

CaptionLine FitCaptionLine(const std::wstring& text, float width, const CaptionMeasure& measure, float minScale) {
    const float full = measure(text.c_str(), text.size());
    if (full <= width) return {text, 1.0f};
    const float smallest = std::clamp(minScale, 0.01f, 1.0f);
    if (full * smallest <= width) return {text, width / full};
    return {FitWithEllipsis(text, width / smallest, measure), smallest};
}

std::vector<CaptionLine> BreakCaption(const std::wstring& text, float width, int maxLines,
                                      const CaptionMeasure& measure, float minScale) {
    std::vector<CaptionLine> lines;
    const size_t lineLimit = static_cast<size_t>(std::max(maxLines, 1));
    size_t start = SkipSpaces(text, 0);
    while (start < text.size()) {
        if (lines.size() + 1 == lineLimit) {
            // The last line: the rest of the text, cut when it does not fit.
            lines.push_back(
                FitLine(text.substr(start, TrimEnd(text, start, text.size()) - start), width, measure, minScale));
            break;
        }
        // The furthest break whose line fits; the first break of the line when none does.
        size_t firstBreak = 0, fitting = 0;
        for (size_t p = start + 1; p <= text.size(); ++p) {
            if (p < text.size() && !BreakBefore(text, start, p)) continue;
            if (firstBreak == 0) firstBreak = p;
            if (measure(text.c_str() + start, p - start) > width) break;
            fitting = p;
            if (p == text.size()) break;
        }
        if (fitting != 0) {
            lines.push_back({text.substr(start, TrimEnd(text, start, fitting) - start), 1.0f});
            start = SkipSpaces(text, fitting);
        } else {
            // A word wider than the line: on a line of its own, smaller or cut.
            lines.push_back(FitLine(text.substr(start, firstBreak - start), width, measure, minScale));
            start = SkipSpaces(text, firstBreak);
        }
    }
    return lines;
}

CaptionBlock FitCaptionBlock(const std::wstring& text, float width, float height, float lineHeight,
                             const CaptionMeasure& measure, float minScale) {
    const float smallest = std::clamp(minScale, 0.05f, 1.0f);
    const bool hasEllipsis = text.find(kCaptionEllipsis) != std::wstring::npos;
    const auto whole = [&](const CaptionLine& line) {
        return line.scale >= 1.0f && (hasEllipsis || line.text.empty() || line.text.back() != kCaptionEllipsis);
    };
    // A twentieth at a time: the breaks change at few widths, and a handful of layouts is cheap.
    for (int step = 0;; ++step) {
        const float scale = std::max(1.0f - 0.05f * static_cast<float>(step), smallest);
        std::vector<CaptionLine> lines = BreakCaption(text, width / scale, 1 << 16, measure);
        const float needed = lineHeight * scale * static_cast<float>(lines.size());
        if (needed <= height + 0.01f && std::all_of(lines.begin(), lines.end(), whole)) {
            return {std::move(lines), scale};
        }
        if (scale <= smallest) break;
    }
    const int fitting = lineHeight > 0.0f ? static_cast<int>((height + 0.01f) / (lineHeight * smallest)) : 1;
    return {BreakCaption(text, width / smallest, std::max(fitting, 1), measure), smallest};
}
