/*
 * Free functions hold the bar's arithmetic, and CScrollModel keeps one bar's state on top of them.
 * SetGeometry and then SetRange fix the length and the lines, and RebuildThumb derives the thumb's
 * height and y. Every move goes through the thumb's pixel y, and the first line is re-derived from
 * it, so the line and the y always agree. DragTo measures from the position stored by BeginDrag,
 * so BeginDrag must come first.
 */
#include "ui/toolkit/ScrollBarRules.h"

#include <algorithm>

namespace {

// The row order is the kind number, 0 to 2, as ScrollBarKindOf indexes it.
const ScrollBarKind kScrollBarKinds[] = {
    {220, L"BAR_IN_TAPFORGE"},
    {288, L"BAR_IN_LAUNCH_APP"},
    {295, L"BAR_IN_PROFILE_MANAGEMENT"},
};

// Rounds correctly only for non-negative values, since the cast truncates toward zero; 2.5 gives
// 3.
int RoundHalfUp(double value) { return static_cast<int>(value + 0.5); }

}  // namespace

const ScrollBarKind* ScrollBarKindOf(int kind) {
    if (kind < 0 || kind >= static_cast<int>(std::size(kScrollBarKinds))) return nullptr;
    return &kScrollBarKinds[kind];
}

int ThumbHeightFor(int thumbWidth, int visibleLines, int totalLines, int length) {
    if (totalLines < 1) totalLines = 1;
    // With 10 of 40 lines visible on a 300-pixel bar, 10 x 300 / 40 = 75, which beats a 20-pixel
    // width, so the thumb is 75 tall.
    return std::max(thumbWidth, visibleLines * length / totalLines);
}

int ThumbYFromLine(int line, int span, int travel) {
    if (line <= 0 || span <= 0) return 0;
    if (line >= span) return travel;
    return RoundHalfUp(static_cast<double>(travel) * line / span);
}

int LineFromThumbY(int y, int span, int travel) {
    if (y <= 0 || span <= 0) return 0;
    if (y >= travel) return span;
    // Going back, 30 x 53 / 225 = 7.07 gives 7. Both ends are handled first, so the first and last
    // positions map exactly.
    return RoundHalfUp(static_cast<double>(span) * y / travel);
}

RepeatTiming RepeatTimingFromKeyboard(int delaySetting, std::optional<int> speedSetting) {
    const int delay = std::clamp(delaySetting, 0, 3);
    const int speed = std::clamp(speedSetting.value_or(31), 0, 31);
    // At speed 31, 31 x 0.887 + 2.5 = 30 and 1000 / 30 gives 33. At speed 0, 1000 / 2.5 gives 400.
    return RepeatTiming{(delay + 1) * 250, RoundHalfUp(1000.0 / (speed * 0.8870967741935484 + 2.5))};
}

std::vector<ThumbTile> ThumbTiles(int pictureHeight, int thumbHeight) {
    std::vector<ThumbTile> tiles;
    if (pictureHeight <= 0) return tiles;
    for (int y = 0; y + pictureHeight <= thumbHeight; y += pictureHeight) {
        // A picture 8 tall in a 20-pixel thumb gives a tile at 0 with height 8. At y 8 a further
        // copy would end at 24, past 20, so the last tile stretches to 12.
        if (y + 2 * pictureHeight > thumbHeight) {
            tiles.push_back({y, thumbHeight - y});
            break;
        }
        tiles.push_back({y, pictureHeight});
    }
    return tiles;
}

void CScrollModel::SetGeometry(int length, int thumbWidth) {
    m_nLength = std::max(length, 0);
    m_nThumbWidth = std::max(thumbWidth, 0);
}

bool CScrollModel::SetRange(int visibleLines, int totalLines, int firstLine) {
    if (totalLines < 1) totalLines = 1;
    // Unchanged lines return before anything is stored, so a firstLine passed with them is not
    // applied.
    if (visibleLines == m_nVisibleLines && totalLines == m_nTotalLines) return false;
    m_nVisibleLines = visibleLines;
    m_nTotalLines = totalLines;
    if (firstLine != -1) m_nFirstLine = firstLine;
    RebuildThumb(firstLine);
    return true;
}

void CScrollModel::RebuildThumb(int requestedLine) {
    if (!HasThumb()) {
        m_nThumbHeight = 0;  // no thumb while every line fits; its y is kept for the next rebuild
        return;
    }
    m_nThumbHeight = ThumbHeightFor(m_nThumbWidth, m_nVisibleLines, m_nTotalLines, m_nLength);
    if (requestedLine == -1) {
        // Keeps the old y but holds it within the new travel, since a taller thumb shortens the
        // travel.
        m_nThumbY = std::max(0, std::min(m_nThumbY, Travel()));
    } else {
        m_nThumbY = ThumbYFromLine(requestedLine, Span(), Travel());
    }
    m_nFirstLine = LineFromThumbY(m_nThumbY, Span(), Travel());
}

void CScrollModel::MoveThumbToLine(int line) {
    m_nThumbY = ThumbYFromLine(line, Span(), Travel());
    m_nFirstLine = LineFromThumbY(m_nThumbY, Span(), Travel());
}

bool CScrollModel::SetPosition(int line) {
    const int oldY = m_nThumbY;
    MoveThumbToLine(line);
    return m_nThumbY != oldY;
}

ScrollPressPart CScrollModel::PartAt(int y) const {
    if (ThumbHolds(y)) return kPressThumb;
    return y < m_nThumbY ? kPressAbove : kPressBelow;
}

ScrollThumbState CScrollModel::HoverStateAt(bool overBar, int y) const {
    return overBar && ThumbHolds(y) ? kThumbHover : kThumbNormal;
}

bool CScrollModel::PageOnce(ScrollPressPart part, bool overBar, int mouseY) {
    if (!overBar || !HasThumb()) return false;
    int target = 0;
    // Pages only while the mouse is still on the pressed side. Once the thumb has reached or
    // passed the mouse, the held press stops paging.
    if (part == kPressAbove && mouseY < m_nThumbY) {
        target = m_nFirstLine - m_nVisibleLines + 1;
    } else if (part == kPressBelow && mouseY >= m_nThumbY + m_nThumbHeight) {
        target = m_nFirstLine + m_nVisibleLines - 1;
    } else {
        return false;
    }
    const int oldLine = m_nFirstLine;
    MoveThumbToLine(target);
    return m_nFirstLine != oldLine;
}

void CScrollModel::BeginDrag(int mouseY) {
    m_nPressThumbY = m_nThumbY;
    m_nPressY = mouseY;
    m_nLastY = mouseY;
}

bool CScrollModel::DragTo(int mouseY) {
    if (mouseY == m_nLastY) return false;
    m_nLastY = mouseY;
    // The thumb follows the mouse's offset from the press rather than per-event deltas, so no
    // rounding accumulates. The max keeps the clamp range valid when the thumb is longer than the
    // bar.
    const int y = std::clamp(m_nPressThumbY + (mouseY - m_nPressY), 0, std::max(Travel(), 0));
    if (y == m_nThumbY) return false;
    m_nThumbY = y;
    const int oldLine = m_nFirstLine;
    m_nFirstLine = LineFromThumbY(m_nThumbY, Span(), Travel());
    return m_nFirstLine != oldLine;
}
