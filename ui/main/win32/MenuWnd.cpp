// The key-type menu.
#include <windowsx.h>

#include "core/log/Log.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/Overlays.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

constexpr wchar_t kMenuClass[] = L"Tapforge Menu";
// Every item's text uses this style in DrawStyledText.
constexpr int kMenuTextStyle = 50;

// Item 2, and any index other than 0 or 1, gets the website text.
const std::wstring& ItemText(int item) {
    switch (item) {
        case 0: return g_tszMacroText;
        case 1: return g_tszAppText;
        default: return g_tszWebText;
    }
}

}  // namespace

// A second call does nothing and returns TRUE. A missing SUB_MENU picture is only logged, so the
// menu is created anyway and Compose draws the text alone. m_buffer exists only when the window is
// not layered, because only that path blends the frame over a copy of what lies behind it. m_fRate
// is fixed at creation.
BOOL CMenuWnd::Create(HWND parent, int width, int height) {
    if (m_bCreated) return TRUE;
    if (!CreateChild(kMenuClass, parent, WS_CLIPSIBLINGS, 0, 0, width, height, g_bLayeredChild ? WS_EX_LAYERED : 0)) {
        return FALSE;
    }
    m_hParent = parent;
    m_nWidth = width;
    m_nHeight = height;
    m_fRate = g_fDpiRateX;
    if (!LoadSkinImageToDC(SkinModule(), L"SUB_MENU", g_tszSkinSet.c_str(), m_fRate, m_menuPicture)) {
        LogMessage(L"no picture SUB_MENU", L"CMenuWnd::Create", false);
    }
    CreateMemoryDC(width, height, m_picture, TRUE);
    if (!g_bLayeredChild) CreateMemoryDC(width, height, m_buffer, TRUE);
    m_bCreated = TRUE;
    return TRUE;
}

// An out-of-range item gives 0, which is fully transparent black.
OverlayColour CMenuWnd::ItemColour(int item) const {
    return item >= 0 && item < kMenuItemCount ? m_colours[item].Shown() : 0;
}

// Each item's target comes from the highlight (m_nType) and the hover. The timer starts only when
// some transition is still running and the timer is not already going.
void CMenuWnd::SetTargets(bool animate) {
    const uint32_t now = ::GetTickCount();
    bool running = false;
    for (int item = 0; item < kMenuItemCount; ++item) {
        m_colours[item].SetTarget(MenuItemTarget(item, m_nType, m_nHover), animate, now);
        running = running || m_colours[item].Running();
    }
    if (running && !m_timer.Running()) m_timer.Start(m_hWnd);
}

// The type is clamped to 0..2, so 5 becomes 2 and -1 becomes 0. The window is moved while still
// hidden, without redraw, so the capture below sees the dialog and not the menu. The first frame
// is presented before the window is shown. Focus and capture make keys and clicks outside the menu
// arrive here.
void CMenuWnd::Show(int x, int y, int key, int type) {
    if (!m_bCreated || !m_hWnd) return;
    m_nX = x;
    m_nY = y;
    m_nKey = key;
    m_nType = type < 0 ? 0 : (type >= kMenuItemCount ? kMenuItemCount - 1 : type);
    m_nHover = -1;
    SetTargets(false);
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, m_nWidth, m_nHeight, SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!g_bLayeredChild && CreateMemoryDC(m_nWidth, m_nHeight, m_under, TRUE)) {
        // Hidden still: the copy is what the dialog shows there.
        CaptureScreenBehind(m_under.Dc(), m_hWnd);
        MakeDibOpaque(m_under);
    }
    Compose();
    PresentFrame(m_picture.Dc());
    m_bShown = true;
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetFocus(m_hWnd);
    ::SetCapture(m_hWnd);
}

// m_bShown is cleared first. Hiding and releasing capture can bring WM_KILLFOCUS or
// WM_CAPTURECHANGED back into Hide, and the early return makes those calls do nothing. The colours
// are reset without animation, so the next Show starts settled.
void CMenuWnd::Hide() {
    if (!m_bShown) return;
    m_bShown = false;
    m_timer.Stop();
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_nHover = -1;
    SetTargets(false);
    m_under.Reset();
}

// The frame is cleared, the SUB_MENU picture is alpha-blended over it stretched to the window, and
// then GDI+ draws the three item texts on the same pixels, each in its current shown colour.
void CMenuWnd::Compose() {
    if (!m_picture) return;
    ClearDibPixels(m_picture);
    if (HDC menu = m_menuPicture.Dc()) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(m_picture.Dc(), 0, 0, m_nWidth, m_nHeight, menu, 0, 0, m_menuPicture.Width(),
                     m_menuPicture.Height(), blend);
    }
    std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(m_picture);
    // If the pixels cannot be wrapped, the frame keeps only the background picture.
    if (!pixels) return;
    Gdiplus::Graphics graphics(pixels.get());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
    // Alignment 3: left and middle. Arabic (0x401) runs right to left, where the near side is the right one,
    // so the same code lines it up on the right.
    const int align = 3;
    for (int item = 0; item < kMenuItemCount; ++item) {
        const OverlayRect r = MenuItemTextRect(item);
        DrawStyledText(graphics, ItemText(item).c_str(), Gdiplus::Rect(r.x, r.y, r.width, r.height), align,
                       kMenuTextStyle, nullptr, m_colours[item].Shown());
    }
}

