// CMacroWnd: the child window in which the user sees, edits and records the macro of the selected key.
// Nine rows of the key's records (event icon, text, delay) composed from a strip that holds every row,
// rendered once whenever the list changes; scrolling, selection and hover only recompose the nine visible
// rows with two block copies and draw the selection on top. Below the list: the fixed-delay switch and
// box, the record counter and the REC/STOP button; above it the Delete-all button. An empty list shows a
// two-page tutorial (idle, recording).
//
// The decisions are macro::CMacroList (selection, paging, edits, modified flag, undo history) and
// macro::CMacroRecorder (what an event becomes); this class draws, routes input and runs the hook.
//
// The host (the main window) fills m_vtKeyRecord and calls LoadVectorData; it receives WM_ACTION_MODIFIED
// on the first change, WM_ACTION_RECORD when recording starts and stops, and WM_ACTION_SHOWMESSAGE to ask
// the delete-all question (lParam kShowMessageDeleteAll, answered with WM_ACTION_CLOSEMESSAGE) or to tell
// the user that recording could not start (lParam kShowMessageRecordFailed, no answer). It reads the
// records back when m_bKeyDataModified is set and then calls ClearModified.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/profile/ProfileTypes.h"
#include "ui/macro/MacroList.h"
#include "ui/macro/MacroRecorder.h"
#include "ui/macro/win32/KeyBoardHook.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/EditWnd.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/PopupWnd.h"
#include "ui/toolkit/win32/RowStripIdle.h"
#include "ui/toolkit/win32/ScrollWnd.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

// lParam of WM_ACTION_SHOWMESSAGE.
inline constexpr LPARAM kShowMessageDeleteAll = 1;     // ask; the answer comes as WM_ACTION_CLOSEMESSAGE
inline constexpr LPARAM kShowMessageRecordFailed = 2;  // tell: the keyboard could not be watched, no recording

// The host's macro window for the page and arrow routing (set by LoadVectorData).
extern HWND g_hMacroWnd;

class CMacroWnd : public CSkinnedChildWnd {
public:
    CMacroWnd();
    ~CMacroWnd() override;

    // Creates the visible child at (x, y) of parent, width x height pixels, over parentBackDC's picture at
    // that place, and builds everything. FALSE when the window cannot be made.
    BOOL Create(HWND parent, HDC parentBackDC, int x, int y, int width, int height);
    // Shows the records the host put into m_vtKeyRecord: first row selected, not modified, no history.
    void LoadVectorData();
    void Destroy();

    // Ctrl+Z / Ctrl+Y (also taken from the keyboard while the editor has the focus). False when there is
    // nothing to undo or redo, or while recording.
    bool Undo();
    bool Redo();
    // The host took the records: the flag is cleared and the current records count as unmodified.
    void ClearModified();

    // Tests drive time through their own clock (null: the performance counter).
    void SetClock(const macro::IRecorderClock* clock);

    const macro::CMacroList& List() const { return m_list; }
    const macro::MacroLayout& Layout() const { return m_layout; }
    bool IsTutorialShown() const { return m_nShownTutorPage >= 0; }
    int ShownTutorPage() const { return m_nShownTutorPage; }
    int ShownCount() const { return m_nShownCount; }
    // Every record's row is drawn in the strip (none left for the idle drawing).
    bool IsStripComplete() const { return m_strip.Complete(); }
    HDC BackBufferDC() const { return m_back.Dc(); }
    CPopupWnd& DelayPopup() { return m_PopupTimeWnd; }
    // The row's delay pop-up opened as a click on its delay would (for pictures of the editor).
    void OpenDelayPopup(int screenRow);

    // Renders the rows first .. last - 1 into the strip (last -1: to the end of the list, clearing the rows
    // below it); the whole strip by default. Those near the view are drawn at once, the others when the view
    // comes near them.
    void DrawVectorTapforge(int first = 0, int last = -1);
    // Composes the nine visible rows from the strip into the back buffer (and on screen when present).
    void OverlapKeyViewToBak(bool present = true);
    // The list area of target (a picture of the editor's size) as the list shows it with the strip read from
    // stripY on: the list background with nine rows of the strip over it, without the selection.
    void DrawRowsTo(HDC target, int stripY);
    // The back buffer after the list background, before any text (a picture of the editor's size).
    const CBitmapDC& ListBackground() const { return m_listBg; }
    // Where the record counter stands on the editor.
    const RECT& CounterRect() const { return m_rcCounter; }

