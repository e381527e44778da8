/*
 * The skinned value box: a child window that paints from a box-sized picture built once in Create
 * (the parent's background under the box, with the skin frame drawn over it) and from a saved copy
 * of the bare text area. ShowText uses that copy to wipe the old text and draw new text without
 * touching the frame. A single hit area over the text opens the pop-up editor. When that editor
 * reports it is hidden, OnEditEnded corrects the value, redraws it and notifies the parent. Create
 * must come before the other calls, ShowText does nothing before it, and Release undoes it so
 * Create can run again.
 */
#include "ui/toolkit/win32/EditWnd.h"

#include <windowsx.h>

#include "core/log/Log.h"
#include "text/WideText.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/EditBoxRules.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

constexpr wchar_t kEditBoxClass[] = L"Tapforge Value Box";
constexpr COLORREF kEditorText = RGB(177, 169, 165);
constexpr COLORREF kEditorBack = RGB(61, 0, 1);

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

void PutCaretAtEnd(HWND edit) {
    const LPARAM end = ::GetWindowTextLengthW(edit);
    ::SendMessageW(edit, EM_SETSEL, end, end);
}

}  // namespace

CEditWnd::~CEditWnd() { Release(); }

BOOL CEditWnd::Create(HWND parent, HDC backDC, int kind, int x, int y) {
    constexpr const wchar_t* kPlace = L"CEditWnd::Create";
    const EditBoxKind* look = EditBoxKindOf(kind);
    // A second Create on a live box is refused; Release has to run first.
    if (!look || m_bCreated) return FALSE;
    m_nKind = kind;
    if (!CreateControlWindow(kEditBoxClass, parent, WS_VISIBLE | WS_CLIPSIBLINGS, x, y, ScaleLayout(look->width),
                             ScaleLayout(look->height), kPlace)) {
        return FALSE;
    }
    // Every drawing step below checks this picture, so a failed allocation leaves the box undrawn
    // instead of failing Create.
    CreateMemoryDC(m_nWidth, m_nHeight, m_hBackDC, FALSE);
    // The parent's background is copied from the box's own position (x, y), so the frame's edges
    // blend into it.
    if (m_hBackDC && backDC) ::BitBlt(m_hBackDC.Dc(), 0, 0, m_nWidth, m_nHeight, backDC, x, y, SRCCOPY);
    m_rcText.left = ScaleLayout(look->textX);
    m_rcText.top = ScaleLayout(look->textY);
    m_rcText.right = m_rcText.left + ScaleLayout(look->textWidth);
    m_rcText.bottom = m_rcText.top + ScaleLayout(look->textHeight);
    CreateMemoryDC(RectWidth(m_rcText), RectHeight(m_rcText), m_hTextBackDC, FALSE);

    if (m_hBackDC) {
        // A missing frame leaves the parent's background showing.
        if (std::unique_ptr<Gdiplus::Bitmap> frame = LoadControlSkin(look->frame)) {
            Gdiplus::Graphics graphics(m_hBackDC.Dc());
            graphics.DrawImage(frame.get(), 0, 0, ScaledExtent(static_cast<int>(frame->GetWidth()), g_fDpiRateX),
                               ScaledExtent(static_cast<int>(frame->GetHeight()), g_fDpiRateX));
        }
        // This copy is taken after the frame is drawn and before any text. It is what ShowText
        // restores to erase the previous text.
        if (m_hTextBackDC) {
            ::BitBlt(m_hTextBackDC.Dc(), 0, 0, RectWidth(m_rcText), RectHeight(m_rcText), m_hBackDC.Dc(), m_rcText.left,
                     m_rcText.top, SRCCOPY);
        }
        // Shows the finished picture at once instead of waiting for WM_PAINT.
        if (m_hWndDC.Get()) ::BitBlt(m_hWndDC.Get(), 0, 0, m_nWidth, m_nHeight, m_hBackDC.Dc(), 0, 0, SRCCOPY);
    }
    // Empty means the text area holds no text yet, so the first ShowText draws without erasing.
    m_szShown.clear();

    const HitAreaF area{static_cast<float>(m_rcText.left), static_cast<float>(m_rcText.top),
                        static_cast<float>(RectWidth(m_rcText)), static_cast<float>(RectHeight(m_rcText))};
    m_MouseCtrl.m_hWnd = m_hWnd;
    m_MouseCtrl.m_nWidth = m_nWidth;
    m_MouseCtrl.m_nHeight = m_nHeight;
    // The mouse tracking knows only one area: the text rectangle, in box coordinates.
    m_MouseCtrl.SetAreas(&area, 1);

    // Numeric kinds get a centred editor that accepts digits only.
    const DWORD editStyle = look->digitsCentred ? (ES_NUMBER | ES_CENTER) : 0;
    // A failed editor is only logged; the box is still created and marked live.
    if (!m_PopupEdit.Create(m_hWnd, m_rcText.left, m_rcText.top, RectWidth(m_rcText), RectHeight(m_rcText),
                            editStyle)) {
        LogMessage(L"the pop-up editor was not created", kPlace, false);
    }
    m_PopupEdit.SetFont(ScaleLayout(look->editorFontHeight), kEditorText, FALSE, kEditorBack);
    m_bCreated = TRUE;
    return TRUE;
}

