/*
 * Implements the profile management panel: a skinned child of the dialog whose kRows tab rows show
 * a sliding view, starting at m_nViewBegin, of m_vtProfileItemList. It also has an up arrow, add
 * and import buttons, a scroll bar, a drag picture and a drop line. Create builds every control
 * once, and Relayout rebinds rows to items whenever the list or view changes, so rows are reused
 * rather than recreated. Row clicks, renames, drags, scrolls and prompt answers arrive as
 * application messages in WindowProc; the handlers edit the list and raise m_bModified. SetItems
 * loads a list and resets all transient state, and Release undoes Create.
 */
#include "ui/main/win32/ProfileWnd.h"

#include <algorithm>

#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "ui/main/win32/ProfileFileDialogs.h"
#include "ui/main/win32/ProfileWndAnimations.h"
#include "ui/toolkit/ApplicationMessages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/StyledText.h"

using namespace profile_wnd;

namespace {

// Class names passed to CreateChild for the panel and for the drop line.
constexpr wchar_t kWindowClass[] = L"TapforgeProfileWnd";
constexpr wchar_t kLineClass[] = L"TapforgeLineWnd";
constexpr int kTitleStyle = 40;
// Label style for each button state of a row that is not applied; kAppliedRowStyles is used
// instead for the applied row.
const int kRowStyles[button::kStateCount] = {31, 31, 32, 32, 32, 32, 31};
const int kAppliedRowStyles[button::kStateCount] = {33, 33, 32, 32, 32, 32, 33};
// The check mark: the normal row's picture in the three unfocused states, the focused row's otherwise.
const int kHookIndex[button::kStateCount] = {0, 0, 0, 1, 1, 1, 0};
constexpr int kNameAlign = 3;  // left, middle
// Longest profile name in UTF-16 units. The rename box is limited to it, and ActionEditHide cuts
// to it again, so no name kept in the list is longer.
constexpr size_t kNameUnits = 259;

// The words of a refused import: why the file is not taken.
const wchar_t* RefusalText(ImportRefusal refusal) {
    // ImportRefusal::None, or any value not listed, gives empty text. ShowImportRefusal uses this
    // text as the fallback for the language lookup.
    switch (refusal) {
        case ImportRefusal::Unreadable: return L"The file could not be read. Check that it exists and is not in use.";
        case ImportRefusal::TooLarge: return L"The file is too large to be a profile. Nothing was imported.";
        case ImportRefusal::WrongFormat:
            return L"The file is not a profile: it lacks a profile name or the settings of its five keys. Nothing "
                   L"was imported.";
        case ImportRefusal::Damaged:
            return L"The profile in this file is damaged: a recorded macro cannot be read. Nothing was imported.";
        case ImportRefusal::None: break;
    }
    return L"";
}

// The message boxes carry the main window's title.
std::wstring DialogTitle(HWND dialog) {
    // Titles longer than 127 characters are cut; a null dialog gives an empty title.
    wchar_t title[128] = {};
    if (dialog) ::GetWindowTextW(dialog, title, 128);
    return title;
}

}  // namespace

// The drop line

CLineWnd::~CLineWnd() { DestroyChild(); }

// The size is kept for painting. When the MOVE_LINE picture fails to load, painting falls back to
// a solid red fill.
BOOL CLineWnd::Create(HWND parent, int width, int height, float rate) {
    if (!CreateChild(kLineClass, parent, WS_CLIPSIBLINGS, 0, 0, width, height)) return FALSE;
    m_nWidth = width;
    m_nHeight = height;
    LoadSkinImageToDC(SkinModule(), L"MOVE_LINE", g_tszSkinSet.c_str(), rate, m_picture);
    return TRUE;
}

