/*
 * Composes animation frames in memory on bottom-up 32-bit premultiplied pixel rows. Each routine
 * turns top-down rectangles into row pointers by counting rows from the bottom and clips them to
 * the target. Blending goes through BlendPremultiplied, whose per-channel arithmetic ScaleLanes
 * and ScalePixel do two channels at a time. With SSE2, BlendRow and BlendRowOver handle four
 * pixels per step and return the first column they left, and scalar loops finish the rest.
 * CScaledPictureCopy splits its work: Prepare computes column runs once per frame, and CopyRows
 * reads them for any rows.
 */
#include "ui/toolkit/ZoomFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Each of the two 8-bit channels held in the low bytes of 16-bit lanes, times factor / 255 (rounded).
inline uint32_t ScaleLanes(uint32_t lanes, uint32_t factor) {
    // Each channel sits in its own 16-bit lane (bits 0-7 and 16-23) and channel times factor is at
    // most 255 x 255, so neither product spills into the other lane; 0x80 per lane rounds. For
    // example 200 x 128 + 128 = 25728.
    uint32_t product = lanes * factor + 0x00800080u;
    // Divides by 255 as (p + (p >> 8)) >> 8: with p = 25728, p >> 8 = 100 and (25728 + 100) >> 8 =
    // 100, which is 200 x 128 / 255 = 100.39 rounded.
    return ((product + ((product >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t ScalePixel(uint32_t pixel, uint32_t factor) {
    // Bytes 0 and 2 in one call; bytes 1 and 3 are shifted down into the same lanes for the other
    // call, then shifted back and joined.
    return ScaleLanes(pixel & 0x00FF00FFu, factor) | (ScaleLanes((pixel >> 8) & 0x00FF00FFu, factor) << 8);
}

#if defined(__SSE2__)
// The 8-bit channels held in 16-bit lanes, times the factors in the same lanes / 255, rounded as
// ScaleLanes rounds: for p below 65536, (p + (p >> 8)) >> 8 equals (p * 257) >> 16.
inline __m128i ScaleLanes16(__m128i lanes, __m128i factors) {
    // mullo keeps the low 16 bits, which is enough because 255 x 255 + 128 = 65153 fits in an
    // unsigned lane.
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(lanes, factors), _mm_set1_epi16(0x80));
    // mulhi_epu16 by 257 yields (p x 257) >> 16, the same value as the scalar division.
    return _mm_mulhi_epu16(product, _mm_set1_epi16(257));
}

// Two pixels' channels in 16-bit lanes laid over two others: the source times alpha, the destination
// times what the scaled source leaves uncovered.
inline __m128i BlendLanes(__m128i source, __m128i destination, __m128i alpha) {
    const __m128i scaled = ScaleLanes16(source, alpha);
    // Shuffle 0xFF copies lane 3 of each four-lane half, which holds that pixel's scaled alpha,
    // into all four lanes of that pixel.
    const __m128i coverage = _mm_shufflehi_epi16(_mm_shufflelo_epi16(scaled, 0xFF), 0xFF);
    // 255 minus the scaled alpha is the share of the destination left showing, as in
    // BlendPremultiplied.
    const __m128i uncovered = _mm_sub_epi16(_mm_set1_epi16(255), coverage);
    return _mm_add_epi16(scaled, ScaleLanes16(destination, uncovered));
}

// BlendPremultiplied for four pixels at a time; returns the first pixel it left to the caller.
int BlendRow(uint32_t* destination, const uint32_t* under, const uint32_t* source, const int* column, int left,
             int right, uint32_t alpha) {
    const __m128i zero = _mm_setzero_si128();
    // Every lane holds the same constant alpha; the only caller passes a uint8_t, so it is at most
    // 255.
    const __m128i alphaLanes = _mm_set1_epi16(static_cast<short>(alpha));
    int x = left;
    // Only whole groups of four inside [left, right) are done here; the caller blends the
    // remaining columns one by one.
    for (; x + 4 <= right; x += 4) {
        // Picture pixels are gathered singly through the column map, since neighbouring target
        // columns may repeat or skip picture columns when zooming.
        const __m128i pixels =
            _mm_set_epi32(static_cast<int>(source[column[x + 3]]), static_cast<int>(source[column[x + 2]]),
                          static_cast<int>(source[column[x + 1]]), static_cast<int>(source[column[x]]));
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        // unpacklo widens the first two pixels' bytes into 16-bit lanes, and unpackhi the last
        // two.
        const __m128i low = BlendLanes(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(below, zero), alphaLanes);
        const __m128i high = BlendLanes(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(below, zero), alphaLanes);
        // packus narrows the lanes back to bytes with unsigned saturation.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(low, high));
    }
    return x;
}

// Four pixels of source (per-pixel alpha) at a time laid over under; returns the first pixel it left to the
// caller. Groups wholly transparent or wholly opaque (the gaps and the solid parts of most pictures) are
// copied.
int BlendRowOver(uint32_t* destination, const uint32_t* under, const uint32_t* source, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        const __m128i alpha = _mm_and_si128(pixels, alphaMask);
        // All four pixels zero means fully transparent, so the under pixels show unchanged; they
        // are copied only when destination and under are different buffers.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(pixels, zero)) == 0xFFFF) {
            if (destination != under) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x)));
            }
            continue;
        }
        // All four alphas are 255, so the source covers completely and is stored as is.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), pixels);
            continue;
        }
        const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + x));
        const __m128i lowSource = _mm_unpacklo_epi8(pixels, zero), highSource = _mm_unpackhi_epi8(pixels, zero);
        // 255 minus each pixel's own alpha, spread over its four lanes; the source is already
        // premultiplied, so it is added unscaled.
        const __m128i lowUncovered =
            _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(lowSource, 0xFF), 0xFF));
        const __m128i highUncovered =
            _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(highSource, 0xFF), 0xFF));
        const __m128i low = _mm_add_epi16(lowSource, ScaleLanes16(_mm_unpacklo_epi8(below, zero), lowUncovered));
        const __m128i high = _mm_add_epi16(highSource, ScaleLanes16(_mm_unpackhi_epi8(below, zero), highUncovered));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_packus_epi16(low, high));
    }
    return x;
}
#else
// Without SSE2 the row helpers write nothing and return their start, so the scalar loops handle
// every pixel.
int BlendRow(uint32_t*, const uint32_t*, const uint32_t*, const int*, int left, int, uint32_t) { return left; }
int BlendRowOver(uint32_t*, const uint32_t*, const uint32_t*, int) { return 0; }
#endif

}  // namespace

