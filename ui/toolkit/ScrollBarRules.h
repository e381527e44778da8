// The skinned scroll bar's plain rules: its three kinds, the thumb's size and the two-way conversion
// between the first visible line and the thumb's pixel position, paging with auto-repeat, dragging, the
// hover picture, and how the thumb is tiled from its picture. The window is CScrollWnd (win32/ScrollWnd.h);
// everything it decides is decided here, so the arithmetic is tested without a window system.
#pragma once

#include <optional>
#include <vector>

inline constexpr int kScrollBarDesignWidth = 20;

struct ScrollBarKind {
    int length;            // design units
    const wchar_t* track;  // skin picture of the track
};
// The kind's row (0 macro editor, 1 application chooser, 2 profile management), or null for another kind.
const ScrollBarKind* ScrollBarKindOf(int kind);

// The thumb's height: its width, or the page's share of the length when that is larger (integer division).
int ThumbHeightFor(int thumbWidth, int visibleLines, int totalLines, int length);
// Thumb y from a line and line from a thumb y; span is totalLines - visibleLines, travel is length - thumb
// height. Both round half up, so the position is always re-derived from the thumb's pixel position.
int ThumbYFromLine(int line, int span, int travel);
int LineFromThumbY(int y, int span, int travel);

// Auto-repeat timing from the keyboard settings: delay (k + 1) x 250 ms with k held to 0..3, interval
// round(1000 / (s x 0.887 + 2.5)) ms with s at most 31 (31 when the speed cannot be read): 400 ms at
// speed 0, 33 ms at speed 31.
struct RepeatTiming {
    int delayMs;
    int intervalMs;
};
RepeatTiming RepeatTimingFromKeyboard(int delaySetting, std::optional<int> speedSetting);

// The rows of a thumb of thumbHeight filled from the top with copies of a picture pictureHeight tall: each
// copy keeps the picture's height except the last, which is stretched to the rest when a further copy would
// pass the bottom. A picture taller than the thumb gives no rows (the thumb stays empty).
struct ThumbTile {
    int y;
    int height;
};
std::vector<ThumbTile> ThumbTiles(int pictureHeight, int thumbHeight);

enum ScrollPressPart { kPressNone = 0, kPressThumb = 1, kPressAbove = 2, kPressBelow = 3 };
enum ScrollThumbState { kThumbNormal = 0, kThumbHover = 1, kThumbPressed = 2 };

// Lines, thumb geometry and the press of one bar (lengths in pixels).
class CScrollModel {
public:
    // The bar's pixel length and the thumb's pixel width (its picture's width times the DPI rate).
    void SetGeometry(int length, int thumbWidth);

    // Stores the lines (total below 1 counts as 1; firstLine -1 keeps the stored one) and rebuilds the
    // thumb. False, with nothing changed, when the visible and total lines are the current ones.
    bool SetRange(int visibleLines, int totalLines, int firstLine);
    // Rebuilds the thumb: its height, and its y from requestedLine, or with -1 the old y held above the
    // bottom; the first line is then re-derived from the y. Nothing when every line fits.
    void RebuildThumb(int requestedLine);
    // Moves the thumb to a line (the line re-derived from the thumb's y). True when the thumb moved.
    bool SetPosition(int line);

    // Whether lines exceed the page: the bar is shown and has a thumb.
    bool HasThumb() const { return m_nTotalLines > m_nVisibleLines; }
    bool ThumbHolds(int y) const { return y >= m_nThumbY && y < m_nThumbY + m_nThumbHeight; }
    // What a press at y inside the bar does: drag the thumb, or page above or below it.
    ScrollPressPart PartAt(int y) const;
    // The hover picture for the mouse at y: hover when over the bar and on the thumb, normal otherwise.
    ScrollThumbState HoverStateAt(bool overBar, int y) const;

    // One page step of a held press (kPressAbove / kPressBelow): only while the mouse is over the bar and
    // still on the same side of the thumb; moves by the page less one line. True when the line changed.
    bool PageOnce(ScrollPressPart part, bool overBar, int mouseY);
    // Drag: starts at the mouse's y, then follows it, the thumb held inside the bar. DragTo returns true
    // when the line changed; ThumbY() tells whether the thumb moved.
    void BeginDrag(int mouseY);
    bool DragTo(int mouseY);

    int VisibleLines() const { return m_nVisibleLines; }
    int TotalLines() const { return m_nTotalLines; }
    int FirstLine() const { return m_nFirstLine; }
    int ThumbY() const { return m_nThumbY; }
    int ThumbHeight() const { return m_nThumbHeight; }
    int ThumbWidth() const { return m_nThumbWidth; }
    int Length() const { return m_nLength; }

private:
    int Span() const { return m_nTotalLines - m_nVisibleLines; }
    int Travel() const { return m_nLength - m_nThumbHeight; }
    void MoveThumbToLine(int line);

    int m_nLength = 0;
    int m_nThumbWidth = 0;
    int m_nVisibleLines = 1;
    int m_nTotalLines = 1;
    int m_nFirstLine = 0;
    int m_nThumbY = 0;
    int m_nThumbHeight = 0;
    int m_nPressThumbY = 0;
    int m_nPressY = 0;
    int m_nLastY = 0;
};