// Moves without resizing (the size set in Create stays). It redraws at once, so the line keeps up
// with the hover messages.
void CLineWnd::ShowAt(int x, int y) {
    if (!m_hWnd) return;
    m_nX = x;
    m_nY = y;
    ::SetWindowPos(m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CLineWnd::Hide() {
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CLineWnd::IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

LRESULT CLineWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // The paint below covers the whole window, so skipping the erase avoids a flash.
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            if (m_picture.Dc()) {
                ::BitBlt(dc, 0, 0, m_nWidth, m_nHeight, m_picture.Dc(), 0, 0, SRCCOPY);
            } else {
                RECT all{0, 0, m_nWidth, m_nHeight};
                HBRUSH red = ::CreateSolidBrush(RGB(230, 0, 18));
                ::FillRect(dc, &all, red);
                ::DeleteObject(red);
            }
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        default: break;
    }
    return CSkinnedChildWnd::WindowProc(message, wParam, lParam);
}

// The window

CProfileWnd::CProfileWnd() = default;

CProfileWnd::~CProfileWnd() { Release(); }

// A second call returns TRUE without doing anything. The store is only pointed to and is read
// again on import, export and SetItems, so it must stay valid while the window lives. The DPI rate
// is taken once, and all pictures are loaded at it.
BOOL CProfileWnd::Create(HWND dialog, HDC dialogBackground, int width, int height, const CProfileStore* store) {
    constexpr const wchar_t* kPlace = L"CProfileWnd::Create";
    if (m_bCreated) return TRUE;
    m_hDialog = dialog;
    m_hDialogBackground = dialogBackground;
    m_pStore = store;
    if (store) m_tszIniDir = store->m_tszIniDir;
    m_fRate = g_fDpiRateX;
    if (!CreateChild(kWindowClass, dialog, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, width, height)) return FALSE;
    m_nWidth = width;
    m_nHeight = height;
    m_nRowPitch = ScaleLayout(kRowPitch);

    const HMODULE module = SkinModule();
    const wchar_t* set = g_tszSkinSet.c_str();
    // complete collects every load result; a missing picture is only logged, and creation goes on
    // without it.
    bool complete = LoadSkinImageToDC(module, L"PROFILE_MANAGEMENT_BG", set, m_fRate, m_panel);
    static const wchar_t* const kTabNames[4] = {L"BIG_TAB_NORMAL", L"BIG_TAB_HOVER", L"BIG_TAB_FOCUS",
                                                L"BIG_TAB_FOCUS_HOVER"};
    for (int i = 0; i < 4; ++i) complete &= LoadSkinImageToDC(module, kTabNames[i], set, m_fRate, m_tabDC[i]);
    static const wchar_t* const kMarkNames[kMarkCount] = {L"HOOK_IN_NORMAL_TAB",
                                                          L"HOOK_IN_FOCUS_TAB",
                                                          L"EXPORT_NORMAL_IN_NORMAL_TAB",
                                                          L"EXPORT_HOVER_IN_NORMAL_TAB",
                                                          L"EXPORT_NORMAL_IN_FOCUS_TAB",
                                                          L"EXPORT_HOVER_IN_FOCUS_TAB",
                                                          L"EXPORT_CLICK_IN_BOTH_TABS",
                                                          L"DELETE_PROFILE_NORMAL_IN_NORMAL_TAB",
                                                          L"DELETE_PROFILE_HOVER_IN_NORMAL_TAB",
                                                          L"DELETE_PROFILE_NORMAL_IN_FOCUS_TAB",
                                                          L"DELETE_PROFILE_HOVER_IN_FOCUS_TAB",
                                                          L"DELETE_PROFILE_CLICK_IN_BOTH_TABS"};
    for (int i = 0; i < kMarkCount; ++i) {
        m_marks[i] = LoadSkinImage(module, kMarkNames[i], set);
        complete &= m_marks[i] != nullptr;
    }
    if (!complete) LogMessage(L"a skin picture is missing", kPlace, false);
    m_title = LanguageText(L"IDS_PORFILE", L"Profiles");

    // m_back is the composed background that every button blends over. It must exist before the
    // buttons, whose creation takes its DC.
    CreateMemoryDC(width, height, m_back, TRUE);
    // m_bCreated is still false here, so this only composes m_back and does not touch controls
    // that do not exist yet.
    RedrawOverBackdrop(dialogBackground);

    // The drag picture is parented to the dialog, while the drop line is a child of this panel and
    // is placed in its coordinates.
    m_MoveWnd.Create(dialog, ScaleLayout(kRowWidth), ScaleLayout(kRowHeight));
    m_LineWnd.Create(m_hWnd, ScaleLayout(kLineWidth), ScaleLayout(kLineHeight), m_fRate);
    for (int row = 0; row < kRows; ++row) CreateRow(row);

    // One table drives the three icon buttons. Only three of the six picture names are given; the
    // rest are zero-initialized.
    struct Small {
        CTransparentButton& button;
        ButtonClickHandler onClick;
        const wchar_t* names[6];
        int x, y;
        const wchar_t* name;
    } smalls[] = {
        {m_btnUpArrow,
         [this](int) { OnBnClickedUpArrow(); },
         {L"UP_ARROW_NORMAL", L"UP_ARROW_HOVER", L"UP_ARROW_CLICK"},
         kUpArrowX,
         kUpArrowY,
         L"Close profiles"},
        {m_btnAdd,
         [this](int) { OnBnClickedAdd(); },
         {L"ADD_NORMAL", L"ADD_HOVER", L"ADD_CLICK"},
         kAddX,
         kIconButtonY,
         L"Add profile"},
        {m_btnImport,
         [this](int) { OnBnClickedImport(); },
         {L"IMPORT_NORMAL", L"IMPORT_HOVER", L"IMPORT_CLICK"},
         kImportX,
         kIconButtonY,
         L"Import profile"},
    };
    for (Small& s : smalls) {
        ButtonCreation creation;
        creation.parent = m_hWnd;
        creation.background = m_back.Dc();
        std::copy(std::begin(s.names), std::end(s.names), creation.skinNames);
        creation.skinSet = set;
        creation.rate = m_fRate;
        creation.x = ScaleLayout(s.x);
        creation.y = ScaleLayout(s.y);
        creation.width = ScaleLayout(kIconWidth);
        creation.height = ScaleLayout(kIconHeight);
        // The handler is moved out of the table entry, which is not used again.
        creation.onClick = std::move(s.onClick);
        if (s.button.Create(creation)) s.button.SetAccessibleName(s.name);
    }
    m_ScrollBar.Create(m_hWnd, m_back.Dc(), 2, ScaleLayout(kScrollX), ScaleLayout(kScrollY));
    m_Prompt.Attach(dialog);
    m_bCreated = true;
    return TRUE;
}

// Builds one reusable row. Its item is bound later by SetRowItem, and it stays hidden until
// Relayout finds an item for it.
void CProfileWnd::CreateRow(int row) {
    CTransparentButton& tab = m_btnTab[row];
    HDC pictures[button::kStateCount] = {m_tabDC[0].Dc(), m_tabDC[1].Dc(), nullptr, m_tabDC[2].Dc(),
                                         m_tabDC[3].Dc(), nullptr,         nullptr};
    // Fills the null slots, the states with no picture of their own, from the given ones.
    button::FillStateFallbacks(pictures);
    ButtonCreation creation;
    creation.parent = m_hWnd;
    creation.background = m_back.Dc();
    std::copy(std::begin(pictures), std::end(pictures), creation.statePictures);
    creation.x = ScaleLayout(kRowX);
    creation.y = ScaleLayout(RowTop(row));
    creation.width = ScaleLayout(kRowWidth);
    creation.height = ScaleLayout(kRowHeight);
    creation.fadeHeight = m_nRowPitch;
    // The lambda captures the row, not the item. The item is computed at click time from
    // m_nViewBegin, so scrolling needs no rebinding.
    creation.onClick = [this, row](int hitArea) { OnBnClickedTab(row, hitArea); };
    if (!tab.Create(creation)) return;
    Gdiplus::Image* exports[button::kSubPictureCount] = {m_marks[kExportNormalNormal].get(),
                                                         m_marks[kExportHoverNormal].get(),
                                                         m_marks[kExportClick].get(),
                                                         m_marks[kExportNormalFocus].get(),
                                                         m_marks[kExportHoverFocus].get(),
                                                         m_marks[kExportClick].get(),
                                                         nullptr,
                                                         nullptr};
    Gdiplus::Image* deletes[button::kSubPictureCount] = {m_marks[kDeleteNormalNormal].get(),
                                                         m_marks[kDeleteHoverNormal].get(),
                                                         m_marks[kDeleteClick].get(),
                                                         m_marks[kDeleteNormalFocus].get(),
                                                         m_marks[kDeleteHoverFocus].get(),
                                                         m_marks[kDeleteClick].get(),
                                                         nullptr,
                                                         nullptr};
    // The export and delete pictures are lent from m_marks. Release therefore releases the tabs
    // before it resets m_marks.
    tab.SetSubButton(FALSE, 0, exports, ScaleLayout(kExportX), ScaleLayout(kRowIconY), ScaleLayout(kIconWidth),
                     ScaleLayout(kIconHeight), SubPictures::Lent);
    tab.SetSubButton(FALSE, 1, deletes, ScaleLayout(kDeleteX), ScaleLayout(kRowIconY), ScaleLayout(kIconWidth),
                     ScaleLayout(kIconHeight), SubPictures::Lent);
    Gdiplus::Image* const hooks[3] = {m_marks[kHookNormal].get(), m_marks[kHookFocus].get(), nullptr};
    tab.SetOverlay(
        hooks, kHookIndex,
        Gdiplus::Rect(ScaleLayout(kHookX), ScaleLayout(kHookY), ScaleLayout(kHookWidth), ScaleLayout(kHookHeight)));
    tab.SetLabel(L"", ScaleLayout(kNameX), ScaleLayout(kNameY), ScaleLayout(kNameWidth), ScaleLayout(kNameHeight),
                 kNameAlign, kRowStyles);
    // Dragging: the drag picture follows the cursor, the drop targets are the thirds of the rows.
    tab.SetDragTargets(m_MoveWnd.GetSafeHwnd(), DropTargets(m_fRate));
    // Renaming: the pop-up edit box over the name.
    auto rename = std::make_unique<CPopupWnd>();
    // If the edit box cannot be created, the row simply has no rename box.
    if (rename->Create(tab.GetSafeHwnd(), ScaleLayout(kNameX), ScaleLayout(kNameY), ScaleLayout(kNameWidth),
                       ScaleLayout(kNameHeight), ES_AUTOHSCROLL)) {
        rename->SetFont(ScaleLayout(18), RGB(255, 255, 255), TRUE, RGB(61, 0, 1));
        ::SendMessageW(rename->GetEditHwnd(), EM_LIMITTEXT, kNameUnits, 0);
        tab.SetRenameEditor(std::move(rename));
    }
    tab.Hide();
}

// Clearing m_bCreated first makes later calls, such as the destructor's after an explicit Release,
// do nothing. Buttons are released before the pictures and DCs they borrow are reset, and the
// child window is destroyed last.
void CProfileWnd::Release() {
    if (!m_bCreated) return;
    m_bCreated = false;
    if (m_hWnd) ::KillTimer(m_hWnd, kAutoScrollTimer);
    m_Prompt.CloseMessage();
    for (CTransparentButton& tab : m_btnTab) tab.ReleaseButton();
    for (CTransparentButton* button : {&m_btnUpArrow, &m_btnAdd, &m_btnImport}) button->ReleaseButton();
    m_ScrollBar.Release();
    m_MoveWnd.Hide();
    if (HWND move = m_MoveWnd.GetSafeHwnd()) ::DestroyWindow(move);
    if (HWND line = m_LineWnd.GetSafeHwnd()) ::DestroyWindow(line);
    for (auto& mark : m_marks) mark.reset();
    for (auto& dc : m_tabDC) dc.Reset();
    m_panel.Reset();
    m_back.Reset();
    m_deleteCapture.Reset();
    DestroyChild();
}

// Drops any drag, drop line, pending deletion target, removed imports, closing state and modified
// flag left over from the last showing.
void CProfileWnd::SetItems(std::vector<PROFILE_MANAGEMENT_ITEM> items, int selected) {
    m_vtProfileItemList = std::move(items);
    m_nSelected = selected;
    m_nKeySelectIndex = -1;
    m_nMoveIndex = -1;
    m_nLine = -1;
    m_removedImports.clear();
    m_bModified = FALSE;
    m_bClosing = false;
    // The selected row is on the first page shown.
    m_nViewBegin = m_nSelected >= kRows ? m_nSelected - kRows + 1 : 0;
    if (m_pStore) m_tszIniDir = m_pStore->m_tszIniDir;
}

// An injected m_pDialogs wins; otherwise the program's choice is looked up on each call.
IProfileFileDialogs& CProfileWnd::Dialogs() const { return m_pDialogs ? *m_pDialogs : ProgramProfileFileDialogs(); }

// Drawing

void CProfileWnd::RedrawOverBackdrop(HDC backdrop) {
    // Composes in this order: the dialog's backdrop (or cleared pixels), the panel picture
    // alpha-blended at its offset, then the title text. The alpha is forced opaque after each step
    // that may leave it otherwise.
    if (!m_back.Dc()) return;
    if (backdrop) {
        ::BitBlt(m_back.Dc(), 0, 0, m_nWidth, m_nHeight, backdrop, 0, 0, SRCCOPY);
    } else {
        ClearDibPixels(m_back);
    }
    if (m_panel.Dc()) {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(m_back.Dc(), ScaleLayout(kPanelX), ScaleLayout(kPanelY), m_panel.Width(), m_panel.Height(),
                     m_panel.Dc(), 0, 0, m_panel.Width(), m_panel.Height(), blend);
    }
    // GdiFlush completes pending GDI drawing into the DIB before GDI+ draws over the same pixels.
    MakeDibOpaque(m_back);
    ::GdiFlush();
    {
        Gdiplus::Graphics graphics(m_back.Dc());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
        DrawStyledText(graphics, m_title.c_str(),
                       Gdiplus::Rect(ScaleLayout(kTitleX), ScaleLayout(kTitleY), ScaleLayout(kTitleWidth),
                                     ScaleLayout(kTitleHeight)),
                       kNameAlign, kTitleStyle);
    }
    MakeDibOpaque(m_back);
    // During Create this is the end, because the controls do not exist yet.
    if (!m_bCreated) return;
    // The controls stand on the new background.
    for (CTransparentButton& tab : m_btnTab) {
        if (tab.GetSafeHwnd()) tab.UpdateButton(FALSE, 0);
    }
    for (CTransparentButton* button : {&m_btnUpArrow, &m_btnAdd, &m_btnImport}) {
        if (button->GetSafeHwnd()) button->UpdateButton(FALSE, 0);
    }
    // A hidden window (the opening composes it before showing it) is drawn when it is shown.
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

// Builds the panel's current look into target from the buffers, without a visible window. Hidden
// rows are left to BlendButtonInto, and the scroll bar is copied only when its style says it is
// visible and its buffer exists.
void CProfileWnd::DrawWindowTo(HDC target) {
    if (!target || !m_back.Dc()) return;
    ::BitBlt(target, 0, 0, m_nWidth, m_nHeight, m_back.Dc(), 0, 0, SRCCOPY);
    // The window may still be hidden: its children count by their own style.
    for (CTransparentButton& tab : m_btnTab) tab.BlendButtonInto(target);
    m_btnAdd.BlendButtonInto(target);
    m_btnImport.BlendButtonInto(target);
    if (HWND bar = m_ScrollBar.GetSafeHwnd();
        bar && (::GetWindowLongPtrW(bar, GWL_STYLE) & WS_VISIBLE) && m_ScrollBar.m_hBufferDC.Dc()) {
        ::BitBlt(target, m_ScrollBar.m_nX, m_ScrollBar.m_nY, m_ScrollBar.m_nWidth, m_ScrollBar.m_nHeight,
                 m_ScrollBar.m_hBufferDC.Dc(), 0, 0, SRCCOPY);
    }
}

// Layout

void CProfileWnd::Relayout() {
    // Clamps the view to the list, then binds each row to item m_nViewBegin + row or hides it past
    // the end. SW_SHOWNA shows a row without activating it. The scroll bar range uses at least 1,
    // so an empty list still has a valid range.
    const int count = static_cast<int>(m_vtProfileItemList.size());
    m_nViewBegin = ClampViewBegin(m_nViewBegin, count);
    for (int row = 0; row < kRows; ++row) {
        const int item = m_nViewBegin + row;
        HWND window = m_btnTab[row].GetSafeHwnd();
        if (!window) continue;
        if (item < count) {
            SetRowItem(row, item);
            if (!::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOWNA);
        } else {
            ::ShowWindow(window, SW_HIDE);
        }
    }
    m_ScrollBar.SetRange(kRows, std::max(count, 1), m_nViewBegin);
    if (m_ScrollBar.FirstLine() != m_nViewBegin) m_ScrollBar.SetPosition(m_nViewBegin);
}

// Applied rows show the check-mark overlay and use the applied styles, and the number of click
// areas also depends on the applied flag, so actions differ between applied and other rows.
void CProfileWnd::SetRowItem(int row, int item) {
    CTransparentButton& tab = m_btnTab[row];
    const PROFILE_MANAGEMENT_ITEM& entry = m_vtProfileItemList[static_cast<size_t>(item)];
    tab.SetFocused(item == m_nSelected);
    tab.ShowOverlay(entry.bApply != FALSE);
    tab.SetHitAreaCount(RegionCountFor(entry.bApply));
    const int* styles = entry.bApply ? kAppliedRowStyles : kRowStyles;
    // The label holds the whole name, which the rename box offers; a long one is drawn on one line cut with
    // an ellipsis (the names of the list keep one size).
    tab.SetLabel(entry.tszName.c_str(), ScaleLayout(kNameX), ScaleLayout(kNameY), ScaleLayout(kNameWidth),
                 ScaleLayout(kNameHeight), kNameAlign, styles, true, 1.0f);
    tab.SetAccessibleName(entry.tszName);
    tab.UpdateButton(FALSE, 0);
}

// Gives -1 for a null or unknown window. Callers check for it before indexing.
int CProfileWnd::RowOf(HWND button) const {
    for (int row = 0; row < kRows; ++row) {
        if (button && m_btnTab[row].GetSafeHwnd() == button) return row;
    }
    return -1;
}

bool CProfileWnd::IsRenaming() const {
    for (const CTransparentButton& tab : m_btnTab) {
        if (tab.IsRenaming()) return true;
    }
    return false;
}

// Clamps first, so scrolling past either end ends up as no change and no relayout.
void CProfileWnd::ScrollTo(int viewBegin) {
    viewBegin = ClampViewBegin(viewBegin, static_cast<int>(m_vtProfileItemList.size()));
    if (viewBegin == m_nViewBegin) return;
    m_nViewBegin = viewBegin;
    Relayout();
}

// Rows

void CProfileWnd::OnBnClickedTab(int row, int region) {
    const int item = m_nViewBegin + row;
    if (item < 0 || item >= static_cast<int>(m_vtProfileItemList.size())) return;
    m_nKeySelectIndex = item;
    switch (ActionForRegion(region, m_vtProfileItemList[static_cast<size_t>(item)].bApply)) {
        case RowAction::Export: ExportItem(item); break;
        case RowAction::Delete: AskDelete(); break;
        case RowAction::Select: SelectItem(item); break;
        case RowAction::None: break;
    }
}

// Only rows on screen are repainted. For example, with the view at 4 and the old selection at 2,
// the old row index is -2 and is skipped. Selecting the already selected item changes nothing, not
// even m_bModified.
void CProfileWnd::SelectItem(int item) {
    if (item == m_nSelected) return;
    const int oldRow = m_nSelected - m_nViewBegin;
    if (oldRow >= 0 && oldRow < kRows) {
        m_btnTab[oldRow].SetFocused(false);
        m_btnTab[oldRow].UpdateButton(TRUE, 0);
    }
    const int row = item - m_nViewBegin;
    if (row >= 0 && row < kRows) {
        m_btnTab[row].SetFocused(true);
        m_btnTab[row].UpdateButton(TRUE, 0);
    }
    m_nSelected = item;
    m_bModified = TRUE;
}

void CProfileWnd::OpenRenameBox(int row) {
    if (row < 0 || row >= kRows) return;
    CTransparentButton& tab = m_btnTab[row];
    // Nothing happens when the row has no rename box or the box cannot be shown.
    if (!tab.ShowRenameEdit() || !tab.RenameEditor()) return;
    // A new name is typed over the offered one.
    if (HWND edit = tab.RenameEditor()->GetEditHwnd()) ::SendMessageW(edit, EM_SETSEL, 0, -1);
}

// Appends a named new item, scrolls so the last page ends with it, selects it and opens its rename
// box. The box's row is count - 1 - m_nViewBegin. For example, with 9 items and a view starting at
// 4, that is row 4.
void CProfileWnd::OnBnClickedAdd() {
    PROFILE_MANAGEMENT_ITEM item;
    item.tszName = NextAddedProfileName(m_vtProfileItemList);
    item.dwID = kAddedProfileItem;
    m_vtProfileItemList.push_back(item);
    const int count = static_cast<int>(m_vtProfileItemList.size());
    m_nViewBegin = ViewBeginAtEnd(count);
    Relayout();
    SelectItem(count - 1);
    OpenRenameBox(count - 1 - m_nViewBegin);
    m_bModified = TRUE;
}

// Checks the file before copying it into the profile folder. A refused or failed file leaves the
// list untouched. A successful import is appended and offered for renaming but, unlike an added
// profile, is not selected.
void CProfileWnd::OnBnClickedImport() {
    constexpr const wchar_t* kPlace = L"OnBnClickedImport";
    std::wstring path;
    if (!Dialogs().ChooseImportFile(m_hDialog, DocumentsFolder(), &path)) return;
    LogMessage(path, kPlace, true);
    std::wstring name;
    CIniFile checked;
    const ImportRefusal refusal = CheckImportFile(path, &name, &checked);
    if (refusal != ImportRefusal::None) {
        ShowImportRefusal(refusal);
        return;
    }
    PROFILE_MANAGEMENT_ITEM item;
    if (!m_pStore || !ImportProfileFile(*m_pStore, checked, name, &item)) {
        // Nothing is added for a file that could not be copied: its row would stand for no profile.
        TellUser(LanguageText(L"IDS_IMPORT_FAIL",
                              L"The profile could not be copied into the profile folder. Check that the folder can "
                              L"be written to, then import it again."));
        return;
    }
    m_vtProfileItemList.push_back(item);
    const int count = static_cast<int>(m_vtProfileItemList.size());
    m_nViewBegin = ViewBeginAtEnd(count);
    Relayout();
    OpenRenameBox(count - 1 - m_nViewBegin);
    m_bModified = TRUE;
}

void CProfileWnd::ShowImportRefusal(ImportRefusal refusal) {
    // The language key carries the refusal's number, so each reason can be translated separately.
    // The English text is the fallback.
    const std::wstring text =
        LanguageText(text::Format(L"IDS_IMPORT_REFUSED_%d", static_cast<int>(refusal)).c_str(), RefusalText(refusal));
    LogMessage(text, L"OnBnClickedImport", false);
    TellUser(text);
}

// Tells a failure in the window's own skinned box over its blurred picture, as its delete question is asked;
// the acknowledgement comes back as WM_ACTION_CLOSEMESSAGE. The system's box tells instead when the skinned
// one cannot be shown, so that the user is always told.
void CProfileWnd::TellUser(const std::wstring& text) {
    if (!m_Prompt.IsOpen()) {
        // The file dialog has just closed: the window paints what it covered before it is captured.
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // The blurred backdrop goes up before the message. When the skinned box cannot be shown,
        // control falls through to the system box below. A prompt that is already open also sends
        // the text straight to the system box.
        m_Prompt.ShowBlurBackdrop(kBackdropRate, TRUE);
        if (m_Prompt.ShowTellMessage(m_hWnd, text)) return;
    }
    ::MessageBoxW(m_hDialog, text.c_str(), DialogTitle(m_hDialog).c_str(), MB_OK | MB_ICONWARNING);
}

// The name offered is derived from the profile's name. Cancelling the dialog says nothing; only a
// failed export is told.
void CProfileWnd::ExportItem(int item) {
    const PROFILE_MANAGEMENT_ITEM& entry = m_vtProfileItemList[static_cast<size_t>(item)];
    std::wstring path;
    if (!Dialogs().ChooseExportFile(m_hDialog, DocumentsFolder(), ExportFileNameFor(entry.tszName), &path)) return;
    if (!m_pStore || !ExportProfileItem(*m_pStore, entry, path, m_defaultApplication)) {
        TellUser(LanguageText(L"IDS_EXPORT_FAIL",
                              L"The profile could not be exported. Check that the chosen folder can be written to, "
                              L"then try again."));
    }
}

// m_deleteCapture is reused when it already has the window's size. The window's area is copied
// from the dialog snapshot at the window's offset, and a screen capture behind the window is used
// only when no snapshot or offset is available.
void CProfileWnd::CaptureForDeletion() {
    // One capture serves both: the question's backdrop is made from the snapshot of the dialog, which holds
    // this window as the screen shows it (the window covers the dialog's client area).
    m_Prompt.ShowBlurBackdrop(kBackdropRate, TRUE);
    if (!KeepOrCreateDib(m_nWidth, m_nHeight, m_deleteCapture)) return;
    POINT offset{};
    HDC snapshot = BackdropSnapshotDC();
    if (snapshot && BackdropSnapshotOffset(m_hWnd, offset)) {
        ::BitBlt(m_deleteCapture.Dc(), 0, 0, m_nWidth, m_nHeight, snapshot, offset.x, offset.y, SRCCOPY);
    } else {
        CaptureScreenBehind(m_deleteCapture.Dc(), m_hWnd);
    }
    MakeDibOpaque(m_deleteCapture);
}

// Asks about m_nKeySelectIndex, which OnBnClickedTab has just set.
void CProfileWnd::AskDelete() {
    // The window as it is now: the deletion animation starts from this picture.
    CaptureForDeletion();
    if (!m_Prompt.ShowPromptMessage(m_hWnd, 0)) LogMessage(L"no message box", L"OnBnClickedTab", false);
}

// The answer to the delete question, or the acknowledgement of a told failure (never a yes).
void CProfileWnd::ActionCloseMessage(int answer) {
    const int item = m_nKeySelectIndex;
    const bool confirmed = answer == 1 && item >= 0 && item < static_cast<int>(m_vtProfileItemList.size()) &&
                           !m_vtProfileItemList[static_cast<size_t>(item)].bApply;
    m_Prompt.HidePromptMessage();
    if (confirmed) PlayProfileWndItemDeletion(*this, item - m_nViewBegin);
    m_Prompt.CloseMessage();
}

// The entry is copied before RemoveItem because it is gone afterwards. RemoveItem also moves
// m_nViewBegin and m_nSelected to match. Only items imported in this window are recorded for
// removal.
void CProfileWnd::RemoveKeySelectedItem() {
    constexpr const wchar_t* kPlace = L"CProfileWndItemDeletionAnimationSet";
    LogMessage(L"delete handling, nSize 1", kPlace, true);
    const int index = m_nKeySelectIndex;
    if (index < 0 || index >= static_cast<int>(m_vtProfileItemList.size())) {
        LogMessage(L"size() <= m_nKeySelectIndex", kPlace, false);
        return;
    }
    const PROFILE_MANAGEMENT_ITEM removed = m_vtProfileItemList[static_cast<size_t>(index)];
    RemoveItem(m_vtProfileItemList, index, &m_nViewBegin, &m_nSelected);
    // A file imported in this window and deleted again is removed when the window closes.
    if (removed.dwID == kImportedProfileItem) m_removedImports.push_back(removed);
    m_nKeySelectIndex = -1;
    Relayout();
    m_bModified = TRUE;
}

// An empty or unchanged name keeps the old one and does not count as a change. SetRowItem runs
// either way, so the label shows the kept name again after an emptied box.
void CProfileWnd::ActionEditHide(HWND row, const wchar_t* text) {
    const int r = RowOf(row);
    const int item = r < 0 ? -1 : m_nViewBegin + r;
    if (item < 0 || item >= static_cast<int>(m_vtProfileItemList.size()) || !text) return;
    std::wstring name(text);
    if (name.size() > kNameUnits) name.resize(kNameUnits);
    PROFILE_MANAGEMENT_ITEM& entry = m_vtProfileItemList[static_cast<size_t>(item)];
    if (!name.empty() && name != entry.tszName) {
        entry.tszName = name;
        m_bModified = TRUE;
    }
    SetRowItem(r, item);
}

// Dragging

void CProfileWnd::ActionButtonDragStart(HWND row, LPARAM grab) {
    const int r = RowOf(row);
    if (r < 0) return;
    if (!::IsWindowVisible(m_MoveWnd.GetSafeHwnd())) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        const int grabX = static_cast<short>(LOWORD(grab));
        const int grabY = static_cast<short>(HIWORD(grab));
        m_MoveWnd.Show(m_hWnd, m_btnTab[r].GetComposeDC(), cursor.x - grabX, cursor.y - grabY);
    }
    m_nMoveIndex = m_nViewBegin + r;
    m_nLine = -1;
    SetAutoScroll(AutoScroll::None);
}

// The code is clamped to the list first. It sets the auto-scroll direction even when no line is
// shown, and a negative line hides the drop line.
void CProfileWnd::ActionDragLineChange(int code) {
    code = ClampHoverCode(code, static_cast<int>(m_vtProfileItemList.size()));
    SetAutoScroll(AutoScrollForCode(code));
    const int line = DropLineForCode(code);
    if (line < 0) {
        m_LineWnd.Hide();
        return;
    }
    m_nLine = line;
    m_LineWnd.ShowAt(ScaleLayout(kPanelX + kLineIndent), ScaleLayout(LineTop(line)));
    LogMessage(L"m_nLine is", L"ActionDragLineChange", true, static_cast<uint32_t>(line));
}

// Always hides the drag picture and clears the drag state, whether or not a move happens. A move
// needs a shown line, a different final index and both indexes in range. MoveItem also moves
// m_nSelected with the items.
void CProfileWnd::ActionButtonDrop() {
    constexpr const wchar_t* kPlace = L"ActionButtonDragDrop";
    m_MoveWnd.Hide();
    if (m_LineWnd.IsShown() && m_nLine >= 0) {
        m_LineWnd.Hide();
        const int finalIndex = DropFinalIndex(m_nMoveIndex, m_nLine, m_nViewBegin);
        LogMessage(L"--------------", kPlace, true);
        LogMessage(L"m_nMoveIndex", kPlace, true, static_cast<uint32_t>(m_nMoveIndex));
        LogMessage(L"finalIndex", kPlace, true, static_cast<uint32_t>(finalIndex));
        const int count = static_cast<int>(m_vtProfileItemList.size());
        if (finalIndex == m_nMoveIndex) {
            LogMessage(L"m_nMoveIndex == finalIndex", kPlace, true);
        } else if (m_nMoveIndex < 0 || m_nMoveIndex >= count || finalIndex < 0 || finalIndex >= count) {
            LogMessage(L"size() <= m_nMoveIndex", kPlace, false);
        } else if (MoveItem(m_vtProfileItemList, m_nMoveIndex, finalIndex, &m_nSelected)) {
            Relayout();
            m_bModified = TRUE;
        }
    }
    m_nMoveIndex = -1;
    m_nLine = -1;
    SetAutoScroll(AutoScroll::None);
}

// Setting the same direction again does nothing, so repeated hover messages do not restart the
// timer's period.
void CProfileWnd::SetAutoScroll(AutoScroll scroll) {
    if (scroll == m_autoScroll) return;
    m_autoScroll = scroll;
    if (scroll == AutoScroll::None) {
        ::KillTimer(m_hWnd, kAutoScrollTimer);
    } else {
        ::SetTimer(m_hWnd, kAutoScrollTimer, kAutoScrollMs, nullptr);
    }
}

// Each tick scrolls one item. Ticks at either end change nothing because ScrollTo clamps, and the
// timer stops only when the drag picture is hidden or the direction is cleared.
void CProfileWnd::OnAutoScrollTimer() {
    if (!::IsWindowVisible(m_MoveWnd.GetSafeHwnd()) || m_autoScroll == AutoScroll::None) {
        SetAutoScroll(AutoScroll::None);
        return;
    }
    ScrollTo(m_nViewBegin + (m_autoScroll == AutoScroll::Up ? -1 : 1));
}

// PageScrollFor refuses with a negative view and a reason, for example while the prompt is open or
// a name is being edited. The refusal is logged and false is returned.
bool CProfileWnd::IfHandleScrollMessage(bool up) {
    const PageScroll scroll =
        PageScrollFor(up, m_nViewBegin, static_cast<int>(m_vtProfileItemList.size()), m_Prompt.IsOpen(), IsRenaming());
    if (scroll.viewBegin < 0) {
        LogMessage(scroll.why ? scroll.why : L"", L"IfHandleScrollMessage", true);
        return false;
    }
    ScrollTo(scroll.viewBegin);
    return true;
}

// Closing

void CProfileWnd::OnBnClickedUpArrow() {
    // Guards against playing the ending twice; SetItems clears the flag for the next showing.
    if (m_bClosing) return;
    m_bClosing = true;
    PlayProfileWndEnding(*this);
}

// Returns true when closing is already under way or now starts. It returns false when the panel is
// hidden or busy; for example, an open question and a disabled dialog log 1 | 8 = 9.
bool CProfileWnd::RequestClose() {
    if (!m_hWnd || !::IsWindowVisible(m_hWnd)) return false;
    if (m_bClosing) return true;
    // Bits of what holds the closing: 1 the question, 2 a rename box, 4 the window or 8 the dialog disabled.
    // A rename box counts while it shows (the up arrow's click would end it; a key does not).
    bool renaming = false;
    for (const CTransparentButton& tab : m_btnTab) {
        if (tab.IsRenaming() && ::IsWindowVisible(tab.RenameEditor()->GetSafeHwnd())) renaming = true;
    }
    const uint32_t busy = (m_Prompt.IsOpen() ? 1u : 0u) | (renaming ? 2u : 0u) | (::IsWindowEnabled(m_hWnd) ? 0u : 4u) |
                          (::IsWindowEnabled(m_hDialog) ? 0u : 8u);
    if (busy) {
        LogMessage(L"busy, not closing", L"RequestClose", false, busy);
        return false;
    }
    OnBnClickedUpArrow();
    return true;
}

LRESULT CProfileWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTION_CLOSEMESSAGE:
            // Only answers addressed to this window are handled.
            if (reinterpret_cast<HWND>(wParam) == m_hWnd) ActionCloseMessage(static_cast<int>(lParam));
            return 0;
        case WM_ACTION_SCROLLCHANGE:
            // The scroll bar's new first line arrives in lParam; Relayout clamps it to the list.
            if (static_cast<int>(lParam) != m_nViewBegin) {
                m_nViewBegin = static_cast<int>(lParam);
                Relayout();
            }
            return 0;
        case WM_ACTION_EDITHIDE:
            ActionEditHide(reinterpret_cast<HWND>(wParam), reinterpret_cast<const wchar_t*>(lParam));
            return 0;
        case WM_ACTION_BUTTONDRAG: ActionButtonDragStart(reinterpret_cast<HWND>(wParam), lParam); return 0;
        case WM_ACTION_BUTTONDROP: ActionButtonDrop(); return 0;
        case WM_ACTION_DRAGLINECHANGE: ActionDragLineChange(static_cast<int>(lParam)); return 0;
        case WM_SCROLL_PAGEUP: IfHandleScrollMessage(true); return 0;
        case WM_SCROLL_PAGEDOWN: IfHandleScrollMessage(false); return 0;
        case WM_TIMER:
            if (wParam == kAutoScrollTimer) OnAutoScrollTimer();
            return 0;
        case WM_ERASEBKGND: return 1;
        // The composed m_back buffer is the whole picture; the children draw themselves over it.
        case WM_PAINT: PaintFromBuffer(m_back); return 0;
        default: break;
    }
    return CSkinnedChildWnd::WindowProc(message, wParam, lParam);
}
