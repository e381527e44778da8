// CEditWnd: the skinned value box. It shows a text on a skin frame and, when its text area is clicked,
// opens the pop-up editor over that area; when the edit ends it corrects the value (the fixed delay is
// held to 400..1200 ms), shows it and posts WM_ACTION_EDITDONE to its parent. Kinds and their rules are in
// ../EditBoxRules.h.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/MouseEventCtrl.h"
#include "ui/toolkit/win32/PopupWnd.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

class CEditWnd : public CSkinnedChildWnd {
public:
    CEditWnd() = default;
    ~CEditWnd() override;

    // Creates the visible box of the kind at (x, y) of the parent, backDC being the parent's background
    // picture. FALSE, creating nothing, for an unknown kind or when the window cannot be made.
    BOOL Create(HWND parent, HDC backDC, int kind, int x, int y);
    // Puts the text into the editor (caret at the end), shows it unless the editor is open, and stores and
    // returns its numeric value (its leading number, 0 when none).
    int SetValueText(const std::wstring& text);
    // Draws the text in the box (the application box shows only the file name); only the text area is
    // redrawn, and only when the text changed.
    void ShowText(const std::wstring& text);
    // Destroys the editor and the window and frees the pictures; the box can be created again.
    void Release();

    CPopupWnd m_PopupEdit;
    int m_nValue = 0;
    CMouseEventCtrl m_MouseCtrl;
    CBitmapDC m_hBackDC;
    CBitmapDC m_hTextBackDC;
    RECT m_rcText{};  // left, top, right, bottom inside the box
    int m_nKind = 0;
    std::wstring m_szShown;
    BOOL m_bCreated = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnEditEnded();
    void CopyTextAreaToWindow();
};
