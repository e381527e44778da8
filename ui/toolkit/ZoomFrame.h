// One frame of a picture that fades and zooms over a background, composed in memory: the frame is the
// background with the picture scaled into a rectangle (nearest sample) and blended with a constant alpha;
// and the same blend unscaled for a rectangle, as lists that scroll a strip of rendered rows over their
// background compose each step. Plain pixel code (32-bit premultiplied pixels, bottom-up rows as in GDI DIB sections,
// four pixels at a time with SSE2): under Wine the system's stretching blend of a full-window picture costs several
// frames' time, this a fraction of one. A second thread was tried and gave nothing there: the X server is busy on the
// other core with the previous frame.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/toolkit/animation/TapforgeAnimation.h"

struct PixelRows {
    uint32_t* bits = nullptr;  // bottom-up rows of width pixels
    int width = 0;
    int height = 0;
};

// A picture scaled into a rectangle of a target (nearest sample) and copied as it is, alpha and all, as a
// window's painting copies its picture: the frames of a window's own picture zooming about a point, where
// nothing lies under the picture. Prepare() takes a frame's target, picture and rectangle and works out
// which picture columns it samples (as runs of neighbouring columns, copied four pixels at a time; the
// memory is kept from frame to frame); CopyRows() then writes rows of the rectangle. At the picture's own
// size a row is one copy. Calls of CopyRows for disjoint rows may run at once on several threads.
class CScaledPictureCopy {
public:
    // The rectangle is in top-down coordinates and is clipped to the target.
    void Prepare(const PixelRows& target, const PixelRows& picture, const AnimationRect& rect);
    // The target rows the rectangle covers: [Top(), Bottom()), top-down; empty when nothing is drawn.
    int Top() const { return m_nTop; }
    int Bottom() const { return m_nBottom; }
    // Writes the target rows [top, bottom) of the rectangle (clipped to [Top(), Bottom())).
    void CopyRows(int top, int bottom) const;

private:
    struct Run {
        int target;  // first target column
        int source;  // the picture column it samples; the next ones sample the next columns
        int count;
    };
    PixelRows m_target, m_picture;
    AnimationRect m_rect{};
    int m_nTop = 0;
    int m_nBottom = 0;
    std::vector<Run> m_runs;
};

// target and background must have the same size; the rectangle is in top-down coordinates and is clipped
// to the target. Nothing is drawn over the background for alpha 0 or an empty rectangle.
void ComposeZoomFrame(const PixelRows& target, const PixelRows& background, const PixelRows& picture,
                      const AnimationRect& rect, uint8_t alpha);

// The width x height pixels of source from (sourceX, sourceY) laid over the pixels of under at (x, y) and
// written to target at (x, y), per-pixel alpha, as AlphaBlend with AC_SRC_ALPHA does. Coordinates are top
// down. under must have the target's size and may be the target itself. The rectangle is clipped to the
// target; target pixels whose source would lie outside source get the under pixels.
void BlendRectOver(const PixelRows& target, const PixelRows& under, int x, int y, int width, int height,
                   const PixelRows& source, int sourceX, int sourceY);

// The rectangle (top-down coordinates, clipped to the target) filled with one premultiplied pixel, or that
// pixel laid over what is there when blend.
void FillRectPixels(const PixelRows& target, int x, int y, int width, int height, uint32_t pixel, bool blend);

// A premultiplied pixel scaled by alpha / 255, then laid over another.
uint32_t BlendPremultiplied(uint32_t source, uint32_t destination, uint32_t alpha);