// A layered window gets the frame directly. Otherwise the frame is blended over m_under into
// m_buffer, which WM_PAINT also paints.
void CMenuWnd::PresentFrame(HDC frame) {
    if (!frame) return;
    if (g_bLayeredChild) {
        PresentLayered(m_hWnd, frame, m_nWidth, m_nHeight, 255, L"CMenuWnd");
        return;
    }
    if (!m_buffer) return;
    ComposeOverUnder(m_buffer, m_under, frame, m_nWidth, m_nHeight, 255);
    PresentOverlayFrame(m_hWnd, m_buffer, 255, L"CMenuWnd");
}

void CMenuWnd::Redraw() {
    if (!m_bCreated) return;
    Compose();
    PresentFrame(m_picture.Dc());
    if (m_bShown) ::ShowWindow(m_hWnd, SW_SHOWNA);
}

// Because of the capture, moves outside the window arrive too, and they count as no item. Example:
// with item 0 highlighted, moving from item 0 to item 1 animates, because hover 1 differs from
// m_nType.
void CMenuWnd::OnMouseMove(int x, int y) {
    const bool inside = x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
    const int hover = inside ? MenuItemAt(x, y) : -1;
    if (hover == m_nHover) return;
    const int before = m_nHover;
    m_nHover = hover;
    // Only a hover on an item other than the highlighted one changes a colour.
    if ((before >= 0 && before != m_nType) || (hover >= 0 && hover != m_nType)) SetTargets(true);
}

// Any click closes the menu first. Only a click on an item also posts a choice.
void CMenuWnd::OnLeftButtonDown(int x, int y) {
    const bool inside = x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
    const int item = inside ? MenuItemAt(x, y) : -1;
    Hide();
    if (item >= 0) Choose(item);
}

// Example: key 4 and item 2 post an lParam of 42.
void CMenuWnd::Choose(int item) {
    ::PostMessageW(m_hParent, WM_ACTION_MENUCHANGE, reinterpret_cast<WPARAM>(m_hWnd),
                   static_cast<LPARAM>(MenuChoiceParam(m_nKey, item)));
}

// Up and Down move the highlight (m_nType) without choosing. Enter chooses whatever the highlight
// is then.
void CMenuWnd::OnKeyDown(WPARAM key, LPARAM lParam) {
    const MenuKeyResult result = MenuKey(static_cast<unsigned int>(key), m_nType);
    switch (result.action) {
        case MenuKeyAction::Choose:
            Hide();
            Choose(result.highlighted);
            break;
        case MenuKeyAction::Close: Hide(); break;
        case MenuKeyAction::Moved:
            m_nType = result.highlighted;
            SetTargets(true);
            break;
        case MenuKeyAction::Unchanged: break;
        // The key goes to the owner with its original lParam.
        case MenuKeyAction::PassOn: ::PostMessageW(m_hParent, WM_KEYDOWN, key, lParam); break;
    }
}

void CMenuWnd::OnColourTimer() {
    const uint32_t now = ::GetTickCount();
    bool changed = false;
    bool running = false;
    for (CMenuItemColour& colour : m_colours) {
        // Tick comes before the || so that no colour's tick is skipped once an earlier one has
        // changed.
        changed = colour.Tick(now) || changed;
        running = running || colour.Running();
    }
    // The timer stops once no item is still moving. The menu is redrawn only when a shown colour
    // changed while it is visible.
    if (!running) m_timer.Stop();
    if (changed && m_bShown) {
        Compose();
        PresentFrame(m_picture.Dc());
    }
}

LRESULT CMenuWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Returning 1 skips the background erase, because the whole frame is drawn by
        // PaintOverlay.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: PaintOverlay(m_buffer); return 0;
        case WM_MOUSEMOVE:
            if (m_bShown) OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            if (m_bShown) OnLeftButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_KEYDOWN:
            if (m_bShown) {
                OnKeyDown(wParam, lParam);
                return 0;
            }
            // A hidden menu leaves key handling to CWnd.
            break;
        // Asking for all keys keeps the dialog from taking Enter, Esc and the arrows away from the
        // menu.
        case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
        // Losing the keyboard closes the menu.
        case WM_KILLFOCUS: Hide(); return 0;
        case WM_CAPTURECHANGED:
            // The capture taken by another window (a system menu, another program): the menu closes.
            if (m_bShown && reinterpret_cast<HWND>(lParam) != m_hWnd) Hide();
            return 0;
        case WM_TIMER:
            if (m_timer.IsTick(wParam)) OnColourTimer();
            return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
