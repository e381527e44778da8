// The lines of a short caption in a narrow box (the names under the application tiles): lines break only
// between words, never inside one; a word wider than the line is drawn a little smaller on a line of its
// own when that makes it fit, else cut there with an ellipsis; the last line that fits holds the rest of
// the text, cut with an ellipsis when it is too wide. Plain
// code over a measuring function, so the rule is tested without a graphics system.
//
// Breaks fall at spaces, after a hyphen inside a word, and on either side of a Chinese or Japanese
// character (those scripts write no spaces). Right-to-left texts are broken the same way in reading order;
// the drawing lays each line out in its direction.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The width of text[0, length) drawn as one line.
using CaptionMeasure = std::function<float(const wchar_t* text, size_t length)>;

inline constexpr wchar_t kCaptionEllipsis = L'\u2026';

struct CaptionLine {
    std::wstring text;
    float scale = 1.0f;  // below 1 for a lone word drawn smaller to fit
    bool operator==(const CaptionLine&) const = default;
};

// At most maxLines lines (at least one) no wider than width each, as measure measures them at full size.
// A lone word is drawn smaller down to minScale of the size before it is cut. Empty for a text of nothing
// but spaces.
std::vector<CaptionLine> BreakCaption(const std::wstring& text, float width, int maxLines,
                                      const CaptionMeasure& measure, float minScale = 1.0f);

// A caption kept on one line: as it is when it fits; else drawn smaller, down to minScale of its size, to
// fit; else at minScale and cut with an ellipsis.
CaptionLine FitCaptionLine(const std::wstring& text, float width, const CaptionMeasure& measure, float minScale);

// The longest start of text that fits width with an ellipsis after it (text itself when it fits whole);
// never splits a surrogate pair; just the ellipsis when not even one character fits.
std::wstring FitWithEllipsis(const std::wstring& text, float width, const CaptionMeasure& measure);

// A message in a box of width x height whose lines are lineHeight apart at full size: broken between words
// into as many lines as it needs, drawn at scale. At full size when that fits; else the largest scale down
// to minScale (in steps of a twentieth) at which every line fits whole and the lines fit the height; else at
// minScale, the lines that fit, the last one cut with an ellipsis.
struct CaptionBlock {
    std::vector<CaptionLine> lines;  // measured at full size against width / scale
    float scale = 1.0f;
    bool operator==(const CaptionBlock&) const = default;
};
CaptionBlock FitCaptionBlock(const std::wstring& text, float width, float height, float lineHeight,
                             const CaptionMeasure& measure, float minScale);
