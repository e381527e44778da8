// The pop-up text editor: a small tool window holding one coloured edit box, opened over a text being
// edited (a profile name, a delay, a path, an address) and hidden when the edit ends. The edit ends when
// the box loses the focus (the typed text is kept), or on Enter or Esc, which the main dialog's keyboard
// handling sends as WM_ACTION_EDITKEY (Esc first restores the text the box had when it opened). Either
// way the owner receives WM_ACTION_EDITHIDE with the pop-up's window in wParam and reads its text.
//
// Created once with its owner, hidden, and shown again for every edit.
#pragma once

#include <windows.h>

#include <string>

#include "ui/toolkit/ToolkitMessages.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/Wnd.h"

inline constexpr int kPopupEditControlId = 32870;

// The edit box of the pop-up: draws in its own text and background colours, and ends the edit when it
// loses the focus (hides the pop-up, posts WM_ACTION_EDITHIDE to it with the edit box's window).
class CColorEdit {
public:
    CColorEdit() = default;
    virtual ~CColorEdit();
    CColorEdit(const CColorEdit&) = delete;
    CColorEdit& operator=(const CColorEdit&) = delete;

    // Takes over an existing edit control (subclassing it).
    bool Attach(HWND edit);
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The answer to the parent's WM_CTLCOLOREDIT / WM_CTLCOLORSTATIC for this box.
    HBRUSH OnCtlColor(HDC dc) const;
    // Sets the text and background colours (the background brush follows).
    void SetColours(COLORREF crText, COLORREF crBack);

    COLORREF m_crText = RGB(0, 0, 0);
    COLORREF m_crBack = RGB(255, 255, 255);
    CBrushHandle m_brBack;

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    HWND m_hWnd = nullptr;
};

class CPopupWnd : public CWnd {
public:
    CPopupWnd() = default;
    ~CPopupWnd() override;

    // Creates the hidden pop-up, width x height, placed at (xOffset, yOffset) from the owner window's
    // top-left corner when shown, with an edit box filling it; editStyle (ES_NUMBER, ES_CENTER, ...) is
    // added to the edit box's own styles unchanged.
    BOOL Create(HWND owner, int xOffset, int yOffset, int width, int height, DWORD editStyle);
    // The edit box's font ("Segoe UI" of that height, ClearType, bold when asked) and its text colour;
    // the background colour is the box's own, given as a separate argument.
    void SetFont(int height, COLORREF crText, BOOL bBold, COLORREF crBack);
    // Changes the offset from the owner's top-left corner used by the next Show (a list row's pop-up
    // follows the row it edits).
    void SetOffset(int xOffset, int yOffset) {
        m_nXOffset = xOffset;
        m_nYOffset = yOffset;
    }
    // Shows the pop-up at the owner's position plus its offset, remembers the text for Esc, selects the
    // whole text and gives the edit box the focus; Show(FALSE) hides it.
    void Show(BOOL bShow);
    // True from Show(TRUE) until the edit ends or the pop-up is hidden.
    BOOL IsShown() const { return m_bShown; }

    HWND GetEditHwnd() const { return m_edit.GetSafeHwnd(); }
    std::wstring GetText() const;
    void SetText(const std::wstring& text);
    // Destroys the windows and the font (the owner's tear-down).
    void Release();

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnEditKey(HWND sender, LPARAM key);

    HWND m_hOwner = nullptr;
    int m_nXOffset = 0;
    int m_nYOffset = 0;
    std::wstring m_szTextWhenShown;
    CFontHandle m_font;
    CColorEdit m_edit;
    BOOL m_bShown = FALSE;
};

// The main dialog's Esc / Enter rule for edit boxes: when the window with the keyboard focus is an edit box
// (class "Edit"), posts WM_ACTION_EDITKEY (wParam dialog, lParam 0 Esc or 1 Enter) to its parent and
// returns true; otherwise returns false and posts nothing.
bool PostEditKeyToFocusedEdit(HWND dialog, bool bEnter);
