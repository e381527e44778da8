// CProfileWnd: the profile management window. A child of the main dialog covering it, opened by the
// dialog's down arrow and closed by its own up arrow, in which the user adds, imports, exports, renames,
// reorders and deletes profiles and chooses the profile the main window shows. It edits a private item
// list; nothing reaches the disk until it closes except import (a copy of the chosen file in the profile
// folder) and export. On close it posts WM_ACTION_CLOSEPROFILEMANAGEMENT (wParam the window, lParam 1 when
// anything changed) to the dialog, which commits the list (CommitProfileItems) or discards it.
//
// Seven row buttons show the items from m_nViewBegin on; each has an export and a delete icon (none on the
// applied row), a rename box opened by double-click, and can be dragged to a new place (a drag picture
// follows the cursor, a drop line shows the gap, the list scrolls by itself near its ends). The arithmetic
// is ../ProfileWndRules.h; the opening, closing and row-deletion animations are ProfileWndAnimations.h.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile/ProfileCommit.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/main/win32/Overlays.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/ScrollWnd.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

class IProfileFileDialogs;

// The drop line: "MOVE_LINE" (455 x 2 design units) shown at the gap a dragged row would be dropped in.
class CLineWnd : public CSkinnedChildWnd {
public:
    CLineWnd() = default;
    ~CLineWnd() override;
    BOOL Create(HWND parent, int width, int height, float rate);
    // Shows the line with its top-left corner at (x, y) of the parent, above the rows.
    void ShowAt(int x, int y);
    void Hide();
    bool IsShown() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CBitmapDC m_picture;
};

class CProfileWnd : public CSkinnedChildWnd {
public:
    static constexpr UINT_PTR kAutoScrollTimer = 1;
    static constexpr UINT kAutoScrollMs = 150;

    CProfileWnd();
    ~CProfileWnd() override;

    // Creates the hidden window over the whole dialog (width x height, the dialog's client size);
    // dialogBackground is the dialog's picture, the first backdrop. store gives the profile folder.
    BOOL Create(HWND dialog, HDC dialogBackground, int width, int height, const CProfileStore* store);
    void Release();
    // The item list for an opening: the profiles' items, the selected position, the applied position; clears
    // the modified flag and the record of imports.
    void SetItems(std::vector<PROFILE_MANAGEMENT_ITEM> items, int selected);
    // The file dialogs import and export ask (the program's own unless set).
    void SetFileDialogs(IProfileFileDialogs* dialogs) { m_pDialogs = dialogs; }
    // The application an exported, not yet committed, added profile launches.
    void SetDefaultApplication(std::wstring path) { m_defaultApplication = std::move(path); }

    // Lays the rows out again from the list (after every change).
    void Relayout();
    // Composes the background from backdrop (the window's size): the backdrop, the panel and the title;
    // the controls take it as the picture under them.
    void RedrawOverBackdrop(HDC backdrop);
    // The window as it would show now, over its background (the window's size): the opening fades it in.
    void DrawWindowTo(HDC target);

    // The items imported in this window whose rows were deleted again (their files go on close).
    const std::vector<PROFILE_MANAGEMENT_ITEM>& RemovedImports() const { return m_removedImports; }

    // The state the dialog and the animations use.
    std::vector<PROFILE_MANAGEMENT_ITEM> m_vtProfileItemList;
    int m_nSelected = 0;
    int m_nKeySelectIndex = -1;
    int m_nViewBegin = 0;
    int m_nMoveIndex = -1;
    int m_nLine = -1;
    BOOL m_bModified = FALSE;
    std::wstring m_tszIniDir;

