/*
 * The pop-up text editor and its coloured edit box. Create registers the pop-up class, makes a
 * hidden tool window owned by the given window, and adds an edit control that fills it; CColorEdit
 * subclasses that control. While it is subclassed, the parent's WM_CTLCOLOR* answers use its
 * colours, and losing the focus hides the pop-up and posts WM_ACTION_EDITHIDE to it. The pop-up's
 * WindowProc passes that on to m_hOwner with its own window, and copies every edit change into its
 * own window text. It also handles WM_ACTION_EDITKEY, which PostEditKeyToFocusedEdit posts for
 * Enter and Esc. Show must follow Create, because it records the text that Esc restores.
 */
#include "ui/toolkit/win32/PopupWnd.h"

#include <commctrl.h>

#include <vector>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"

namespace {

constexpr wchar_t kPopupClass[] = L"Tapforge Popup Editor";
constexpr UINT_PTR kColorEditSubclassId = 1;

bool RegisterPopupClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    // The system I-beam cursor (null instance) is used, since the edit box covers the whole client
    // area of the pop-up.
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_IBEAM));
    windowClass.lpszClassName = kPopupClass;
    return RegisterWindowClass(windowClass, L"CPopupWnd::Create");
}

// GetWindowTextLengthW can report more characters than GetWindowTextW then copies, so the string
// is cut to the number actually copied. An empty text or an error gives an empty string.
std::wstring WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int copied = ::GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), copied > 0 ? copied : 0);
}

// Selecting 0 to -1 selects the whole text. EM_SCROLLCARET then scrolls a long ES_AUTOHSCROLL text
// so the caret is in view.
void SelectAllAndScroll(HWND edit) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace

// CColorEdit

CColorEdit::~CColorEdit() {
    // The subclass is removed only while the window still exists; WM_NCDESTROY clears m_hWnd, so a
    // destroyed control is never touched here.
    if (m_hWnd) ::RemoveWindowSubclass(m_hWnd, &CColorEdit::SubclassProc, kColorEditSubclassId);
}

// The this pointer is stored as the subclass reference data, so the object must stay at the same
// address while the control lives (copying is deleted). On failure m_hWnd keeps its old value.
bool CColorEdit::Attach(HWND edit) {
    if (!edit || !::SetWindowSubclass(edit, &CColorEdit::SubclassProc, kColorEditSubclassId,
                                      reinterpret_cast<DWORD_PTR>(this))) {
        LogMessage(L"SetWindowSubclass failed", L"CColorEdit::Attach", false);
        return false;
    }
    m_hWnd = edit;
    // Applies the colours held so far, which creates the first brush and repaints; colours set
    // before Attach therefore take effect too.
    SetColours(m_crText, m_crBack);
    return true;
}

void CColorEdit::SetColours(COLORREF crText, COLORREF crBack) {
    m_crText = crText;
    m_crBack = crBack;
    // A fresh brush is made on each call, so the brush that OnCtlColor returns always matches
    // m_crBack.
    m_brBack.Reset(::CreateSolidBrush(crBack));
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The text background is set to the same colour as the returned brush, so the cells behind the
// characters match the rest of the box.
HBRUSH CColorEdit::OnCtlColor(HDC dc) const {
    ::SetTextColor(dc, m_crText);
    ::SetBkColor(dc, m_crBack);
    return m_brBack.Get();
}

LRESULT CALLBACK CColorEdit::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data) {
    return CallGuarded(L"CColorEdit::SubclassProc", LRESULT{0}, [&]() -> LRESULT {
        // data is the this pointer given in Attach.
        auto* self = reinterpret_cast<CColorEdit*>(data);
        switch (message) {
            // The message is posted, not sent, so the pop-up handles it after the focus change has
            // finished. wParam carries the edit box, which CPopupWnd::WindowProc checks before
            // reporting to its owner.
            case WM_KILLFOCUS: {
                // Losing the focus ends the edit, whatever took it.
                HWND popup = ::GetParent(window);
                ::ShowWindow(popup, SW_HIDE);
                ::PostMessageW(popup, WM_ACTION_EDITHIDE, reinterpret_cast<WPARAM>(window), 0);
                break;
            }
            // WM_NCDESTROY is the last message a window gets; removing the subclass and clearing
            // m_hWnd here keeps the destructor and GetSafeHwnd from using the dead handle.
            case WM_NCDESTROY:
                ::RemoveWindowSubclass(window, &CColorEdit::SubclassProc, id);
                if (self) self->m_hWnd = nullptr;
                break;
            default: break;
        }
        // Every message, including the two handled above, goes on to the default chain.
        return ::DefSubclassProc(window, message, wParam, lParam);
    });
}

