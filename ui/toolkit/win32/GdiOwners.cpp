/*
 * Implements CBitmapDC's ownership of a memory DC and the bitmap selected into it. Attach either
 * takes both or gives both back, Reset undoes the selection before deleting, and MoveFrom hands
 * all six fields to another owner and empties the source.
 */
#include "ui/toolkit/win32/GdiOwners.h"

#include "core/log/Log.h"

bool CBitmapDC::Attach(HDC dc, HBITMAP bitmap, int width, int height, void* bits) {
    // Reset comes first, so an owner that is reused gives back its earlier DC and bitmap before it
    // takes new ones.
    Reset();
    if (!dc || !bitmap) {
        if (dc) ::DeleteDC(dc);
        if (bitmap) ::DeleteObject(bitmap);
        return false;
    }
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    if (!previous || previous == HGDI_ERROR) {
        LogMessage(L"SelectObject failed", L"CBitmapDC::Attach", false);
        ::DeleteDC(dc);
        ::DeleteObject(bitmap);
        return false;
    }
    m_dc = dc;
    m_bitmap = bitmap;
    // The DC's original bitmap is kept so that Reset can select it back, which frees the owned
    // bitmap from the DC before that bitmap is deleted.
    m_previous = previous;
    m_bits = bits;
    m_width = width;
    m_height = height;
    return true;
}

void CBitmapDC::Reset() {
    if (m_dc) {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
    }
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_previous = nullptr;
    m_bits = nullptr;
    m_width = m_height = 0;
}

void CBitmapDC::MoveFrom(CBitmapDC& other) noexcept {
    m_dc = std::exchange(other.m_dc, nullptr);
    m_bitmap = std::exchange(other.m_bitmap, nullptr);
    m_previous = std::exchange(other.m_previous, nullptr);
    m_bits = std::exchange(other.m_bits, nullptr);
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
}
