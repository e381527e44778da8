/*
 * Shows and hides the main dialog's message box over the shared blurred backdrop. Attach must run
 * first: it records the dialog and loads the pictures that Open hands to the box and that
 * ShowBlurBackdrop uses as the veil. Open and HidePromptMessage make the dialog layered only while
 * they draw, and drop the style before returning. One box is kept in m_message at a time, from
 * Open until CloseMessage or the destructor.
 */
#include "ui/main/win32/PromptMessage.h"

#include "core/log/Log.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/BlurBackdrop.h"

namespace {

// Layered for a moment: what the window draws meanwhile is composed off screen and shown at once.
void SetLayered(HWND window, bool layered) {
    if (!window) return;
    const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    const LONG_PTR wanted = layered ? (style | WS_EX_LAYERED) : (style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    // The style is written only when the bit changes, so a repeated call with the same value does
    // nothing.
    if (wanted != style) ::SetWindowLongPtrW(window, GWL_EXSTYLE, wanted);
}

SIZE ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    return SIZE{client.right - client.left, client.bottom - client.top};
}

}  // namespace

CPromptHost::~CPromptHost() { m_message.Close(); }

void CPromptHost::Attach(HWND dialog) {
    m_hDialog = dialog;
    const float rate = g_fDpiRateX;
    const wchar_t* set = g_tszSkinSet.c_str();
    struct Picture {
        CBitmapDC& dc;
        const wchar_t* name;
    };
    Picture pictures[] = {{m_veil, L"BLACK_MASK"},      {m_box, L"MSGBOX_BG"},        {m_buttons[0], L"BTN_NORMAL"},
                          {m_buttons[1], L"BTN_HOVER"}, {m_buttons[2], L"BTN_CLICK"}, {m_buttons[3], L"BTN_DISABLE"}};
    // Each picture loads on its own, so a failed one is logged and the rest still load.
    for (Picture& picture : pictures) {
        if (!LoadSkinImageToDC(SkinModule(), picture.name, set, rate, picture.dc)) {
            LogMessage(std::wstring(L"no picture ") + picture.name, L"CPromptHost::Attach", false);
        }
    }
}

BOOL CPromptHost::ShowBlurBackdrop(float rate, BOOL veil) {
    // Without the veil a null DC is passed, so the backdrop is blurred but not darkened.
    return ::ShowBlurBackdrop(m_hDialog, rate, veil ? m_veil.Dc() : nullptr);
}

BOOL CPromptHost::ShowPromptMessage(HWND owner, int number) { return Open(owner, number, nullptr); }

BOOL CPromptHost::ShowTellMessage(HWND owner, const std::wstring& text) { return Open(owner, -1, &text); }

BOOL CPromptHost::Open(HWND owner, int number, const std::wstring* text) {
    // A second request is refused before anything on screen changes.
    if (m_message.IsCreated()) {
        LogMessage(L"a message box is open already", L"ShowPromptMessage", false);
        return FALSE;
    }
    const SIZE size = ClientSize(m_hDialog);
    const HDC buttons[4] = {m_buttons[0].Dc(), m_buttons[1].Dc(), m_buttons[2].Dc(), m_buttons[3].Dc()};
    // Alpha 255 keeps the dialog fully opaque while it is layered and the box is created and
    // painted.
    SetLayered(m_hDialog, true);
    ::SetLayeredWindowAttributes(m_hDialog, 0, 255, LWA_ALPHA);
    const BOOL shown = text ? m_message.ShowText(m_hDialog, owner, BackdropDC(), m_box.Dc(), buttons, *text, 0, 0,
                                                 size.cx, size.cy, g_fDpiRateX)
                            : m_message.Show(m_hDialog, owner, BackdropDC(), m_box.Dc(), buttons, number, 0, 0, size.cx,
                                             size.cy, g_fDpiRateX);
    // The style is dropped on both outcomes, before the failure return.
    SetLayered(m_hDialog, false);
    if (!shown) {
        LogMessage(L"no message box", L"ShowPromptMessage", false);
        return FALSE;
    }
    ::RedrawWindow(m_message.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A plain box has just painted its frame; a layered one shows it only when it is pushed again.
    if (g_bLayeredChild) m_message.Present();
    return TRUE;
}

void CPromptHost::HidePromptMessage() {
    HWND box = m_message.GetSafeHwnd();
    if (!box) return;
    SetLayered(m_hDialog, true);
    ::SetWindowPos(box, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE size = BackdropSize();
    // Without a snapshot DC, the dialog is only redrawn once it has left the layered mode.
    if (HDC snapshot = BackdropSnapshotDC()) {
        SIZE windowSize = size;
        POINT source{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, 0};
        ::UpdateLayeredWindow(m_hDialog, nullptr, nullptr, &windowSize, snapshot, &source, 0, &blend, ULW_ALPHA);
    }
    SetLayered(m_hDialog, false);
    ::RedrawWindow(m_hDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CPromptHost::CloseMessage() { m_message.Close(); }
