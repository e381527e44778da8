// Move-only owners of the Windows handles the program releases: kernel handles, registry keys, SetupDi
// device-information lists, LocalAlloc memory, find handles, hooks, COM interface pointers and BSTRs, GDI
// objects and icons, DCs from GetDC (with the window they belong to), and memory DCs with the bitmap
// selected into them.
//
// Each destructor has all it needs to give its resource back, and giving it back leaves the thread's last
// error as it was, so a caller can read the error of a failed call after its owners have gone out of scope.
// Header only: platform/win32, service/, installer/, api/ and ui/ use it; the portable core never does.
#pragma once

#include <windows.h>

#include <oleauto.h>
#include <setupapi.h>

#include <string>
#include <utility>

namespace owners_detail {

// Runs a release call without changing the thread's last error.
template <typename Release>
void KeepingLastError(Release&& release) {
    const DWORD error = ::GetLastError();
    release();
    ::SetLastError(error);
}

}  // namespace owners_detail

// The owner of one handle described by Traits: Traits::Handle, Traits::Empty() (the value an empty owner
// holds), Traits::IsValid(handle) and Traits::Close(handle).
template <typename Traits>
class CUniqueHandle {
public:
    using Handle = typename Traits::Handle;

    CUniqueHandle() = default;
    explicit CUniqueHandle(Handle handle) : m_handle(handle) {}
    ~CUniqueHandle() { Reset(); }
    CUniqueHandle(CUniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return Traits::IsValid(m_handle); }
    // Gives the handle back (when there is one) and takes the new one.
    void Reset(Handle handle = Traits::Empty()) {
        Handle old = std::exchange(m_handle, handle);
        if (Traits::IsValid(old)) owners_detail::KeepingLastError([old] { Traits::Close(old); });
    }
    // Hands the handle over to the caller, who gives it back.
    Handle Release() { return std::exchange(m_handle, Traits::Empty()); }
    // For functions that return a handle through a pointer: the previous handle is given back first.
    Handle* Put() {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle = Traits::Empty();
};

// Kernel object handles. Some functions report failure with null (CreateEvent, OpenProcess), others with
// INVALID_HANDLE_VALUE (CreateFile): neither is closed.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) { ::CloseHandle(handle); }
};
using CKernelHandle = CUniqueHandle<KernelHandleTraits>;

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle key) { return key != nullptr; }
    static void Close(Handle key) { ::RegCloseKey(key); }
};
using CRegistryKey = CUniqueHandle<RegistryKeyTraits>;

// SetupDiGetClassDevs reports failure with INVALID_HANDLE_VALUE.
struct DeviceInfoListTraits {
    using Handle = HDEVINFO;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle list) { return list != nullptr && list != INVALID_HANDLE_VALUE; }
    static void Close(Handle list) { ::SetupDiDestroyDeviceInfoList(list); }
};
using CDeviceInfoList = CUniqueHandle<DeviceInfoListTraits>;

// Memory the system allocated with LocalAlloc for the caller (CommandLineToArgvW, ConvertStringSidToSid,
// FormatMessage), seen as a T*.
template <typename T>
struct LocalMemoryTraits {
    using Handle = T*;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle memory) { return memory != nullptr; }
    static void Close(Handle memory) { ::LocalFree(reinterpret_cast<HLOCAL>(memory)); }
};
template <typename T>
using CLocalMemory = CUniqueHandle<LocalMemoryTraits<T>>;

// FindFirstFileW reports failure with INVALID_HANDLE_VALUE.
struct FindHandleTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle find) { return find != nullptr && find != INVALID_HANDLE_VALUE; }
    static void Close(Handle find) { ::FindClose(find); }
};
using CFindHandle = CUniqueHandle<FindHandleTraits>;

// A hook from SetWindowsHookExW, taken off with UnhookWindowsHookEx.
struct HookTraits {
    using Handle = HHOOK;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle hook) { return hook != nullptr; }
    static void Close(Handle hook) { ::UnhookWindowsHookEx(hook); }
};
using CHookHandle = CUniqueHandle<HookTraits>;

// A GDI object (HBITMAP, HBRUSH, HFONT, HRGN, HPEN) deleted with DeleteObject.
template <typename GdiHandle>
struct GdiObjectTraits {
    using Handle = GdiHandle;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle object) { return object != nullptr; }
    static void Close(Handle object) { ::DeleteObject(object); }
};
template <typename GdiHandle>
using CGdiObject = CUniqueHandle<GdiObjectTraits<GdiHandle>>;
using CBitmapHandle = CGdiObject<HBITMAP>;
using CBrushHandle = CGdiObject<HBRUSH>;
using CFontHandle = CGdiObject<HFONT>;