uint32_t BlendPremultiplied(uint32_t source, uint32_t destination, uint32_t alpha) {
    // An alpha of 255 or more keeps the source unchanged; otherwise every channel, alpha included,
    // is scaled.
    const uint32_t scaled = alpha >= 255 ? source : ScalePixel(source, alpha);
    // Zero uncovered means the scaled source is opaque, and the destination is skipped.
    const uint32_t uncovered = 255 - (scaled >> 24);
    // While each source channel is at most its alpha, no channel sum exceeds 255. For example
    // 0x80800000 over 0xFF0000FF leaves 127 uncovered, adds 0x7F00007F and gives 0xFF80007F.
    return scaled + (uncovered ? ScalePixel(destination, uncovered) : 0);
}

void ComposeZoomFrame(const PixelRows& target, const PixelRows& background, const PixelRows& picture,
                      const AnimationRect& rect, uint8_t alpha) {
    if (!target.bits || target.width <= 0 || target.height <= 0) return;
    // A background of another size is ignored, so rows outside the picture keep whatever the
    // target held.
    const bool hasBackground =
        background.bits && background.width == target.width && background.height == target.height;
    const bool drawsPicture =
        picture.bits && alpha != 0 && rect.width > 0 && rect.height > 0 && picture.width > 0 && picture.height > 0;
    // When nothing is drawn all four bounds are 0, so covers is false and every row only takes the
    // background.
    const int left = drawsPicture ? std::max(0, rect.x) : 0;
    const int right = drawsPicture ? std::min(target.width, rect.x + rect.width) : 0;
    const int top = drawsPicture ? std::max(0, rect.y) : 0;
    const int bottom = drawsPicture ? std::min(target.height, rect.y + rect.height) : 0;
    const bool covers = left < right && top < bottom;
    // Which picture column each target column samples, computed once per frame.
    std::vector<int> columns(covers ? static_cast<size_t>(right - left) : 0);
    for (int x = left; x < right && covers; ++x) {
        // Nearest sample, truncated: a 100-wide rectangle over a 50-wide picture maps offsets 0,
        // 1, 2, 3 to picture columns 0, 0, 1, 1. The 64-bit product keeps offset times width from
        // overflowing int.
        columns[static_cast<size_t>(x - left)] =
            static_cast<int>(static_cast<int64_t>(x - rect.x) * picture.width / rect.width);
    }
    // One pass per row: the background where the picture is not, the blend of both where it is.
    const size_t rowBytes = static_cast<size_t>(target.width) * 4;
    for (int y = 0; y < target.height; ++y) {
        // Top-down row y lives at index height - 1 - y in the bottom-up buffer.
        uint32_t* destination = target.bits + static_cast<size_t>(target.height - 1 - y) * target.width;
        const uint32_t* under =
            hasBackground ? background.bits + static_cast<size_t>(target.height - 1 - y) * target.width : destination;
        if (!covers || y < top || y >= bottom) {
            if (hasBackground) std::memcpy(destination, under, rowBytes);
            continue;
        }
        if (hasBackground) {
            // Only the columns left and right of the picture are copied; the blend below writes
            // the covered span.
            std::memcpy(destination, under, static_cast<size_t>(left) * 4);
            std::memcpy(destination + right, under + right, static_cast<size_t>(target.width - right) * 4);
        }
        // The picture row is sampled like the columns, then flipped to bottom-up.
        const int sourceRow = static_cast<int>(static_cast<int64_t>(y - rect.y) * picture.height / rect.height);
        const uint32_t* source = picture.bits + static_cast<size_t>(picture.height - 1 - sourceRow) * picture.width;
        // Shifted so column[x] takes the target column directly; only indices in [left, right) are
        // read.
        const int* column = columns.data() - left;
        for (int x = BlendRow(destination, under, source, column, left, right, alpha); x < right; ++x) {
            const uint32_t pixel = source[column[x]];
            // A fully opaque pixel at full alpha is copied; everything else goes through
            // BlendPremultiplied with the constant alpha.
            destination[x] =
                (alpha == 255 && (pixel >> 24) == 255) ? pixel : BlendPremultiplied(pixel, under[x], alpha);
        }
    }
}