    CTransparentButton m_btnTab[profile_wnd::kRows];
    CTransparentButton m_btnUpArrow, m_btnAdd, m_btnImport;
    CScrollWnd m_ScrollBar;
    CLineWnd m_LineWnd;
    CMoveWnd m_MoveWnd;
    CPromptHost m_Prompt;
    // The dialog's down arrow, shown again when the window has closed.
    CTransparentButton* m_pDialogDownArrow = nullptr;
    // The window's size in pixels and the row geometry at the DPI rate.
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int RowPitch() const { return m_nRowPitch; }
    HDC BackgroundDC() const { return m_back.Dc(); }
    // The dialog's picture given at Create (what the dialog shows where the window is not).
    HDC DialogBackgroundDC() const { return m_hDialogBackground; }
    // The capture taken when a delete icon was pressed (the deletion animation shows it).
    HDC DeletionCaptureDC() const { return m_deleteCapture.Dc(); }
    // What a delete icon's click takes before its question shows: the question's blurred backdrop and, from
    // the same snapshot of the dialog, that capture of the window as the screen shows it now.
    void CaptureForDeletion();
    // The deletion animation's hook: removes the item about to be deleted and lays the rows out again.
    void RemoveKeySelectedItem();
    // Whether a row's rename box is open.
    bool IsRenaming() const;
    // Closes the window as its up arrow does (the dialog then commits a changed list). True when the window
    // is closing now or was already; false while it cannot close: its own question or a rename box is open,
    // or an animation plays.
    bool RequestClose();
    // The auto-scroll state of a drag (0 none, 1 up, 2 down).
    int AutoScrollState() const { return static_cast<int>(m_autoScroll); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateRow(int row);
    void SetRowItem(int row, int item);
    void OnBnClickedTab(int row, int region);
    void OnBnClickedAdd();
    void OnBnClickedImport();
    void OnBnClickedUpArrow();
    void SelectItem(int item);
    void ExportItem(int item);
    void AskDelete();
    void ActionCloseMessage(int answer);
    void ActionEditHide(HWND row, const wchar_t* text);
    void ActionButtonDragStart(HWND row, LPARAM grab);
    void ActionButtonDrop();
    void ActionDragLineChange(int code);
    void SetAutoScroll(profile_wnd::AutoScroll scroll);
    void OnAutoScrollTimer();
    bool IfHandleScrollMessage(bool up);
    void ScrollTo(int viewBegin);
    void OpenRenameBox(int row);
    int RowOf(HWND button) const;
    void ShowImportRefusal(ImportRefusal refusal);
    void TellUser(const std::wstring& text);
    IProfileFileDialogs& Dialogs() const;

    HWND m_hDialog = nullptr;
    HDC m_hDialogBackground = nullptr;
    const CProfileStore* m_pStore = nullptr;
    IProfileFileDialogs* m_pDialogs = nullptr;
    std::wstring m_defaultApplication;
    float m_fRate = 1.0f;
    int m_nRowPitch = 0;
    CBitmapDC m_back;           // backdrop, panel and title: what the controls stand on
    CBitmapDC m_panel;          // "PROFILE_MANAGEMENT_BG"
    CBitmapDC m_tabDC[4];       // "BIG_TAB_NORMAL", "_HOVER", "_FOCUS", "_FOCUS_HOVER"
    CBitmapDC m_deleteCapture;  // the window as shown when delete was pressed
    enum Mark {
        kHookNormal,
        kHookFocus,
        kExportNormalNormal,
        kExportHoverNormal,
        kExportNormalFocus,
        kExportHoverFocus,
        kExportClick,
        kDeleteNormalNormal,
        kDeleteHoverNormal,
        kDeleteNormalFocus,
        kDeleteHoverFocus,
        kDeleteClick,
        kMarkCount
    };
    std::unique_ptr<Gdiplus::Bitmap> m_marks[kMarkCount];
    std::wstring m_title;
    profile_wnd::AutoScroll m_autoScroll = profile_wnd::AutoScroll::None;
    std::vector<PROFILE_MANAGEMENT_ITEM> m_removedImports;
    bool m_bCreated = false;
    bool m_bClosing = false;  // the closing has started (until the next opening)
};