// CPopupWnd

CPopupWnd::~CPopupWnd() { Release(); }

// A second call while the pop-up exists returns TRUE and leaves the owner and offsets unchanged.
// this is passed as the creation parameter for CWnd::BaseWindowProc.
BOOL CPopupWnd::Create(HWND owner, int xOffset, int yOffset, int width, int height, DWORD editStyle) {
    constexpr const wchar_t* kPlace = L"CPopupWnd::Create";
    if (m_hWnd) return TRUE;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!RegisterPopupClass(instance, &CWnd::BaseWindowProc)) return FALSE;
    m_hOwner = owner;
    m_nXOffset = xOffset;
    m_nYOffset = yOffset;
    // A child window given as owner makes its top-level window the system owner; m_hOwner keeps the child,
    // which is where the end of the edit is reported and from which the pop-up is placed.
    HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP, 0, 0, width, height, owner, nullptr,
                                    instance, this);
    if (!window) {
        LogMessage(L"CreateWindowEx of the pop-up failed", kPlace, false);
        return FALSE;
    }
    // The control ID lets WindowProc recognise EN_CHANGE from this box. A bare WS_POPUP has no
    // border, so a box of width x height fills the client area. WS_VISIBLE makes the box appear
    // whenever the pop-up does.
    HWND edit = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | editStyle, 0, 0, width,
                                  height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPopupEditControlId)),
                                  instance, nullptr);
    // If Attach fails after the edit box was made, destroying the pop-up also destroys its child.
    if (!edit || !m_edit.Attach(edit)) {
        LogMessage(L"CreateWindowEx of the edit box failed", kPlace, false);
        ::DestroyWindow(window);
        return FALSE;
    }
    return TRUE;
}