void CScaledPictureCopy::Prepare(const PixelRows& target, const PixelRows& picture, const AnimationRect& rect) {
    m_target = target;
    m_picture = picture;
    m_rect = rect;
    // Reset first, so a call that draws nothing leaves Top() equal to Bottom() with no runs, and
    // CopyRows then writes nothing.
    m_runs.clear();
    m_nTop = m_nBottom = 0;
    if (!target.bits || !picture.bits || picture.width <= 0 || picture.height <= 0 || rect.width <= 0 ||
        rect.height <= 0) {
        return;
    }
    const int left = std::max(0, rect.x), right = std::min(target.width, rect.x + rect.width);
    const int top = std::max(0, rect.y), bottom = std::min(target.height, rect.y + rect.height);
    if (left >= right || top >= bottom) return;
    m_nTop = top;
    m_nBottom = bottom;
    for (int x = left; x < right; ++x) {
        const int column = static_cast<int>(static_cast<int64_t>(x - rect.x) * picture.width / rect.width);
        // A target column whose picture column follows the run's last one extends that run; a
        // repeated or skipped column starts a new run. At the picture's own size a row is one run.
        // At twice the size, columns 0, 0, 1, 1, 2 give runs at target columns 0, 1 and 3, the
        // last two covering picture columns 0-1 and 1-2.
        if (!m_runs.empty() && m_runs.back().source + m_runs.back().count == column) {
            ++m_runs.back().count;
        } else {
            m_runs.push_back(Run{x, column, 1});
        }
    }
}

