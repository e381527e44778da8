// Move-only owners of the GDI resources the drawing code makes: a GDI object (bitmap, brush, font,
// region), an object selected into a DC for a scope, and a memory DC together with the bitmap selected into
// it. Each destructor has all it needs to give its resource back. (The GDI+ session is CGdiplusSession in
// ui/toolkit/win32/SkinImages.h.)
#pragma once

#include <windows.h>

#include <utility>

// A GDI object handle (HBITMAP, HBRUSH, HFONT, HRGN, HPEN) deleted with DeleteObject.
template <typename Handle>
class CGdiObject {
public:
    CGdiObject() = default;
    explicit CGdiObject(Handle handle) : m_handle(handle) {}
    ~CGdiObject() { Reset(); }
    CGdiObject(CGdiObject&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    CGdiObject& operator=(CGdiObject&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void Reset(Handle handle = nullptr) {
        if (m_handle) ::DeleteObject(m_handle);
        m_handle = handle;
    }
    Handle Release() { return std::exchange(m_handle, nullptr); }

private:
    Handle m_handle = nullptr;
};

using CBitmapHandle = CGdiObject<HBITMAP>;
using CBrushHandle = CGdiObject<HBRUSH>;
using CFontHandle = CGdiObject<HFONT>;

// Selects an object into a DC for the life of the scope and selects the previous one back.
class CSelectedObject {
public:
    CSelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~CSelectedObject() {
        if (m_previous && m_previous != HGDI_ERROR) ::SelectObject(m_dc, m_previous);
    }
    CSelectedObject(const CSelectedObject&) = delete;
    CSelectedObject& operator=(const CSelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A memory DC with the bitmap selected into it; both belong to this object. Deleting it selects the DC's
// first bitmap back, deletes the DC and then the bitmap, so neither leaks (a DC does not free the bitmap
// selected into it by itself).
class CBitmapDC {
public:
    CBitmapDC() = default;
    ~CBitmapDC() { Reset(); }
    CBitmapDC(CBitmapDC&& other) noexcept { MoveFrom(other); }
    CBitmapDC& operator=(CBitmapDC&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // Takes a memory DC and a bitmap that is not selected anywhere, and selects the bitmap into the DC.
    // bits is the pixel memory of a DIB section (null for other bitmaps). False, with both given back to
    // the system, when either is missing or the selection fails.
    bool Attach(HDC dc, HBITMAP bitmap, int width, int height, void* bits = nullptr);
    void Reset();

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    void* Bits() const { return m_bits; }  // DIB sections only: bottom-up rows of width x 4 bytes
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    void MoveFrom(CBitmapDC& other) noexcept;

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