// height goes to CreateFontW unchanged: a negative value asks for a character height and a
// positive one for a cell height. If the font cannot be made, the box keeps its old font but still
// takes the new colours.
void CPopupWnd::SetFont(int height, COLORREF crText, BOOL bBold, COLORREF crBack) {
    CFontHandle font(::CreateFontW(height, 0, 0, 0, bBold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                   DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    if (!font) {
        LogMessage(L"CreateFont failed", L"CPopupWnd::SetFont", false);
    } else if (HWND edit = m_edit.GetSafeHwnd()) {
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
    }
    // The previous font is deleted only now that the edit box no longer uses it.
    if (font) m_font = std::move(font);
    m_edit.SetColours(crText, crBack);
}

void CPopupWnd::Show(BOOL bShow) {
    if (!m_hWnd) return;
    HWND edit = m_edit.GetSafeHwnd();
    if (!bShow) {
        m_bShown = FALSE;
        ::ShowWindow(m_hWnd, SW_HIDE);
        return;
    }
    // GetWindowRect gives screen coordinates, which is what the top-level pop-up is placed in. For
    // example, an owner at (100, 200) with offset (10, 30) puts the pop-up at (110, 230).
    RECT ownerRect{};
    ::GetWindowRect(m_hOwner, &ownerRect);
    // The text is recorded before the box is shown and focused, so Esc returns to exactly what the
    // edit started with.
    m_szTextWhenShown = WindowText(edit);
    m_bShown = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, ownerRect.left + m_nXOffset, ownerRect.top + m_nYOffset, 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW);
    // SWP_NOSIZE keeps the size given to Create. The text is selected before the focus arrives, so
    // typing replaces it.
    SelectAllAndScroll(edit);
    ::SetFocus(edit);
}

// Returns an empty string when no edit box is attached.
std::wstring CPopupWnd::GetText() const {
    return m_edit.GetSafeHwnd() ? WindowText(m_edit.GetSafeHwnd()) : std::wstring();
}

void CPopupWnd::SetText(const std::wstring& text) {
    if (HWND edit = m_edit.GetSafeHwnd()) ::SetWindowTextW(edit, text.c_str());
}

// After the first call m_hWnd is null, so later calls only clear the flag and the font. Destroying
// the pop-up destroys the edit box first, and its WM_NCDESTROY clears m_edit's handle.
void CPopupWnd::Release() {
    m_bShown = FALSE;
    if (m_hWnd) ::DestroyWindow(m_hWnd);  // the edit box goes with it
    m_hWnd = nullptr;
    // The font is dropped only after the edit box that used it is gone.
    m_font.Reset();
}

// Only WM_ACTION_EDITKEY sent from the pop-up's root owner is accepted, and that is the dialog
// PostEditKeyToFocusedEdit passes in wParam. Key 0 (Esc) puts back the text recorded by Show
// before hiding. Either key then hides the pop-up, and the edit box loses the focus. Its
// WM_KILLFOCUS then posts WM_ACTION_EDITHIDE, so Enter and Esc both end with the owner notified.
void CPopupWnd::OnEditKey(HWND sender, LPARAM key) {
    HWND rootOwner = ::GetAncestor(m_hWnd, GA_ROOTOWNER);
    if (sender != rootOwner) return;
    HWND edit = m_edit.GetSafeHwnd();
    if (key == 0) {
        ::SetWindowTextW(edit, m_szTextWhenShown.c_str());
        SelectAllAndScroll(edit);
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Hiding the active pop-up normally moves the focus away, which ends the edit; make sure it does.
    if (::GetFocus() == edit) ::SetFocus(rootOwner);
}

LRESULT CPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // Each change to the box is copied into the pop-up's own window text. The owner, which
            // gets the pop-up's window in WM_ACTION_EDITHIDE, can therefore read the edited text
            // from that window.
            if (LOWORD(wParam) == kPopupEditControlId && HIWORD(wParam) == EN_CHANGE) {
                ::SetWindowTextW(m_hWnd, WindowText(m_edit.GetSafeHwnd()).c_str());
                return 0;
            }
            break;
        // Edit controls ask with WM_CTLCOLORSTATIC when they are read-only or disabled, so both
        // messages get the same colours.
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (reinterpret_cast<HWND>(lParam) == m_edit.GetSafeHwnd()) {
                return reinterpret_cast<LRESULT>(m_edit.OnCtlColor(reinterpret_cast<HDC>(wParam)));
            }
            break;
        default:
            // Only the report from this pop-up's own edit box is taken. It clears m_bShown and
            // passes the end of the edit on to m_hOwner, with the pop-up's window in wParam.
            if (message == WM_ACTION_EDITHIDE && reinterpret_cast<HWND>(wParam) == m_edit.GetSafeHwnd()) {
                m_bShown = FALSE;
                ::PostMessageW(m_hOwner, WM_ACTION_EDITHIDE, reinterpret_cast<WPARAM>(m_hWnd), 0);
                return 0;
            }
            if (message == WM_ACTION_EDITKEY) {
                OnEditKey(reinterpret_cast<HWND>(wParam), lParam);
                return 0;
            }
            break;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// GetClassNameW truncates a longer class name to 15 characters, which can never equal "Edit"; the
// comparison ignores case. For the pop-up's box the parent is CPopupWnd, and true is returned only
// when the post succeeds.
bool PostEditKeyToFocusedEdit(HWND dialog, bool bEnter) {
    HWND focus = ::GetFocus();
    if (!focus) return false;
    wchar_t className[16] = {};
    ::GetClassNameW(focus, className, 16);
    if (::lstrcmpiW(className, L"Edit") != 0) return false;
    HWND parent = ::GetParent(focus);
    if (!parent) return false;
    return ::PostMessageW(parent, WM_ACTION_EDITKEY, reinterpret_cast<WPARAM>(dialog), bEnter ? 1 : 0) != FALSE;
}