void CScaledPictureCopy::CopyRows(int top, int bottom) const {
    // Clipped to the prepared rows, so rows outside them are skipped.
    top = std::max(top, m_nTop);
    bottom = std::min(bottom, m_nBottom);
    if (m_runs.empty()) return;
    // The first target column past the rectangle, which is the end of the last run.
    const int right = m_runs.back().target + m_runs.back().count;
    for (int y = top; y < bottom; ++y) {
        uint32_t* destination = m_target.bits + static_cast<size_t>(m_target.height - 1 - y) * m_target.width;
        const int sourceRow = static_cast<int>(static_cast<int64_t>(y - m_rect.y) * m_picture.height / m_rect.height);
        const uint32_t* source =
            m_picture.bits + static_cast<size_t>(m_picture.height - 1 - sourceRow) * m_picture.width;
        for (const Run& run : m_runs) {
            uint32_t* out = destination + run.target;
            const uint32_t* in = source + run.source;
#if defined(__SSE2__)
            // Four pixels at a time; the last group may run past the run into the next one's columns, which
            // that run writes next, but never past the rectangle's row or the picture's.
            const int rounded = (run.count + 3) & ~3;
            // For example a run of 5 rounds to 8, and all 8 pixels are copied only if 8 columns
            // exist both up to the rectangle's right edge and in the picture row; otherwise memcpy
            // copies exactly 5.
            if (run.target + rounded <= right && run.source + rounded <= m_picture.width) {
                for (int k = 0; k < run.count; k += 4) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
                }
                continue;
            }
#endif
            std::memcpy(out, in, static_cast<size_t>(run.count) * 4);
        }
    }
}

void BlendRectOver(const PixelRows& target, const PixelRows& under, int x, int y, int width, int height,
                   const PixelRows& source, int sourceX, int sourceY) {
    // Writes nothing unless under has the target's size.
    if (!target.bits || !under.bits || under.width != target.width || under.height != target.height) return;
    // Clip to the target.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, target.width), bottom = std::min(y + height, target.height);
    if (left >= right || top >= bottom) return;
    // The part of the clipped rectangle that has source pixels.
    const int sourceLeft = std::max(left, x + std::max(-sourceX, 0));
    const int sourceRight = std::min(right, x + (source.width - sourceX));
    for (int row = top; row < bottom; ++row) {
        uint32_t* destination = target.bits + static_cast<size_t>(target.height - 1 - row) * target.width;
        const uint32_t* below = under.bits + static_cast<size_t>(under.height - 1 - row) * under.width;
        const int sourceRow = sourceY + (row - y);
        const bool hasSource = source.bits && sourceRow >= 0 && sourceRow < source.height && sourceLeft < sourceRight;
        if (!hasSource) {
            // When under is the target itself the under pixels are already in place, so the copy
            // is skipped.
            if (destination != below) {
                std::memcpy(destination + left, below + left, static_cast<size_t>(right - left) * 4);
            }
            continue;
        }
        if (destination != below) {
            std::memcpy(destination + left, below + left, static_cast<size_t>(sourceLeft - left) * 4);
            std::memcpy(destination + sourceRight, below + sourceRight, static_cast<size_t>(right - sourceRight) * 4);
        }
        // The flipped source row, offset to the source column that matches target column
        // sourceLeft.
        const uint32_t* pixels = source.bits + static_cast<size_t>(source.height - 1 - sourceRow) * source.width +
                                 (sourceX + sourceLeft - x);
        uint32_t* out = destination + sourceLeft;
        const uint32_t* in = below + sourceLeft;
        const int count = sourceRight - sourceLeft;
        for (int k = BlendRowOver(out, in, pixels, count); k < count; ++k) {
            const uint32_t pixel = pixels[k];
            // Opaque pixels replace, zero pixels keep the under pixel, and the rest blend at full
            // constant alpha, matching the SIMD groups.
            out[k] = (pixel >> 24) == 255 ? pixel : pixel == 0 ? in[k] : BlendPremultiplied(pixel, in[k], 255);
        }
    }
}

void FillRectPixels(const PixelRows& target, int x, int y, int width, int height, uint32_t pixel, bool blend) {
    if (!target.bits) return;
    const int left = std::max(x, 0), top = std::max(y, 0);
    // Clipped to the target; a rectangle wholly outside gives no rows or columns and writes
    // nothing.
    const int right = std::min(x + width, target.width), bottom = std::min(y + height, target.height);
    for (int row = top; row < bottom; ++row) {
        uint32_t* line = target.bits + static_cast<size_t>(target.height - 1 - row) * target.width;
        for (int column = left; column < right; ++column) {
            // With blend the pixel is laid over the existing one at full constant alpha; otherwise
            // it replaces it.
            line[column] = blend ? BlendPremultiplied(pixel, line[column], 255) : pixel;
        }
    }
}
