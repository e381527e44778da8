// CLaunchappWnd: the child window in which the user chooses the application a macro key launches. It shows
// the installed applications (the lists Appsurvey writes, ../AppList.h) as tiles eight to a row, with a
// name box, a Browse button and a scroll bar. The tiles are rendered once per refresh into a strip (see
// ../AppGrid.h for its window of rows); scrolling, hovering and focus changes only blend the visible rows
// back and draw one tile picture. The rows on screen are rendered at once, the others a few at a time
// between messages; the icons come from a worker (TileIconWorker.h), and a tile is rendered again when its
// icon arrives, so the first rows show without waiting for the shell. A choice is reported to the parent with
// WM_ACTION_MODIFIED (once, when the launch path first differs from the one the parent gave); the parent reads the path
// and name back.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/launch/AppGrid.h"
#include "ui/launch/AppList.h"
#include "ui/launch/win32/TileIconWorker.h"
#include "ui/toolkit/win32/EditWnd.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/RowStripIdle.h"
#include "ui/toolkit/win32/ScrollWnd.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/TransparentButton.h"

inline constexpr UINT_PTR kStripRenderTimer = 1;  // draws the strip's rows not yet drawn, a few per tick
// How long one tick of the background rendering may draw rows before the window handles its messages.
inline constexpr double kRenderSliceMs = 8.0;
// Posted by the icon worker to the window: an icon is done (wParam the batch, lParam its source).
inline constexpr UINT kTileIconMessage = WM_APP + 1;

class CLaunchappWnd : public CSkinnedChildWnd {
public:
    CLaunchappWnd() = default;
    ~CLaunchappWnd() override;

    // Creates the visible window at (x, y), width x height pixels, over the part of the parent's background
    // picture backDC under it.
    BOOL Create(HWND parent, HDC backDC, int x, int y, int width, int height);
    void Release();

    // The INI folder the lists live in; given before the refresh starts.
    void SetIniDir(const std::wstring& iniDir) { m_tszIniDir = iniDir; }
    // Starts the worker that runs Appsurvey (program beside this one) and posts WM_REFRESHLIST when it ends.
    void StartRefresh();
    // As StartRefresh with another program in Appsurvey's place (tests).
    void StartRefreshWith(const std::wstring& appsurveyPath);

    // The key's launch path and name as the parent gives them; then UpdateAppEdit.
    void SetLaunchApp(const std::wstring& launchPath, const std::wstring& displayName);
    void UpdateAppEdit();
    const std::wstring& GetLaunchPath() const { return m_Choice.LaunchPath(); }
    const std::wstring& GetDisplayName() const { return m_Choice.DisplayName(); }
    bool IsModified() const { return m_Choice.Modified(); }
    void ClearModified() { m_Choice.ClearModified(); }

    // What the window holds now (tests and the gallery).
    const std::vector<APP_LIST_ITEM>& AppList() const { return m_vtAppList; }
    int FirstRow() const { return m_nAppViewRowBeginIndex; }
    int FocusTile() const { return m_nFocusIndex; }
    // A tile's rectangle in client coordinates (empty when it is not on screen).
    RECT TileRect(int index) const;
    // Puts the hover picture on a tile as the mouse would (gallery pages; -1 clears it).
    void ShowHover(int index);
    // The command line the worker ran Appsurvey with (empty until it started).
    std::wstring LastAppsurveyArguments() const;

    // The window's picture and its controls as shown now (the main window's editor switch composes its
    // fade pictures from them).
    HDC BackBufferDC() const { return m_hBackDC.Dc(); }
    const RECT& ListRect() const { return m_rcList; }
    CTransparentButton& BrowseButton() { return m_BrowseBtn; }
    const CEditWnd& NameEdit() const { return m_NameEdit; }
    const CScrollWnd& ScrollBar() const { return m_ScrollBar; }

    // Whether every row of the strip has been drawn since the last refresh.
    bool StripComplete() const;
    // Whether every icon of the list has arrived from the worker (and is drawn where its rows are).
    bool IconsComplete() const { return m_nIconsPending == 0; }

    // Reloads both lists and renders the strip (WM_REFRESHLIST does this, then UpdateAppEdit).
    void PrepareData();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Renders the strip for the list held and shows its first rows.
    void RebuildView();
    // Clears the strip for the rows from stripFirstRow and starts drawing them in the background.
    void RenderStrip(int stripFirstRow);
    // Draws the tiles of the rows firstRow .. lastRow not drawn yet; true when any was.
    bool RenderRows(int firstRow, int lastRow);
    void RenderRow(Gdiplus::Graphics& graphics, int row);
    void OnStripRenderTimer();
    void DrawTileIntoStrip(Gdiplus::Graphics& graphics, size_t index, int x, int y);
    void DrawTileCaption(Gdiplus::Graphics& graphics, const APP_LIST_ITEM& item, const Gdiplus::RectF& box);
    void StartIconFetch(int firstRow);
    void OnTileIcon(WPARAM batch, LPARAM source);
    void OnMouseWheel(int delta);
    void OverlapKeyViewToBak();
    void DrawCell(int index, bool toScreen);
    void CopyListToScreen(const RECT* part);
    void ChooseTile(int index);
    void OnBnClickedBrowse();
    void OnMouseMove(int x, int y);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnArrow(int direction);
    void OnPage(bool down, WPARAM step);
    int HitTile(int x, int y) const;
    bool IfHandleScrollMessage(bool down) const;

    std::vector<APP_LIST_ITEM> m_vtAppList;
    CLaunchChoice m_Choice;
    std::wstring m_tszIniDir;
    // Written by the list worker before it starts Appsurvey; read after WM_REFRESHLIST.
    std::shared_ptr<std::wstring> m_pAppsurveyArguments;
    int m_nAppViewRowBeginIndex = 0;
    int m_nFocusIndex = -1;
    int m_nHoverIndex = -1;
    int m_nPressIndex = -1;
    BOOL m_bLButtonDown = FALSE;
    BOOL m_bTrackingLeave = FALSE;
    BOOL m_bWow64 = FALSE;
    int m_nWheelDelta = 0;  // wheel turn not yet scrolled (less than a notch)
    HWND m_hParent = nullptr;
    bool m_bRefreshStarted = false;

    CEditWnd m_NameEdit;
    CTransparentButton m_BrowseBtn;
    CScrollWnd m_ScrollBar;

    CBitmapDC m_hBackDC;    // what the window shows
    CBitmapDC m_hListBgDC;  // the back buffer before any tile is drawn
    CBitmapDC m_hStripDC;   // rendered tiles, 32-bit premultiplied
    CBitmapDC m_hFocusDC;
    CBitmapDC m_hHoverDC;
    RECT m_rcList{};  // the list area in client coordinates
    GridGeometry m_Geometry;
    CRowStrip m_Strip;  // which tile rows the strip holds and which of them are drawn
    CRowStripIdle m_StripIdle{kStripRenderTimer, USER_TIMER_MINIMUM, {0, kRenderSliceMs}};
    // The tile icons: which tile shows which icon, the worker that fetches them, how many are still due.
    TileIconPlan m_IconPlan;
    CTileIconWorker m_IconWorker;
    size_t m_nIconsPending = 0;
    // The captions' text styles (64 and 65), made once per list rather than once per tile.
    std::unique_ptr<CStyledTextPen> m_pCaptionPens[2];
};
