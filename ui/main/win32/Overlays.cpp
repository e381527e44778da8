// The recording mask, the drag picture and what the overlays share.
#include "ui/main/win32/Overlays.h"

#include "core/log/Log.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ToolkitMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/WindowPictures.h"

namespace {

constexpr wchar_t kMaskClass[] = L"Tapforge Mask";
constexpr wchar_t kMoveClass[] = L"Tapforge Move";

}  // namespace

// Recording mask

BOOL CMaskWnd::Create(HWND parent, int x, int y, int width, int height, float rate) {
    // A second Create keeps the first window, size and rate, and still reports success.
    if (m_bCreated) return TRUE;
    if (!CreateChild(kMaskClass, parent, WS_CLIPSIBLINGS, x, y, width, height, g_bLayeredChild ? WS_EX_LAYERED : 0)) {
        return FALSE;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_fRate = rate;
    m_bCreated = TRUE;
    return TRUE;
}

void CMaskWnd::Show() {
    if (!m_bCreated) return;
    constexpr const wchar_t* kPlace = L"CMaskWnd::Show";
    // The skin picture is loaded at the first Show and reused by later ones; a failed load is only
    // logged, and the mask is shown anyway.
    if (!m_picture.Dc() &&
        !LoadSkinImageToDC(SkinModule(), L"BLACK_MASK_WHEN_RECORDING", g_tszSkinSet.c_str(), m_fRate, m_picture)) {
        LogMessage(L"no picture BLACK_MASK_WHEN_RECORDING", kPlace, false);
    }
    if (!m_buffer) CreateMemoryDC(m_nWidth, m_nHeight, m_buffer, TRUE);
    // The screen is copied only while the mask is still hidden, so the copy holds what lies under
    // it rather than the mask itself; a Show while already visible takes no new copy.
    if (!g_bLayeredChild && !::IsWindowVisible(m_hWnd) && CreateMemoryDC(m_nWidth, m_nHeight, m_snapshot, TRUE)) {
        CaptureScreenBehind(m_snapshot.Dc(), m_hWnd);
        MakeDibOpaque(m_snapshot);
    }
    // Stopping first lets a repeated Show restart the fade from its first frame instead of running
    // two timers.
    m_timer.Stop();
    DrawFrame(m_fade.Start());
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    m_timer.Start(m_hWnd);
}

void CMaskWnd::Hide() {
    if (!m_bCreated) return;
    m_timer.Stop();
    ::ShowWindow(m_hWnd, SW_HIDE);
    m_snapshot.Reset();
}

void CMaskWnd::DrawFrame(int alpha) {
    // With no frame buffer nothing is drawn, and a negative alpha leaves the last shown opacity
    // unchanged.
    if (!m_buffer || alpha < 0) return;
    m_nShownAlpha = alpha;
    // Layered, the picture is pushed whole and faded by the constant alpha; plain, it is blended at the
    // fade's alpha over the screen under the mask.
    if (g_bLayeredChild) {
        ClearDibPixels(m_buffer);
        BlendPicture(m_buffer.Dc(), 0, 0, m_nWidth, m_nHeight, m_picture.Dc(), 0, 0, m_picture.Width(),
                     m_picture.Height());
        // Here the fade's alpha becomes the window's constant opacity, so the buffer itself always
        // holds the picture at full strength.
        PresentOverlayFrame(m_hWnd, m_buffer, static_cast<BYTE>(alpha), L"CMaskWnd");
        return;
    }
    ComposeOverUnder(m_buffer, m_snapshot, m_picture.Dc(), m_picture.Width(), m_picture.Height(),
                     static_cast<BYTE>(alpha));
    PresentOverlayFrame(m_hWnd, m_buffer, 255, L"CMaskWnd");
}

LRESULT CMaskWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: PaintOverlay(m_buffer); return 0;
        case WM_TIMER:
            if (m_timer.IsTick(wParam)) {
                const COverlayFade::Tick tick = m_fade.Next();
                DrawFrame(tick.alpha);
                // At full opacity the screen copy is no longer blended, so it is released; later
                // paints reuse the last frame in m_buffer.
                if (tick.finished) {
                    m_timer.Stop();
                    m_snapshot.Reset();
                }
            }
            return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Drag picture

CMoveWnd::~CMoveWnd() {
    // The popup is a top-level window, so it is destroyed here if it still exists.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

BOOL CMoveWnd::Create(HWND owner, int width, int height) {
    if (m_bCreated) return TRUE;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &CWnd::BaseWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kMoveClass;
    if (!RegisterWindowClass(windowClass, kMoveClass)) return FALSE;
    // The popup is created at (0, 0) with the final size; Show moves it without resizing, and its
    // owner keeps it above the dragging window.
    HWND window = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kMoveClass, L"", WS_POPUP, 0, 0, width, height,
                                    owner, nullptr, instance, this);
    if (!window) {
        LogMessage(L"CreateWindowEx failed", kMoveClass, false, ::GetLastError());
        return FALSE;
    }
    m_nWidth = width;
    m_nHeight = height;
    m_bCreated = TRUE;
    return TRUE;
}

void CMoveWnd::Show(HWND served, HDC picture, int screenX, int screenY) {
    if (!m_bCreated) return;
    m_hServed = served;
    ::SetWindowPos(m_hWnd, HWND_TOP, screenX, screenY, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    // The picture is pushed before the window is shown, so it never appears with stale or empty
    // content.
    Draw(picture);
    ::ShowWindow(m_hWnd, SW_SHOWNA);
}

void CMoveWnd::Hide() {
    if (m_bCreated) ::ShowWindow(m_hWnd, SW_HIDE);
}

void CMoveWnd::Draw(HDC picture) {
    // Only successful pushes are counted, so Redraws tells how many frames actually reached the
    // screen.
    if (PresentLayered(m_hWnd, picture, m_nWidth, m_nHeight, static_cast<BYTE>(kDragPictureAlpha), L"CMoveWnd")) {
        ++m_nRedraws;
    }
}

LRESULT CMoveWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTION_DRAGIMAGE:
            // Pictures from any window other than the one being served, or with a null DC, are
            // ignored.
            if (reinterpret_cast<HWND>(wParam) == m_hServed && lParam) Draw(reinterpret_cast<HDC>(lParam));
            return 0;
        case WM_KILLFOCUS: Hide(); return 0;
        case WM_ERASEBKGND: return 1;
        // The content comes only from the layered push in Draw, so painting just validates the
        // window to stop repeated WM_PAINT.
        case WM_PAINT: ::ValidateRect(m_hWnd, nullptr); return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