    std::vector<KEY_RECORD> m_vtKeyRecord;
    BOOL m_bKeyDataModified = FALSE;
    BOOL m_bRecording = FALSE;
    BOOL m_bFixDelay = FALSE;
    CEditWnd m_EditWnd;
    CPopupWnd m_PopupTimeWnd;
    CScrollWnd m_ScrollWnd;
    CTransparentButton m_RecButton;
    CTransparentButton m_DeleteAllButton;
    CTransparentButton m_FixDelayButton;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Icons {
        CBitmapDC normal, selected;
    };
    enum IconKind { kKeyPress, kKeyRelease, kLeftDown, kLeftUp, kRightDown, kRightUp, kIconKinds };

    bool BuildSurfaces();
    void LoadImages();
    void CreateControls();
    void RenderTutorPage(int page, CBitmapDC& target);
    int Align(int code, bool swaps) const;

    void DrawSelectedBar(macro::RowButton hover = macro::RowButton::None,
                         macro::RowButton pressed = macro::RowButton::None);
    void DrawCounter(int count);
    void SetTutorPage();
    void ClearListView();
    void PresentList();
    void Present(int x, int y, int width, int height);
    void UpdateScrollBar(bool rangeToo);
    void UpdateDeleteAll();
    void ShowFixDelaySwitch();
    static IconKind KindOf(const KEY_RECORD& record);
    void DrawIcon(HDC target, IconKind kind, bool selected, int x, int y);
    struct RowPens;
    void DrawRow(HDC target, Gdiplus::Graphics& graphics, RowPens& pens, const KEY_RECORD& record, int y,
                 bool selected);
    // Draws the stale rows among first .. last - 1 into the strip.
    void DrawStaleRows(int first, int last);
    void DrawRowButton(HDC target, macro::RowButton which, int state, int rowY);

    // After any change of the list: copy the records out, redraw, and follow the modified flag.
    void AfterChange(bool rowsChanged, int first = 0, int last = -1);
    void FollowModified();
    bool StepHistory(bool redo);
    void ShowListState();

    void OnBnClickedRec();
    void OnBnClickedDeleteAll();
    void OnBnClickedFixDelay();
    void StartRecording();
    void StopRecording();
    LRESULT OnKeyStroke(WPARAM wParam, LPARAM lParam);
    void AppendInsertKeyRecord(const KEY_RECORD& record);
    void RecordMouse(bool right, bool down);
    bool OnDisabledControl(int x, int y) const;
    void ActionEditHide();

    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnMouseMove(int x, int y);
    void OnPage(bool down, WPARAM how);
    void OnArrow(WPARAM direction);
    void OnDeleteAllConfirmed();
    void OnFixedDelayEdited();
    bool IfHandleScrollMessage(bool down) const;

    macro::CMacroList m_list;
    macro::MacroLayout m_layout;
    CPerformanceClock m_realClock;
    const macro::IRecorderClock* m_pClock;
    macro::CMacroRecorder m_recorder;
    CTimerResolution m_timerResolution;

    HWND m_hParent = nullptr;
    HDC m_hParentBackDC = nullptr;
    CBitmapDC m_back;       // the window's picture
    CBitmapDC m_listBg;     // the back buffer after the list background, before any row
    CBitmapDC m_keyView;    // every row, row i at y = i x row height, black between
    CBitmapDC m_counterBg;  // the counter's background piece
    CBitmapDC m_tutor[2];   // the two tutorial pages, tutorial-area sized
    RECT m_rcCounter{}, m_rcTutor{};
    int m_nStripWidth = 0;
    int m_nStripRows = 0;  // rows of the strip that may hold a drawn record
    // Which rows of the strip are cleared and wait for their record; the rows away from the view are drawn
    // while the editor is idle, three every tick.
    CRowStrip m_strip;
    CRowStripIdle m_stripIdle{1, 15, {3, 0}};

    Icons m_icons[kIconKinds];
    CBitmapDC m_rowButtons[3][3];  // [move down, move up, delete][normal, hover, click]
    CBitmapDC m_selectedBar;
    CBitmapDC m_switchPictures[4];  // off normal, off hover, on normal, on hover
    CBitmapDC m_switchDisabled[2];  // off and on normal, dimmed
    CBitmapDC m_recPictures[3];
    CBitmapDC m_deleteAllPictures[4];
    int m_nButtonWidth = 0, m_nButtonHeight = 0, m_nBarHeight = 0;

    std::wstring m_szRec, m_szStop;
    int m_nShownCount = -1;
    int m_nShownTutorPage = -1;
    int m_nKeyEditIndex = -1;
    BOOL m_bBtnDown = FALSE;
    BOOL m_bHover = FALSE;
    BOOL m_bCreated = FALSE;
    bool m_bRightToLeft = false;
    int m_nRecCountAtStart = 0;
};
