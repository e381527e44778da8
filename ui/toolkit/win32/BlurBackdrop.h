// The blurred backdrop behind the editor's overlays (message box, apply progress, profile window): the
// one place that copies what the screen shows in the main window and blurs it. Two process-wide pictures,
// replaced (never accumulated) on every capture, in place while the window keeps its size (their DCs stay
// the same): the snapshot, the window as it was, and the backdrop, the snapshot shrunk to a fraction of its
// size (area mean), box-blurred and enlarged back (bilinear), with the black veil blended over it when one
// is given. Both are opaque 32-bit DIB sections of the window's size. The pixel work is
// ../PictureResample.h on the pictures' memory. UI thread only.
#pragma once

#include <windows.h>

#include "platform/win32/Win32Owners.h"

#include <cstdint>
#include <vector>

inline constexpr float kBackdropRate = 0.3f;    // the blurred copy's size as a fraction of the window's
inline constexpr int kBackdropBlurPasses = 10;  // passes of CBitmapEx::BoxBlur, as BlurBitmap makes them
inline constexpr BYTE kBackdropVeilAlpha = 200;

// Captures what the screen shows in the window's rectangle into the snapshot (where child windows are
// layered, the screen is read with the layered windows; otherwise the window's own picture, which holds its
// children, is copied: the same pixels, read far faster), then makes the backdrop from it at rate (0.3
// everywhere in the program); veilDC, when given, is the "BLACK_MASK" picture (premultiplied, stretched
// over the window when of another size), blended over the backdrop at kBackdropVeilAlpha.
// FALSE, logged, when the capture or the blur fails; the backdrop is then the snapshot, or black without it.
BOOL ShowBlurBackdrop(HWND window, float rate, HDC veilDC);
// Replaces the snapshot only, with what the screen shows in the window's rectangle.
BOOL CaptureBackdropSnapshot(HWND window);
// Where window's rectangle lies in the last snapshot: true, with the offset of its top-left corner, when the
// snapshot holds all of it. A window over the captured one (the message box over the dialog) takes what lies
// under it from there rather than reading the screen again.
bool BackdropSnapshotOffset(HWND window, POINT& offset);

// The pictures of the last capture (null before the first) and their size.
HDC BackdropSnapshotDC();
HDC BackdropDC();
SIZE BackdropSize();
// Lets both pictures go (the main window does this when it is torn down).
void ReleaseBlurBackdrop();

// The blur of a picture as the backdrop does it: source (width x height) shrunk to rate (each side
// truncated, at least 1 pixel) by area mean, box-blurred in passes and enlarged back bilinearly into target
// at (0, 0), opaque. Works on the pixels directly where source and target are 32-bit DIB sections (through
// copies otherwise). FALSE when a picture cannot be made.
BOOL BlurPictureInto(HDC source, int width, int height, float rate, int passes, HDC target);

// A source of blurred pictures for the apply progress: fills target (width x height) with the backdrop of
// window made without the veil; false when it cannot.
bool CaptureBlurredWindow(HWND window, HDC target, int width, int height);

// The same blur split for a worker thread, the slow parts (the shrink, the passes, the stretch back) in plain
// memory: TakeBlurSource (UI thread) copies a 32-bit DIB section's pixels, RunBlurJob (any thread: no system
// object) makes the blurred picture at full size, PutBlurResult (UI thread) copies it into a DIB section of
// the same size. The stretches are an area average down and a bilinear filter up.
struct BlurJob {
    int width = 0;
    int height = 0;
    float rate = kBackdropRate;
    int passes = kBackdropBlurPasses;
    std::vector<uint32_t> pixels;  // top row first; the source, then the result
};
bool TakeBlurSource(const CBitmapDC& source, BlurJob* job);
bool RunBlurJob(BlurJob& job);
bool PutBlurResult(const BlurJob& job, const CBitmapDC& target);