struct IconTraits {
    using Handle = HICON;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle icon) { return icon != nullptr; }
    static void Close(Handle icon) { ::DestroyIcon(icon); }
};
using CIconHandle = CUniqueHandle<IconTraits>;

// One reference to a COM object, released when the owner ends.
template <typename Interface>
class CComPtr {
public:
    CComPtr() = default;
    explicit CComPtr(Interface* pointer) : m_pointer(pointer) {}  // takes over the caller's reference
    ~CComPtr() { Reset(); }
    CComPtr(CComPtr&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_pointer, nullptr));
        return *this;
    }
    CComPtr(const CComPtr&) = delete;
    CComPtr& operator=(const CComPtr&) = delete;

    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    void Reset(Interface* pointer = nullptr) {
        Interface* old = std::exchange(m_pointer, pointer);
        if (old) owners_detail::KeepingLastError([old] { old->Release(); });
    }
    // For functions that return an interface through a pointer: the previous reference is released first.
    Interface** Put() {
        Reset();
        return &m_pointer;
    }

private:
    Interface* m_pointer = nullptr;
};

// A BSTR made from a string, freed with SysFreeString; passed where a call takes a BSTR.
class CBstr {
public:
    explicit CBstr(const std::wstring& value)
        : m_value(::SysAllocStringLen(value.data(), static_cast<UINT>(value.size()))) {}
    ~CBstr() { ::SysFreeString(m_value); }
    CBstr(const CBstr&) = delete;
    CBstr& operator=(const CBstr&) = delete;
    operator BSTR() const { return m_value; }

private:
    BSTR m_value;
};

// A DC from GetDC, given back with ReleaseDC to the window it came from. The window null is the screen.
class CWindowDC {
public:
    CWindowDC() = default;
    explicit CWindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    // Takes a DC that GetDCEx or GetWindowDC returned for window (null: failed, nothing to give back).
    CWindowDC(HWND window, HDC dc) : m_window(window), m_dc(dc) {}
    ~CWindowDC() { Reset(); }
    CWindowDC(CWindowDC&& other) noexcept
        : m_window(std::exchange(other.m_window, nullptr)), m_dc(std::exchange(other.m_dc, nullptr)) {}
    CWindowDC& operator=(CWindowDC&& other) noexcept {
        if (this != &other) {
            Reset();
            m_window = std::exchange(other.m_window, nullptr);
            m_dc = std::exchange(other.m_dc, nullptr);
        }
        return *this;
    }
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;

    HDC Get() const { return m_dc; }
    HWND Window() const { return m_window; }
    explicit operator bool() const { return m_dc != nullptr; }
    void Reset() {
        HDC dc = std::exchange(m_dc, nullptr);
        HWND window = std::exchange(m_window, nullptr);
        if (dc) owners_detail::KeepingLastError([window, dc] { ::ReleaseDC(window, dc); });
    }

private:
    HWND m_window = nullptr;
    HDC m_dc = nullptr;
};

// The DC of the whole screen.
class CScreenDC : public CWindowDC {
public:
    CScreenDC() : CWindowDC(nullptr) {}
};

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
    bool Attach(HDC dc, HBITMAP bitmap, int width, int height, void* bits = nullptr) {
        Reset();
        HGDIOBJ previous = dc && bitmap ? ::SelectObject(dc, bitmap) : nullptr;
        if (!previous || previous == HGDI_ERROR) {
            owners_detail::KeepingLastError([dc, bitmap] {
                if (dc) ::DeleteDC(dc);
                if (bitmap) ::DeleteObject(bitmap);
            });
            return false;
        }
        m_dc = dc;
        m_bitmap = bitmap;
        m_previous = previous;
        m_bits = bits;
        m_width = width;
        m_height = height;
        return true;
    }
    void Reset() {
        HDC dc = std::exchange(m_dc, nullptr);
        HBITMAP bitmap = std::exchange(m_bitmap, nullptr);
        HGDIOBJ previous = std::exchange(m_previous, nullptr);
        m_bits = nullptr;
        m_width = m_height = 0;
        owners_detail::KeepingLastError([dc, bitmap, previous] {
            if (dc) {
                ::SelectObject(dc, previous);
                ::DeleteDC(dc);
            }
            if (bitmap) ::DeleteObject(bitmap);
        });
    }

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    void* Bits() const { return m_bits; }  // DIB sections only: bottom-up rows of width x 4 bytes
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    void MoveFrom(CBitmapDC& other) noexcept {
        m_dc = std::exchange(other.m_dc, nullptr);
        m_bitmap = std::exchange(other.m_bitmap, nullptr);
        m_previous = std::exchange(other.m_previous, nullptr);
        m_bits = std::exchange(other.m_bits, nullptr);
        m_width = std::exchange(other.m_width, 0);
        m_height = std::exchange(other.m_height, 0);
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    void* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