int CEditWnd::SetValueText(const std::wstring& text) {
    const std::wstring value = CutToTextBuffer(text);
    m_PopupEdit.SetText(value);
    PutCaretAtEnd(m_PopupEdit.GetEditHwnd());
    // While the editor is open it sits over the text area, so the box's own text is redrawn later,
    // when the edit ends through OnEditEnded.
    if (!m_PopupEdit.IsShown()) ShowText(value);
    // For example, "250 ms" stores and returns 250, and text with no leading digits gives 0.
    m_nValue = LeadingNumber(value);
    return m_nValue;
}

void CEditWnd::ShowText(const std::wstring& text) {
    if (!m_bCreated) return;
    const std::wstring shown = ShownTextForKind(m_nKind, text);
    // The same text skips the drawing but still copies the area to the window, so a repeated call
    // also refreshes the screen.
    if (shown != m_szShown && m_hBackDC) {
        // Restoring the saved bare area erases the old text; without this step the new glyphs
        // would be drawn over the old ones.
        if (!m_szShown.empty() && m_hTextBackDC) {
            ::BitBlt(m_hBackDC.Dc(), m_rcText.left, m_rcText.top, RectWidth(m_rcText), RectHeight(m_rcText),
                     m_hTextBackDC.Dc(), 0, 0, SRCCOPY);
        }
        const EditBoxKind* look = EditBoxKindOf(m_nKind);
        Gdiplus::Graphics graphics(m_hBackDC.Dc());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetTextContrast(0);
        DrawStyledText(graphics, shown.c_str(),
                       Gdiplus::Rect(m_rcText.left, m_rcText.top, RectWidth(m_rcText), RectHeight(m_rcText)),
                       look->textAlign, look->textStyle);
        m_szShown = shown;
    }
    CopyTextAreaToWindow();
}

void CEditWnd::CopyTextAreaToWindow() {
    if (!m_hWndDC.Get() || !m_hBackDC) return;
    ::BitBlt(m_hWndDC.Get(), m_rcText.left, m_rcText.top, RectWidth(m_rcText), RectHeight(m_rcText), m_hBackDC.Dc(),
             m_rcText.left, m_rcText.top, SRCCOPY);
}

void CEditWnd::OnEditEnded() {
    std::wstring text = CutToTextBuffer(m_PopupEdit.GetText());
    // The fixed delay is held to its range and written back: typing 1500 leaves 1200 in the
    // editor, the box and m_nValue alike.
    if (m_nKind == kEditKindFixedDelay) {
        const int value = ClampFixedDelay(LeadingNumber(text));
        text = text::Format(L"%d", value);
        m_PopupEdit.SetText(text);
        PutCaretAtEnd(m_PopupEdit.GetEditHwnd());
        m_nValue = value;
    }
    // Draws the final value, then posts the notice so the parent handles it after this message
    // returns; wParam tells the parent which box finished.
    ShowText(text);
    ::PostMessageW(::GetParent(m_hWnd), WM_ACTION_EDITDONE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CEditWnd::Release() {
    // A second call, such as the destructor's after an explicit Release, does nothing.
    if (!m_bCreated) return;
    m_PopupEdit.Release();
    m_hTextBackDC.Reset();
    m_hBackDC.Reset();
    m_hWndDC.Reset();
    // Hover, press and leave-tracking state is cleared so a re-created box starts with no stale
    // mouse state.
    m_MouseCtrl.SetAreas(nullptr, 0);
    m_MouseCtrl.m_nHoverIndex = -1;
    m_MouseCtrl.m_nPressIndex = -1;
    m_MouseCtrl.m_bTracking = FALSE;
    m_szShown.clear();
    m_bCreated = FALSE;
    DestroyChild();
}

LRESULT CEditWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Every repaint copies the whole box picture.
        case WM_PAINT: PaintFromBuffer(m_hBackDC); return 0;
        case WM_MOUSEMOVE:
            // Asks for WM_MOUSELEAVE so the hover index is cleared when the pointer leaves.
            m_MouseCtrl.RequestLeaveTracking();
            m_MouseCtrl.m_nHoverIndex = m_MouseCtrl.HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
            // The editor opens only when the button handler returns 0 and the editor is not
            // already open and visible.
            if (m_MouseCtrl.OnButtonDown(lParam) == 0 &&
                !(m_PopupEdit.IsShown() && ::IsWindowVisible(m_PopupEdit.GetSafeHwnd()))) {
                m_PopupEdit.Show(TRUE);
            }
            return 0;
        case WM_LBUTTONUP: m_MouseCtrl.m_nPressIndex = -1; return 0;
        case WM_MOUSELEAVE: m_MouseCtrl.OnMouseLeave(); return 0;
        default:
            // Only the hide notice from this box's own editor ends the edit; the same message from
            // another window falls through to the base procedure.
            if (message == WM_ACTION_EDITHIDE && reinterpret_cast<HWND>(wParam) == m_PopupEdit.GetSafeHwnd()) {
                OnEditEnded();
                return 0;
            }
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
