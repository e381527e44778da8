/*
 * Creates skinned child control windows, loads their skin pictures and answers their WM_PAINT.
 * Skin pictures come from a settable module, otherwise the running program, and PictureToAlphaDC
 * scales one into a premultiplied-alpha bitmap held in a memory DC. A control's Create calls
 * CreateControlWindow, which stores the placement, creates the window through CreateChild and then
 * takes the window's DC. Painting copies the dirty rectangle from a back buffer, or only validates
 * when children are layered or there is no buffer.
 */
#include "ui/toolkit/win32/SkinnedChildWnd.h"

#include "core/log/Log.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/TransparentButton.h"  // g_bLayeredChild

namespace {

HMODULE g_hSkinModule = nullptr;

}  // namespace

// A null module means none was set, so the running program's own resources are used.
HMODULE SkinModule() { return g_hSkinModule ? g_hSkinModule : ::GetModuleHandleW(nullptr); }

void SetSkinModule(HMODULE module) { g_hSkinModule = module; }

std::unique_ptr<Gdiplus::Bitmap> LoadControlSkin(const wchar_t* name) {
    return LoadSkinImage(SkinModule(), name, g_tszSkinSet.c_str());
}

CBitmapDC PictureToAlphaDC(Gdiplus::Bitmap* picture, int width, int height) {
    CBitmapDC result;
    // No picture, or a zero or negative size, gives an empty DC instead of a zero-size bitmap.
    if (!picture || width <= 0 || height <= 0) return result;
    std::unique_ptr<Gdiplus::Bitmap> scaled = ScaleImage(picture, width, height);
    if (!scaled) return result;
    // Over transparent black the GDI bitmap carries premultiplied alpha, as AlphaBlend wants.
    HBITMAP bitmap = nullptr;
    if (scaled->GetHBITMAP(Gdiplus::Color(0, 0, 0, 0), &bitmap) != Gdiplus::Ok || !bitmap) return result;
    result.Attach(::CreateCompatibleDC(nullptr), bitmap, width, height);
    return result;
}

CSkinnedChildWnd::~CSkinnedChildWnd() { DestroyChild(); }

bool CSkinnedChildWnd::CreateChild(const wchar_t* className, HWND parent, DWORD style, int x, int y, int width,
                                   int height, DWORD exStyle) {
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &CWnd::BaseWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = className;
    if (!RegisterWindowClass(windowClass, className)) return false;
    // This overrides any WS_VISIBLE the caller passed, so the owner must show the window later.
    if (m_bCreateHidden) style &= ~WS_VISIBLE;
    HWND window = ::CreateWindowExW(exStyle, className, L"", WS_CHILD | style, x, y, width, height, parent, nullptr,
                                    instance, this);
    if (!window) {
        LogMessage(L"CreateWindowEx failed", className, false, ::GetLastError());
        return false;
    }
    return true;
}

bool CSkinnedChildWnd::CreateControlWindow(const wchar_t* className, HWND parent, DWORD style, int x, int y, int width,
                                           int height, const wchar_t* place) {
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    if (!CreateChild(className, parent, style, x, y, width, height)) return false;
    // The DC is taken only once the window exists; a failed GetDC is logged, but creation still
    // counts as success with m_hWndDC left empty.
    m_hWndDC = CWindowDC(m_hWnd);
    if (!m_hWndDC) LogMessage(L"GetDC failed", place, false);
    return true;
}

void CSkinnedChildWnd::DestroyChild() {
    if (m_hWnd) ::DestroyWindow(m_hWnd);
    // It is cleared even when already null, so a second call, such as the destructor's after an
    // explicit DestroyChild, does nothing.
    m_hWnd = nullptr;
}

void CSkinnedChildWnd::PaintOverlay(const CBitmapDC& buffer) {
    if (g_bLayeredChild || !buffer) {
        ::ValidateRect(m_hWnd, nullptr);
        return;
    }
    PaintFromBuffer(buffer);
}

void CSkinnedChildWnd::PaintFromBuffer(const CBitmapDC& buffer) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    // BeginPaint and EndPaint run even without a buffer so the update region is still validated; a
    // paint rectangle of (10,5)-(30,25) copies a 20x20 block from the same offset of the buffer.
    if (dc && buffer) {
        const RECT& r = paint.rcPaint;
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, buffer.Dc(), r.left, r.top, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &paint);
}
