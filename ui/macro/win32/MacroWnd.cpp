/*
 * Runs the macro editor window. It keeps a CMacroList for rows and history and a CMacroRecorder
 * for timing, and turns mouse, keyboard, timer and application messages into calls on them.
 * Everything is composed in the back buffer m_back and copied out with Present; the rows live in
 * m_keyView, a strip with one row per possible record, which DrawRowsTo ORs over the list
 * background at the view's offset. After an edit AfterChange copies the records to m_vtKeyRecord,
 * redraws the changed strip rows, recomposes the list and tells the host once when the records
 * first differ. Create must run before LoadVectorData, which loads m_vtKeyRecord.
 */
#include "ui/macro/win32/MacroWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

#include "core/log/Log.h"
#include "core/profile/KeyRecord.h"
#include "text/WideText.h"
#include "platform/KeyNames.h"
#include "ui/macro/MacroMessages.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/EditBoxRules.h"
#include "ui/toolkit/PictureResample.h"
#include "ui/toolkit/TextStyles.h"
#include "ui/toolkit/ToolkitMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/WindowPictures.h"

// Set by LoadVectorData and cleared by Destroy only while it still names this window.
HWND g_hMacroWnd = nullptr;

namespace {

using macro::RowButton;

constexpr wchar_t kClassName[] = L"Tapforge Macro Editor";
constexpr wchar_t kPlace[] = L"CMacroWnd";
constexpr int kDesignWidth = 701;
// Compared with g_wLangID in Create to set m_bRightToLeft.
constexpr uint16_t kArabicLangId = 1025;
constexpr uint8_t kDisabledSwitchAlpha = 100;  // the fixed-delay switch while recording

// Alignment codes of the text drawing: vertical x 3 + horizontal.
constexpr int kTopLeft = 0, kTopRight = 2, kCentre = 4, kMiddleLeft = 3, kMiddleRight = 5;

// Indexes the second dimension of m_rowButtons and the record button's pictures.
enum PictureState { kNormal = 0, kHover = 1, kClick = 2 };

Gdiplus::Rect Scaled(int x, int y, int width, int height) {
    return Gdiplus::Rect(ScaleLayout(x), ScaleLayout(y), ScaleLayout(width), ScaleLayout(height));
}

void PrepareText(Gdiplus::Graphics& graphics) {
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
}

// A new Graphics for each call; one-off texts use it, while the strip draws many rows through one
// Graphics and one RowPens.
void DrawTextTo(HDC dc, const std::wstring& text, const Gdiplus::Rect& rect, int align, int style) {
    Gdiplus::Graphics graphics(dc);
    PrepareText(graphics);
    DrawStyledText(graphics, text.c_str(), rect, align, style);
}

// Draws a premultiplied picture with its alpha, at its size or stretched to width x height.
void Blend(HDC target, int x, int y, const CBitmapDC& picture, int width = -1, int height = -1) {
    // A negative width or height means the picture's own size; the source is always the whole
    // picture.
    BlendPicture(target, x, y, width < 0 ? picture.Width() : width, height < 0 ? picture.Height() : height,
                 picture.Dc(), 0, 0, picture.Width(), picture.Height());
}

// The window's texts: a missing one is logged under the window's name and drawn empty.
std::wstring MacroText(const wchar_t* key) { return LanguageText(key, {}, kPlace); }

// LoadImages fills m_icons[i] from row i and DrawIcon indexes m_icons by IconKind, so the rows
// must follow the IconKind values.
const wchar_t* const kIconNames[][2] = {
    {L"KEY_PRESS_NORMAL", L"KEY_PRESS_SELECTED"},
    {L"KEY_RELEASE_NORMAL", L"KEY_RELEASE_SELECTED"},
    {L"MOUSE_LEFT_DOWN_NORMAL", L"MOUSE_LEFT_DOWN_SELECTED"},
    {L"MOUSE_LEFT_UP_NORMAL", L"MOUSE_LEFT_UP_SELECTED"},
    {L"MOUSE_RIGHT_DOWN_NORMAL", L"MOUSE_RIGHT_DOWN_SELECTED"},
    {L"MOUSE_RIGHT_UP_NORMAL", L"MOUSE_RIGHT_UP_SELECTED"},
};
// The first index follows RowButtonIndex (move down, move up, delete), the second PictureState.
const wchar_t* const kRowButtonNames[3][3] = {
    {L"MOVE_DOWN_NORMAL", L"MOVE_DOWN_HOVER", L"MOVE_DOWN_CLICK"},
    {L"MOVE_UP_NORMAL", L"MOVE_UP_HOVER", L"MOVE_UP_CLICK"},
    {L"DELETE_TAPFORGE_NORMAL", L"DELETE_TAPFORGE_HOVER", L"DELETE_TAPFORGE_CLICK"},
};

// Any value other than MoveDown and MoveUp maps to the delete row; DrawRowButton passes only the
// three buttons.
int RowButtonIndex(RowButton which) { return which == RowButton::MoveDown ? 0 : which == RowButton::MoveUp ? 1 : 2; }

// The seven state pictures of a button from normal, hover, click and disabled pictures.
void FillStates(HDC (&states)[button::kStateCount], HDC normal, HDC hover, HDC click, HDC disabled) {
    states[button::kStateNormal] = normal;
    // Each missing picture falls back one step: hover to normal, click to hover (and so to
    // normal), disabled to normal; the focus states reuse the unfocused ones.
    states[button::kStateHover] = hover ? hover : normal;
    states[button::kStateClick] = click ? click : states[button::kStateHover];
    states[button::kStateFocus] = normal;
    states[button::kStateFocusHover] = states[button::kStateHover];
    states[button::kStateFocusClick] = states[button::kStateClick];
    states[button::kStateDisable] = disabled ? disabled : normal;
}

}  // namespace

// The two texts of a row in one look: the strip's (text style 61) or the selected row's (62). Both keep their
// alignment in every language.
struct CMacroWnd::RowPens {
    explicit RowPens(int style) : action(style, kMiddleLeft), delay(style, kMiddleRight) {}
    CStyledTextPen action, delay;
};

// Both the window and the recorder start on the real clock.
CMacroWnd::CMacroWnd() : m_pClock(&m_realClock), m_recorder(&m_realClock) {}

CMacroWnd::~CMacroWnd() { Destroy(); }

void CMacroWnd::SetClock(const macro::IRecorderClock* clock) {
    // Null goes back to m_realClock, and the recorder is pointed at the same clock.
    m_pClock = clock ? clock : &m_realClock;
    m_recorder.SetClock(m_pClock);
}

// Right-to-left texts: the text drawing already lays Arabic out right to left. Swapping the alignment of the
// list's columns and headers as well would push each column's text against its neighbour's (the action and
// delay boxes overlap) and the Delete-all caption onto its icon, so those keep their places; the fixed-delay
// label and hint and the tutorial's second line, which have room, move to the right.
int CMacroWnd::Align(int code, bool swaps) const {
    // Codes change only when swapping is asked for and the language runs right to left:
    // kMiddleLeft becomes kMiddleRight, kTopLeft kTopRight, and the others stay.
    if (!swaps || !m_bRightToLeft) return code;
    switch (code) {
        case kMiddleLeft: return kMiddleRight;
        case kMiddleRight: return kMiddleLeft;
        case kTopLeft: return kTopRight;
        default: return code;
    }
}

// Creation

BOOL CMacroWnd::Create(HWND parent, HDC parentBackDC, int x, int y, int width, int height) {
    // A second Create tears down the first window before building anew.
    if (m_hWnd) Destroy();
    m_hParent = parent;
    m_hParentBackDC = parentBackDC;
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    // The switch starts off, matching the list's setting made in CreateControls.
    m_bFixDelay = FALSE;
    if (!CreateChild(kClassName, parent, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height)) {
        return FALSE;
    }
    // The layout comes before BuildSurfaces and CreateControls, which size the strip, counter and
    // pop-up from it.
    m_layout = macro::MacroLayout::Make([](int v) { return ScaleLayout(v); });
    m_bRightToLeft = g_wLangID == kArabicLangId;
    m_szStop = MacroText(L"IDS_STOP");
    m_szRec = MacroText(L"IDS_REC");
    // Registered here so WindowProc compares against a real id before any recording.
    KeyBoardMessageId();
    // Present does nothing until this DC exists.
    m_hWndDC = CWindowDC(m_hWnd);
    LoadImages();
    // A failure is only logged; the drawing code checks each surface (strip, counter background,
    // tutorial pages) and skips what is missing.
    if (!BuildSurfaces()) LogMessage(L"surfaces not built", kPlace, false);
    Present(0, 0, m_nWidth, m_nHeight);
    CreateControls();
    // LoadVectorData and the tail of StopRecording act only while this is set.
    m_bCreated = TRUE;
    return TRUE;
}

void CMacroWnd::LoadImages() {
    const HMODULE module = SkinModule();
    const wchar_t* set = g_tszSkinSet.c_str();
    for (int i = 0; i < kIconKinds; ++i) {
        LoadSkinImageToDC(module, kIconNames[i][0], set, g_fDpiRateX, m_icons[i].normal);
        LoadSkinImageToDC(module, kIconNames[i][1], set, g_fDpiRateX, m_icons[i].selected);
    }
    for (int b = 0; b < 3; ++b) {
        for (int s = 0; s < 3; ++s)
            LoadSkinImageToDC(module, kRowButtonNames[b][s], set, g_fDpiRateX, m_rowButtons[b][s]);
    }
    // The hit size of all three row buttons comes from the move-down click picture, and
    // RowButtonAt uses it for each.
    m_nButtonWidth = m_rowButtons[0][kClick].Width();
    m_nButtonHeight = m_rowButtons[0][kClick].Height();
    LoadSkinImageToDC(module, L"SELECTED_BAR", set, g_fDpiRateX, m_selectedBar);
    // The bar keeps its picture's height when stretched to the layout's width.
    m_nBarHeight = m_selectedBar.Height();
    const wchar_t* switchNames[] = {L"OFF_NORMAL", L"OFF_HOVER", L"ON_NORMAL", L"ON_HOVER"};
    for (int i = 0; i < 4; ++i) LoadSkinImageToDC(module, switchNames[i], set, g_fDpiRateX, m_switchPictures[i]);
    // The skin has no disabled switch: while recording the switch shows its normal picture dimmed.
    for (int on = 0; on < 2; ++on) {
        // on x 2 picks OFF_NORMAL or ON_NORMAL from switchNames.
        const CBitmapDC& normal = m_switchPictures[on * 2];
        CBitmapDC& dimmed = m_switchDisabled[on];
        PixelPlane from, to;
        ::GdiFlush();
        if (!normal || !CreateMemoryDC(normal.Width(), normal.Height(), dimmed, TRUE) ||
            !DibPlaneOf(normal.Dc(), from) || !DibPlaneOf(dimmed.Dc(), to) ||
            !BlendPictureOver(from, kDisabledSwitchAlpha, to)) {
            // Any failed step leaves dimmed empty, and FillStates then uses the normal picture for
            // the disabled state.
            dimmed.Reset();
        }
    }
    const wchar_t* recNames[] = {L"REC_BTN_NORMAL", L"REC_BTN_HOVER", L"REC_BTN_CLICK"};
    for (int i = 0; i < 3; ++i) LoadSkinImageToDC(module, recNames[i], set, g_fDpiRateX, m_recPictures[i]);
    const wchar_t* deleteNames[] = {L"DELETE_ALL_BTN_NORMAL", L"DELETE_ALL_BTN_HOVER", L"DELETE_ALL_BTN_CLICK",
                                    L"DELETE_ALL_BTN_DISABLE"};
    for (int i = 0; i < 4; ++i) LoadSkinImageToDC(module, deleteNames[i], set, g_fDpiRateX, m_deleteAllPictures[i]);
}

bool CMacroWnd::BuildSurfaces() {
    // m_back starts as a copy of the parent's back buffer at this window's place, so the parent's
    // skin shows through; without one it is black.
    if (!CreateMemoryDC(m_nWidth, m_nHeight, m_back, TRUE)) return false;
    if (m_hParentBackDC) {
        ::BitBlt(m_back.Dc(), 0, 0, m_nWidth, m_nHeight, m_hParentBackDC, m_nX, m_nY, SRCCOPY);
    } else {
        ::PatBlt(m_back.Dc(), 0, 0, m_nWidth, m_nHeight, BLACKNESS);
    }
    // The list background: the top picture at (3, 0), the bottom one right below it.
    const HMODULE module = SkinModule();
    CBitmapDC top, bottom;
    LoadSkinImageToDC(module, L"TAPFORGE_LISTVIEW_BG_TOP", g_tszSkinSet.c_str(), g_fDpiRateX, top);
    LoadSkinImageToDC(module, L"TAPFORGE_LISTVIEW_BG_BOTTOM", g_tszSkinSet.c_str(), g_fDpiRateX, bottom);
    Blend(m_back.Dc(), ScaleLayout(3), 0, top);
    Blend(m_back.Dc(), ScaleLayout(3), top.Height(), bottom);
    // m_listBg is taken before any text is drawn: erasing rows, the tutorial area and the pop-up
    // colour all read from it, and the headers above the list are never in the erased areas.
    if (!CreateMemoryDC(m_nWidth, m_nHeight, m_listBg, TRUE)) return false;
    ::BitBlt(m_listBg.Dc(), 0, 0, m_nWidth, m_nHeight, m_back.Dc(), 0, 0, SRCCOPY);

    // The strip reaches as far right as a row's delay text and holds every row the list can have.
    m_nStripWidth = std::min(m_layout.delayTextX + m_layout.textWidth, m_layout.listRight);
    // One strip row per possible record, MAX_KEY_COUNT rows of rowHeight.
    if (!CreateMemoryDC(m_nStripWidth, m_layout.rowHeight * static_cast<int>(MAX_KEY_COUNT), m_keyView, TRUE)) {
        return false;
    }
    // m_strip keeps which strip rows are drawn and which are stale, over the same MAX_KEY_COUNT
    // rows.
    m_strip.Reset(0, static_cast<int>(MAX_KEY_COUNT), false);

    const int W = kDesignWidth;
    // The column headers keep their places in a right-to-left language (swaps false).
    DrawTextTo(m_back.Dc(), MacroText(L"IDS_INST"), Scaled(47, 1, 214, 38), Align(kMiddleLeft, false), 41);
    DrawTextTo(m_back.Dc(), MacroText(L"IDS_DELAY"), Scaled(W - 440, 1, 214, 38), Align(kMiddleRight, false), 41);
    {
        // One line between the switch and the counter (at x 405), drawn smaller when too wide, down to 70 % (the
        // longest translation needs it): a second line would reach the delay box below.
        Gdiplus::Graphics graphics(m_back.Dc());
        PrepareText(graphics);
        DrawStyledCaption(graphics, MacroText(L"IDS_FIXDELAY").c_str(), Scaled(106, 284, 298, 32),
                          Align(kMiddleLeft, true), 44, true, 0.7f);
    }
    DrawTextTo(m_back.Dc(), L"ms (400~1200ms)", Scaled(206, 316, 190, 32), Align(kTopLeft, true), 44);

    // The background under the counter is saved before any count is drawn, so DrawCounter can wipe
    // the old number first.
    const Gdiplus::Rect counter = Scaled(405, 282, 91, 36);
    m_rcCounter = RECT{counter.X, counter.Y, counter.GetRight(), counter.GetBottom()};
    if (CreateMemoryDC(counter.Width, counter.Height, m_counterBg, TRUE)) {
        ::BitBlt(m_counterBg.Dc(), 0, 0, counter.Width, counter.Height, m_back.Dc(), counter.X, counter.Y, SRCCOPY);
    }
    DrawCounter(0);

    // With an identity scale the tutorial area is 674 x 233 from (3, 48), reaching below the
    // list's rows.
    const Gdiplus::Rect tutor = Scaled(3, 48, W - 27, 233);
    m_rcTutor = RECT{tutor.X, tutor.Y, tutor.GetRight(), tutor.GetBottom()};
    // Both pages are drawn once here, so a page change on starting or stopping a recording is one
    // copy.
    for (int page = 0; page < 2; ++page) RenderTutorPage(page, m_tutor[page]);
    // No page is on screen yet; SetTutorPage sets it when the list is empty.
    m_nShownTutorPage = -1;
    SetTutorPage();
    return true;
}

void CMacroWnd::RenderTutorPage(int page, CBitmapDC& target) {
    const int w = m_rcTutor.right - m_rcTutor.left, h = m_rcTutor.bottom - m_rcTutor.top;
    // A failed page stays empty, and SetTutorPage skips it.
    if (!CreateMemoryDC(w, h, target, TRUE)) return;
    ::BitBlt(target.Dc(), 0, 0, w, h, m_back.Dc(), m_rcTutor.left, m_rcTutor.top, SRCCOPY);
    // Positions are the editor's; the page starts at the tutorial area's corner.
    auto at = [&](int x, int y, int width, int height) {
        Gdiplus::Rect r = Scaled(x, y, width, height);
        // Design positions become page positions: with an identity scale (32, 69) lands at (29,
        // 21).
        r.X -= m_rcTutor.left;
        r.Y -= m_rcTutor.top;
        return r;
    };
    // Page 0, shown while idle, carries texts 1 and 2; page 1, shown while recording, texts 3 and
    // 4.
    DrawTextTo(target.Dc(), MacroText(page == 0 ? L"IDS_TUTOR_1" : L"IDS_TUTOR_3"), at(32, 69, 610, 65), kTopLeft, 45);
    DrawTextTo(target.Dc(), MacroText(page == 0 ? L"IDS_TUTOR_2" : L"IDS_TUTOR_4"), at(72, 164, kDesignWidth - 136, 24),
               Align(kMiddleRight, true), 45);
    const HMODULE module = SkinModule();
    if (page == 0) {
        CBitmapDC arrow;
        LoadSkinImageToDC(module, L"TUTOR_ARROW1", g_tszSkinSet.c_str(), g_fDpiRateX, arrow);
        const Gdiplus::Rect r = at(30, 133, 42, 139);
        Blend(target.Dc(), r.X, r.Y, arrow);
    }
    CBitmapDC arrow2;
    LoadSkinImageToDC(module, L"TUTOR_ARROW2", g_tszSkinSet.c_str(), g_fDpiRateX, arrow2);
    const Gdiplus::Rect r = at(542, 187, 63, 83);
    Blend(target.Dc(), r.X, r.Y, arrow2);
}

void CMacroWnd::CreateControls() {
    const int W = kDesignWidth;
    m_ScrollWnd.Create(m_hWnd, m_back.Dc(), 0, ScaleLayout(W - 24), ScaleLayout(55));
    // The range is set again from the record count by UpdateScrollBar.
    m_ScrollWnd.SetRange(macro::kVisibleRows, 1, 0);
    m_EditWnd.Create(m_hWnd, m_back.Dc(), kEditKindFixedDelay, ScaleLayout(108), ScaleLayout(317));
    m_EditWnd.SetValueText(L"400");
    // Equal to FixedDelaySetting's default, so no step is pushed; Load then starts an empty
    // history and keeps this setting.
    m_list.SetFixedDelay({false, 400});
    m_list.Load({});

    // Created on the first row; OpenDelayPopup moves it to the clicked row.
    m_PopupTimeWnd.Create(m_hWnd, m_layout.popupX, m_layout.listTop, m_layout.popupWidth, m_layout.popupHeight,
                          ES_NUMBER | ES_RIGHT);

    HDC states[button::kStateCount] = {};
    // The record button has no disabled picture, so its disabled state shows the normal one.
    FillStates(states, m_recPictures[kNormal].Dc(), m_recPictures[kHover].Dc(), m_recPictures[kClick].Dc(), nullptr);
    // Button sizes are the layout's; their pictures are at least as large.
    ButtonCreation creation;
    creation.parent = m_hWnd;
    creation.background = m_back.Dc();
    std::copy(std::begin(states), std::end(states), creation.statePictures);
    creation.x = ScaleLayout(500);
    creation.y = ScaleLayout(281);
    // A button is never larger than its picture, and a missing picture still gives 1 pixel.
    creation.width = std::min(ScaleLayout(201), std::max(1, m_recPictures[kNormal].Width()));
    creation.height = std::min(ScaleLayout(48), std::max(1, m_recPictures[kNormal].Height()));
    creation.onClick = [this](int) { OnBnClickedRec(); };
    m_RecButton.Create(creation);
    const int recStyles[button::kStateCount] = {40, 40, 40, 40, 40, 40, 40};
    const Gdiplus::Rect recCaption = Scaled(24, 1, 152, 38);
    m_RecButton.SetCaption(m_szRec.c_str(), recCaption.X, recCaption.Y, recCaption.Width, recCaption.Height, kCentre,
                           recStyles);

    FillStates(states, m_deleteAllPictures[0].Dc(), m_deleteAllPictures[1].Dc(), m_deleteAllPictures[2].Dc(),
               m_deleteAllPictures[3].Dc());
    std::copy(std::begin(states), std::end(states), creation.statePictures);
    creation.x = ScaleLayout(563);
    // The Delete-all button sits on the window's top edge.
    creation.y = 0;
    creation.width = std::min(ScaleLayout(138), std::max(1, m_deleteAllPictures[0].Width()));
    creation.height = std::min(ScaleLayout(43), std::max(1, m_deleteAllPictures[0].Height()));
    // Disabled until UpdateDeleteAll finds rows.
    creation.enabled = false;
    creation.onClick = [this](int) { OnBnClickedDeleteAll(); };
    m_DeleteAllButton.Create(creation);
    // Style 41 in every state but disabled, which uses 42.
    const int deleteStyles[button::kStateCount] = {41, 41, 41, 41, 41, 41, 42};
    // The caption holds one line right of the bin, drawn smaller or cut when too wide (every language's fits).
    m_DeleteAllButton.SetCaption(MacroText(L"IDS_DEL").c_str(), m_layout.deleteAllCaptionX, m_layout.deleteAllCaptionY,
                                 m_layout.deleteAllCaptionWidth, m_layout.deleteAllCaptionHeight,
                                 Align(kMiddleRight, false), deleteStyles, true);

    // The switch has no click picture, so click shows the hover picture.
    FillStates(states, m_switchPictures[0].Dc(), m_switchPictures[1].Dc(), nullptr, m_switchDisabled[0].Dc());
    std::copy(std::begin(states), std::end(states), creation.statePictures);
    creation.x = 0;
    creation.y = ScaleLayout(284);
    creation.width = std::min(ScaleLayout(105), std::max(1, m_switchPictures[0].Width()));
    creation.height = std::min(ScaleLayout(34), std::max(1, m_switchPictures[0].Height()));
    // creation is reused from the Delete-all button, whose enabled was false; every field not set
    // again carries over.
    creation.enabled = true;
    creation.onClick = [this](int) { OnBnClickedFixDelay(); };
    m_FixDelayButton.Create(creation);
}

void CMacroWnd::Destroy() {
    // Stopping first releases the hook, the timer resolution and any capture while the window
    // still exists.
    if (m_bRecording) StopRecording();
    // Another editor's handle in the global is left alone.
    if (g_hMacroWnd && g_hMacroWnd == m_hWnd) g_hMacroWnd = nullptr;
    m_PopupTimeWnd.Release();
    m_EditWnd.Release();
    m_ScrollWnd.Release();
    m_RecButton.ReleaseButton();
    m_DeleteAllButton.ReleaseButton();
    m_FixDelayButton.ReleaseButton();
    m_hWndDC.Reset();
    DestroyChild();
    m_back.Reset();
    m_listBg.Reset();
    m_stripIdle.Stop(m_hWnd);
    m_keyView.Reset();
    m_strip.Reset(0, 0);
    m_counterBg.Reset();
    for (CBitmapDC& page : m_tutor) page.Reset();
    m_bCreated = FALSE;
    // -1 makes the next DrawCounter draw and drops any delay edit that was open.
    m_nShownCount = -1;
    m_nShownTutorPage = -1;
    m_nKeyEditIndex = -1;
}

// Drawing

void CMacroWnd::Present(int x, int y, int width, int height) {
    // Copies a rectangle of m_back to the same place in the window.
    if (m_hWndDC.Get() && m_back) ::BitBlt(m_hWndDC.Get(), x, y, width, height, m_back.Dc(), x, y, SRCCOPY);
}

void CMacroWnd::PresentList() {
    Present(m_layout.listLeft, m_layout.listTop, m_layout.listAreaWidth, m_layout.ListHeight());
}

CMacroWnd::IconKind CMacroWnd::KindOf(const KEY_RECORD& record) {
    // Mouse records carry VK_LEFT_BUTTON or VK_RIGHT_BUTTON as their virtual key; every other
    // record is a key.
    if (record.nVirtualKey == VK_LEFT_BUTTON) return record.bPress ? kLeftDown : kLeftUp;
    if (record.nVirtualKey == VK_RIGHT_BUTTON) return record.bPress ? kRightDown : kRightUp;
    return record.bPress ? kKeyPress : kKeyRelease;
}

void CMacroWnd::DrawIcon(HDC target, IconKind kind, bool selected, int x, int y) {
    Blend(target, x, y, selected ? m_icons[kind].selected : m_icons[kind].normal);
}

// One row at y of target: the action text, the delay as "%d ms" and the event's icon, in the strip's look or
// the selected row's.
void CMacroWnd::DrawRow(HDC target, Gdiplus::Graphics& graphics, RowPens& pens, const KEY_RECORD& record, int y,
                        bool selected) {
    // Both boxes are textWidth wide and one row high; with an identity scale the action box spans
    // 77 to 291 and the delay box 261 to 475, its digits right-aligned at 475.
    const auto box = [&](int x) {
        return Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                              static_cast<Gdiplus::REAL>(m_layout.textWidth),
                              static_cast<Gdiplus::REAL>(m_layout.rowHeight));
    };
    pens.action.Draw(graphics, record.szKeyAction.c_str(), box(m_layout.textX));
    pens.delay.Draw(graphics, text::Format(L"%d ms", record.nDelay).c_str(), box(m_layout.delayTextX));
    DrawIcon(target, KindOf(record), selected, m_layout.iconX, y + m_layout.iconOffsetY);
}

// Rows change in the strip at once (cleared and marked stale); their texts and icons are drawn for the view
// and a page on either side now, and for the others a few at a time while the editor is idle (the strip
// timer), nearest to the view first, or at once when the view reaches them before. Text is most of a row's
// cost: a change of a long list costs three pages of rows, not all of them.
void CMacroWnd::DrawVectorTapforge(int first, int last) {
    // Nothing is drawn until the strip exists.
    if (!m_keyView) return;
    const std::vector<KEY_RECORD>& records = m_list.Records();
    int count = static_cast<int>(records.size());
    // An empty list marks every row drawn so the idle timer has nothing left, and DrawRowsTo shows
    // no strip while the list is empty.
    if (count == 0) {
        LogMessage(L"vector size = 0", kPlace, true);
        m_nStripRows = 0;
        m_strip.MarkDrawn(0, static_cast<int>(MAX_KEY_COUNT));
        return;
    }
    if (count > static_cast<int>(MAX_KEY_COUNT)) {
        LogMessage(text::Format(L"vector size > MAX_KEY_COUNT, nSize is %d", count), kPlace, false);
        count = static_cast<int>(MAX_KEY_COUNT);
    }
    first = std::clamp(first, 0, count);
    // last below 0 or past the end means through the last record: with 20 records, (5, 7) redraws
    // rows 5 and 6, while (5, -1) redraws 5 to 19.
    const bool toEnd = last < 0 || last >= count;
    last = toEnd ? count : std::max(first, last);
    const int rowHeight = m_layout.rowHeight;
    // Rows below the last record stay black so that they leave the background alone.
    const int clearEnd =
        toEnd ? std::min(static_cast<int>(MAX_KEY_COUNT), std::max({m_nStripRows, count, macro::kVisibleRows})) : last;
    ::PatBlt(m_keyView.Dc(), 0, first * rowHeight, m_nStripWidth, (clearEnd - first) * rowHeight, BLACKNESS);
    // The rows from first to last await text; those from last to clearEnd are black, which is
    // already right, so they count as drawn.
    m_strip.MarkStale(first, last);
    m_strip.MarkDrawn(last, clearEnd);
    // m_nStripRows remembers how far the strip holds rows, for the next clear to the end.
    if (toEnd) m_nStripRows = count;
    // Rows from a page above the view to a page below it are drawn now; DrawStaleRows clamps the
    // range.
    DrawStaleRows(m_list.ViewBegin() - macro::kVisibleRows, m_list.ViewBegin() + 2 * macro::kVisibleRows);
    // The rest are left to the strip timer.
    m_stripIdle.Schedule(m_hWnd, m_strip);
    DrawCounter(count);
}

void CMacroWnd::DrawStaleRows(int first, int last) {
    const std::vector<KEY_RECORD>& records = m_list.Records();
    // The range is held to 0 .. min(count, MAX_KEY_COUNT), and only its stale rows are drawn.
    const std::vector<int> rows = m_strip.StaleIn(
        std::max(first, 0), std::min({last, static_cast<int>(records.size()), static_cast<int>(MAX_KEY_COUNT)}));
    if (rows.empty() || !m_keyView) return;
    ::GdiFlush();
    // The texts go straight into the strip's pixels: GDI+ drawing through the DC reads and writes the
    // picture through the system for every text, several times slower.
    std::unique_ptr<Gdiplus::Bitmap> pixels = WrapDibPixels(m_keyView);
    if (!pixels) return;
    Gdiplus::Graphics graphics(pixels.get());
    PrepareText(graphics);
    // One font, format and brush for all rows rather than one per text as DrawStyledText would make.
    RowPens pens(61);
    for (int row : rows) {
        // A row's place in the strip is its index x rowHeight.
        DrawRow(m_keyView.Dc(), graphics, pens, records[row], row * m_layout.rowHeight, false);
        // Each row is marked once drawn, so the timer and later views skip it.
        m_strip.MarkDrawn(row);
    }
}

void CMacroWnd::OverlapKeyViewToBak(bool present) {
    // The first row is clamped again for the current count, since an edit may have shortened the
    // list.
    m_list.SetViewBegin(m_list.ViewBegin());
    // The strip is read at the first row's offset: viewBegin 4 with rowHeight 25 reads from y 100.
    DrawRowsTo(m_back.Dc(), m_list.ViewBegin() * m_layout.rowHeight);
    if (present) PresentList();
}

// The strip is black between the texts and icons: combined with OR it leaves the background as it is.
void CMacroWnd::DrawRowsTo(HDC target, int stripY) {
    if (!target) return;
    ::BitBlt(target, m_layout.listLeft, m_layout.listTop, m_layout.listAreaWidth, m_layout.ListHeight(), m_listBg.Dc(),
             m_layout.listLeft, m_layout.listTop, SRCCOPY);
    if (m_list.Count() > 0 && m_keyView && m_layout.rowHeight > 0) {
        const int first = stripY / m_layout.rowHeight;
        // Stale rows in view are drawn before the copy, so no blank row is shown.
        DrawStaleRows(first, first + macro::kVisibleRows);
        ::BitBlt(target, 0, m_layout.listTop, m_nStripWidth, m_layout.ListHeight(), m_keyView.Dc(), 0, stripY,
                 SRCPAINT);
    }
}

void CMacroWnd::DrawRowButton(HDC target, RowButton which, int state, int rowY) {
    const int x = which == RowButton::MoveDown ? m_layout.moveDownX
                  : which == RowButton::MoveUp ? m_layout.moveUpX
                                               : m_layout.deleteX;
    // Blended, so the button's transparent parts keep the bar under it.
    Blend(target, x, rowY + m_layout.buttonOffsetY, m_rowButtons[RowButtonIndex(which)][state]);
}

void CMacroWnd::DrawSelectedBar(RowButton hover, RowButton pressed) {
    const int selection = m_list.Selection();
    // No bar when the selection is off screen; the log notes only an index past the end or outside
    // the view, nothing for -1.
    if (!m_list.IsSelectionVisible()) {
        if (selection >= m_list.Count()) {
            LogMessage(L"m_vtKeyRecord.size() <= m_nKeySelectIndex", kPlace, false);
        } else if (selection >= 0) {
            LogMessage(L"m_nKeySelectIndex not in ViewArea", kPlace, false);
        }
        return;
    }
    // The rows are composed again first, so the old bar and old button looks are gone before the
    // new ones are drawn.
    OverlapKeyViewToBak(false);
    const KEY_RECORD& record = m_list.Records()[selection];
    // With viewBegin 4 and selection 6 the bar stands on screen row 2, at listTop + 2 x rowHeight.
    const int rowY = m_layout.RowTop(selection - m_list.ViewBegin());
    HDC dc = m_back.Dc();
    Blend(dc, m_layout.selectedBarX, rowY, m_selectedBar, m_layout.selectedBarWidth, m_nBarHeight);
    {
        Gdiplus::Graphics graphics(dc);
        PrepareText(graphics);
        RowPens pens(62);
        // The selected row's texts and icon are drawn again over the bar, in style 62 and with the
        // selected icon.
        DrawRow(dc, graphics, pens, record, rowY, true);
    }
    // A pressed button shows its click picture even when it is also hovered.
    auto stateOf = [&](RowButton which) { return which == pressed ? kClick : which == hover ? kHover : kNormal; };
    // Move down is left off on the last row and move up on the first, the same limits the list and
    // the hit filters keep.
    if (selection < m_list.Count() - 1) DrawRowButton(dc, RowButton::MoveDown, stateOf(RowButton::MoveDown), rowY);
    if (selection > 0) DrawRowButton(dc, RowButton::MoveUp, stateOf(RowButton::MoveUp), rowY);
    DrawRowButton(dc, RowButton::Delete, stateOf(RowButton::Delete), rowY);
    PresentList();
}

void CMacroWnd::DrawCounter(int count) {
    count = std::min(count, static_cast<int>(MAX_KEY_COUNT));
    // An unchanged count, or no saved background, leaves the counter as it is.
    if (count == m_nShownCount || !m_counterBg) return;
    m_nShownCount = count;
    const int w = m_rcCounter.right - m_rcCounter.left, h = m_rcCounter.bottom - m_rcCounter.top;
    ::BitBlt(m_back.Dc(), m_rcCounter.left, m_rcCounter.top, w, h, m_counterBg.Dc(), 0, 0, SRCCOPY);
    DrawTextTo(m_back.Dc(), text::Format(L"%d/256", count), Gdiplus::Rect(m_rcCounter.left, m_rcCounter.top, w, h),
               kMiddleRight, 43);
    Present(m_rcCounter.left, m_rcCounter.top, w, h);
}

void CMacroWnd::SetTutorPage() {
    // With rows present the tutorial is never drawn.
    if (m_list.Count() > 0) {
        LogMessage(L"Had key data, do nothing !", kPlace, true);
        return;
    }
    const int page = m_bRecording ? 1 : 0;
    if (!m_tutor[page]) return;
    const int w = m_rcTutor.right - m_rcTutor.left, h = m_rcTutor.bottom - m_rcTutor.top;
    ::BitBlt(m_back.Dc(), m_rcTutor.left, m_rcTutor.top, w, h, m_tutor[page].Dc(), 0, 0, SRCCOPY);
    m_nShownTutorPage = page;
    Present(m_rcTutor.left, m_rcTutor.top, w, h);
}

void CMacroWnd::ClearListView() {
    const int w = m_rcTutor.right - m_rcTutor.left, h = m_rcTutor.bottom - m_rcTutor.top;
    OverlapKeyViewToBak(false);
    ::BitBlt(m_back.Dc(), m_rcTutor.left, m_rcTutor.top, w, h, m_listBg.Dc(), m_rcTutor.left, m_rcTutor.top, SRCCOPY);
    m_nShownTutorPage = -1;
}

void CMacroWnd::UpdateScrollBar(bool rangeToo) {
    if (!m_ScrollWnd.GetSafeHwnd()) return;
    // The range is at least 1, so an empty list still gets a valid range.
    if (rangeToo) m_ScrollWnd.SetRange(macro::kVisibleRows, std::max(m_list.Count(), 1), m_list.ViewBegin());
    m_ScrollWnd.SetPosition(m_list.ViewBegin());
}

void CMacroWnd::UpdateDeleteAll() {
    // Usable whenever there is something to delete and no recording runs.
    m_DeleteAllButton.SetEnabled(!m_bRecording && m_list.Count() > 0);
}

void CMacroWnd::ShowFixDelaySwitch() {
    // Index 0 and 1 are the off pictures and 2 and 3 the on pictures, in switchNames order.
    const int base = m_bFixDelay ? 2 : 0;
    HDC states[button::kStateCount] = {};
    FillStates(states, m_switchPictures[base].Dc(), m_switchPictures[base + 1].Dc(), nullptr,
               m_switchDisabled[m_bFixDelay ? 1 : 0].Dc());
    m_FixDelayButton.SetStatePictures(states);
    m_FixDelayButton.UpdateButton(FALSE, 0);
}

// The list after any change: rows composed (or the tutorial when empty), counter, scroll bar, Delete-all.
void CMacroWnd::ShowListState() {
    if (m_list.Count() == 0) {
        ClearListView();
        DrawCounter(0);
        SetTutorPage();
        PresentList();
    } else {
        // Leaving the tutorial means clearing its whole area and showing it, since it is larger
        // than the list area presented below.
        if (m_nShownTutorPage >= 0) {
            ClearListView();
            Present(m_rcTutor.left, m_rcTutor.top, m_rcTutor.right - m_rcTutor.left, m_rcTutor.bottom - m_rcTutor.top);
        }
        OverlapKeyViewToBak(false);
        // DrawSelectedBar presents the list itself.
        if (m_list.IsSelectionVisible()) {
            DrawSelectedBar();
        } else {
            PresentList();
        }
    }
    UpdateScrollBar(true);
    UpdateDeleteAll();
}

void CMacroWnd::FollowModified() {
    if (m_list.Modified()) {
        // The host hears only the change from unmodified to modified, not each edit.
        if (!m_bKeyDataModified) {
            m_bKeyDataModified = TRUE;
            ::PostMessageW(m_hParent, WM_ACTION_MODIFIED, 0, 0);
        }
    } else {
        m_bKeyDataModified = FALSE;  // undone back to what the host holds
    }
}

void CMacroWnd::AfterChange(bool rowsChanged, int first, int last) {
    // m_vtKeyRecord follows the list after every change.
    m_vtKeyRecord = m_list.Records();
    if (rowsChanged) DrawVectorTapforge(first, last);
    ShowListState();
    FollowModified();
}

// The host may have taken the records and cleared the flag itself: then what it holds is the new
// "unmodified" state.
static void SyncBaseline(macro::CMacroList& list, BOOL modifiedFlag) {
    // If the host cleared the flag while the records still differ from the baseline, the current
    // records become the baseline: undoing past them then reads as modified again.
    if (!modifiedFlag && list.Modified()) list.ClearModified();
}

void CMacroWnd::ClearModified() {
    m_bKeyDataModified = FALSE;
    m_list.ClearModified();
}

// Loading

void CMacroWnd::LoadVectorData() {
    if (!m_bCreated) return;
    // A running recording ends first, so its step lands in the old key's history, which Load then
    // clears.
    if (m_bRecording) StopRecording();
    if (m_nKeyEditIndex >= 0) {  // an edit of the previous key's row is dropped, never applied to this key
        m_nKeyEditIndex = -1;
        m_PopupTimeWnd.Show(FALSE);
    }
    g_hMacroWnd = m_hWnd;
    // m_vtKeyRecord must already hold the new key's records.
    m_list.Load(m_vtKeyRecord);
    m_bKeyDataModified = FALSE;
    // The whole strip is drawn again for the new records.
    DrawVectorTapforge();
    ShowListState();
}

bool CMacroWnd::Undo() { return StepHistory(false); }

bool CMacroWnd::Redo() { return StepHistory(true); }

// One step back (or forward again) in the history, shown with the fixed-delay setting it brings back.
bool CMacroWnd::StepHistory(bool redo) {
    // No history step while recording or while the delay pop-up is open.
    if (m_bRecording || m_nKeyEditIndex >= 0) return false;
    SyncBaseline(m_list, m_bKeyDataModified);
    if (!(redo ? m_list.Redo() : m_list.Undo())) return false;
    // The restored state carries its fixed-delay setting, so the switch and the value box are set
    // from it before the list is shown.
    m_bFixDelay = m_list.FixedDelay().on ? TRUE : FALSE;
    m_EditWnd.SetValueText(std::to_wstring(m_list.FixedDelay().value));
    m_EditWnd.ShowText(std::to_wstring(m_list.FixedDelay().value));
    ShowFixDelaySwitch();
    AfterChange(true);
    return true;
}

// Recording

void CMacroWnd::OnBnClickedRec() {
    if (m_bRecording) {
        StopRecording();
    } else {
        StartRecording();
    }
}

void CMacroWnd::StartRecording() {
    // An open delay edit is applied first, as its own step before the recording.
    if (m_nKeyEditIndex >= 0) ActionEditHide();
    SyncBaseline(m_list, m_bKeyDataModified);
    // The recorder is reset before the hook exists, so the first hook message finds it ready.
    m_recorder.Start(m_bFixDelay != FALSE, m_EditWnd.m_nValue);
    DWORD error = 0;
    if (!InstallKeyBoardHook(m_hWnd, &error)) {
        // Without the hook no keystroke would be captured: recording does not start and the user is told.
        ::PostMessageW(m_hParent, WM_ACTION_SHOWMESSAGE, reinterpret_cast<WPARAM>(m_hWnd), kShowMessageRecordFailed);
        return;
    }
    // The timer resolution is raised only once the hook is in place.
    m_timerResolution.Raise();
    m_bRecording = TRUE;
    // StopRecording compares against this count.
    m_nRecCountAtStart = m_list.Count();
    // The list snapshots its state here, so the whole recording becomes one undo step.
    m_list.BeginRecording();
    const int styles[button::kStateCount] = {40, 40, 40, 40, 40, 40, 40};
    const Gdiplus::Rect caption = Scaled(24, 1, 152, 38);
    m_RecButton.SetCaption(m_szStop.c_str(), caption.X, caption.Y, caption.Width, caption.Height, kCentre, styles);
    SetTutorPage();
    ::PostMessageW(m_hParent, WM_ACTION_RECORD, reinterpret_cast<WPARAM>(m_hWnd), 1);
    UpdateDeleteAll();
    // Clicks on the disabled switch are filtered out in WindowProc through OnDisabledControl.
    m_FixDelayButton.SetEnabled(false);
}

void CMacroWnd::StopRecording() {
    // With the hook gone nothing more is posted; messages already queued are dropped by
    // OnKeyStroke's m_bRecording check.
    RemoveKeyBoardHook();
    m_timerResolution.Restore();
    // Drops the capture a recorded mouse press took.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_bRecording = FALSE;
    // The history step is made even when the rest is skipped below.
    m_list.EndRecording();
    if (!m_bCreated) return;
    const int styles[button::kStateCount] = {40, 40, 40, 40, 40, 40, 40};
    const Gdiplus::Rect caption = Scaled(24, 1, 152, 38);
    m_RecButton.SetCaption(m_szRec.c_str(), caption.X, caption.Y, caption.Width, caption.Height, kCentre, styles);
    SetTutorPage();
    ::PostMessageW(m_hParent, WM_ACTION_RECORD, reinterpret_cast<WPARAM>(m_hWnd), 0);
    m_FixDelayButton.SetEnabled(true);
    UpdateDeleteAll();
    m_vtKeyRecord = m_list.Records();
    // Place only adds records, so an unchanged count means nothing was recorded.
    if (m_list.Count() != m_nRecCountAtStart) FollowModified();
}

LRESULT CMacroWnd::OnKeyStroke(WPARAM wParam, LPARAM lParam) {
    if (!m_bRecording) return 1;  // posted just before the hook went away
    const macro::KeyStroke stroke = m_recorder.OnKeyStroke(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
    // Duplicate and Repeat return without a record; NoUsage logs and falls through to the detail
    // log without placing anything.
    switch (stroke.kind) {
        case macro::KeyStroke::Kind::Duplicate: LogMessage(L"same param, skip!", kPlace, true); return 1;
        case macro::KeyStroke::Kind::Repeat:
            LogMessage(text::Format(L"%ls repeat", platform::KeyNameText(static_cast<int32_t>(lParam)).c_str()), kPlace,
                       true);
            return 1;
        case macro::KeyStroke::Kind::NoUsage:
            LogMessage(L"Failed to get corresponding usb key id !!!!", kPlace, false);
            break;
        case macro::KeyStroke::Kind::Record: AppendInsertKeyRecord(stroke.record); break;
    }
    LogMessage(text::Format(L"dwInterval is %u", stroke.intervalMs), kPlace, true);
    LogMessage(
        text::Format(L"%ls\t\t KeyType[%ls] [0x%02x, USBKey: 0x%02x], time: %d ms, nLength: %d",
                     stroke.record.bPress ? L"!!! [Key Down] !!!" : L"!!! [Key Up] !!!",
                     stroke.record.szKeyName.c_str(), static_cast<unsigned>(wParam),
                     static_cast<unsigned>(stroke.record.nUsbKeyId), static_cast<int>(stroke.record.dwTime), 120),
        kPlace, true);
    return 1;
}

void CMacroWnd::AppendInsertKeyRecord(const KEY_RECORD& record) {
    const macro::Placement placed = m_list.Place(record);
    // A full list places nothing, so nothing is drawn.
    if (placed == macro::Placement::Dropped) {
        LogMessage(L"nSize >= MAX_KEY_COUNT", kPlace, false);
        return;
    }
    m_vtKeyRecord = m_list.Records();
    // Rows above the new one are unchanged; an inserted row moves those below it down.
    DrawVectorTapforge(placed == macro::Placement::Appended ? m_list.Count() - 1 : m_list.AppendIndex());
    ShowListState();
}

void CMacroWnd::RecordMouse(bool right, bool down) {
    // The capture taken on a press keeps a release outside the window coming here, so it is
    // recorded too.
    AppendInsertKeyRecord(m_recorder.OnMouseButton(right, down));
    if (down) {
        ::SetCapture(m_hWnd);
    } else if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
    }
}

// Editing

void CMacroWnd::OpenDelayPopup(int screenRow) {
    const int index = m_list.ViewBegin() + screenRow;
    if (index < 0 || index >= m_list.Count()) return;
    // The selection is dropped so the bar and its buttons do not sit under the pop-up; the rows
    // are composed and shown without it.
    if (m_list.Selection() >= 0) {
        m_list.Deselect();
        OverlapKeyViewToBak(true);
    }
    // An index of 0 or more marks the edit as open; ActionEditHide applies it.
    m_nKeyEditIndex = index;
    const int rowY = m_layout.RowTop(screenRow);
    // The box takes the colour of the list under it, so that only the digits stand out.
    const COLORREF back = ::GetPixel(m_listBg.Dc(), m_layout.popupX + 1, rowY + m_layout.popupOffsetY + 1);
    m_PopupTimeWnd.SetFont(ScaleLayout(20), RGB(0xB8, 0xB8, 0xB8), FALSE, back == CLR_INVALID ? RGB(0, 0, 0) : back);
    m_PopupTimeWnd.SetOffset(m_layout.popupX, rowY + m_layout.popupOffsetY);
    m_PopupTimeWnd.SetText(text::Format(L"%d", m_list.Records()[index].nDelay));
    m_PopupTimeWnd.Show(TRUE);
    // The hint is drawn in m_back beside the box; the next composition of rows from m_listBg wipes
    // it.
    DrawTextTo(m_back.Dc(), macro::RowDelayHint(),
               Gdiplus::Rect(m_layout.hintX, rowY + m_layout.hintOffsetY, m_layout.hintWidth, m_layout.rowHeight),
               kMiddleLeft, 63);
    PresentList();
}

void CMacroWnd::ActionEditHide() {
    const int index = m_nKeyEditIndex;
    if (index < 0) return;
    // The index is cleared first, so a second call for the same edit returns at once.
    m_nKeyEditIndex = -1;
    const int typed = LeadingNumber(m_PopupTimeWnd.GetText());
    m_PopupTimeWnd.Show(FALSE);
    SyncBaseline(m_list, m_bKeyDataModified);
    const bool changed = m_list.SetDelay(index, typed);
    if (!changed) LogMessage(L"== case", kPlace, true);
    // A changed delay redraws only that row; an unchanged one still recomposes the list, which
    // wipes the hint.
    AfterChange(changed, index, index + 1);
}

bool CMacroWnd::IfHandleScrollMessage(bool down) const {
    // No paging while either edit box is open.
    if (m_EditWnd.m_PopupEdit.IsShown() || m_PopupTimeWnd.IsShown()) return false;
    return m_list.CanPage(down);
}

void CMacroWnd::OnPage(bool down, WPARAM how) {
    if (m_bRecording || !IfHandleScrollMessage(down)) return;
    // wParam 1 is the wheel, 3 rows; 0 is a key, a page of 9.
    m_list.Page(down, how == 1 ? macro::kWheelRows : macro::kVisibleRows);
    OverlapKeyViewToBak(true);
    UpdateScrollBar(false);
    // The bar comes back if the selection is still in view.
    DrawSelectedBar();
}

void CMacroWnd::OnArrow(WPARAM direction) {
    // 1 is up and 2 down, as the arrow keys map below.
    if (m_bRecording || (direction != 1 && direction != 2)) return;
    if (!m_list.MoveSelection(direction == 2)) return;
    OverlapKeyViewToBak(true);
    UpdateScrollBar(false);
    DrawSelectedBar();
}

void CMacroWnd::OnDeleteAllConfirmed() {
    SyncBaseline(m_list, m_bKeyDataModified);
    if (!m_list.DeleteAll()) return;
    AfterChange(true);
}

void CMacroWnd::OnFixedDelayEdited() {
    SyncBaseline(m_list, m_bKeyDataModified);
    // Only a different setting adds a step; nothing in the list needs drawing.
    m_list.SetFixedDelay({m_bFixDelay != FALSE, m_EditWnd.m_nValue});
}

// Mouse

void CMacroWnd::OnLButtonDown(int x, int y) {
    ::SetFocus(m_hWnd);
    // Only a press in the list area counts; m_bBtnDown lets the release ignore presses begun
    // elsewhere.
    if (m_layout.InListArea(x, y)) {
        m_bBtnDown = TRUE;
        const int selection = m_list.Selection();
        if (m_list.IsSelectionVisible() && m_layout.RowAt(x, y) == selection - m_list.ViewBegin()) {
            RowButton hit =
                macro::RowButtonAt(m_layout, selection - m_list.ViewBegin(), x, y, m_nButtonWidth, m_nButtonHeight);
            // A hidden button does not react, the same limits DrawSelectedBar draws by.
            if ((hit == RowButton::MoveUp && selection < 1) ||
                (hit == RowButton::MoveDown && selection >= m_list.Count() - 1)) {
                hit = RowButton::None;
            }
            // The pressed button shows its click picture until the release.
            if (hit != RowButton::None) DrawSelectedBar(RowButton::None, hit);
        }
    }
    ::SetCapture(m_hWnd);
}

void CMacroWnd::OnLButtonUp(int x, int y) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!m_bBtnDown) return;
    m_bBtnDown = FALSE;
    // The release point, not the press point, decides what was clicked.
    const int k = m_layout.RowAt(x, y);
    // An open delay edit is applied first, whatever the click was.
    if (m_nKeyEditIndex >= 0) ActionEditHide();
    if (k < 0) {
        // A release outside the rows only redraws the bar, giving back a pressed button's normal
        // look.
        DrawSelectedBar();
        return;
    }
    const int count = m_list.Count();
    // A click below the last row of a short list does nothing; with 9 or more records every screen
    // row holds one.
    if (count == 0 || (count < macro::kVisibleRows && k >= count)) return;
    // The delay column opens the pop-up before any selection logic.
    if (m_layout.InDelayColumn(x)) {
        OpenDelayPopup(k);
        return;
    }
    const int r = m_list.ViewBegin() + k;
    // A click on another row selects it; the buttons react only on the selected row.
    if (r != m_list.Selection()) {
        m_list.Select(r);
        OverlapKeyViewToBak(false);
        DrawSelectedBar();
        return;
    }
    SyncBaseline(m_list, m_bKeyDataModified);
    const RowButton hit = macro::RowButtonAt(m_layout, k, x, y, m_nButtonWidth, m_nButtonHeight);
    // Only the rows that changed are drawn again: the two swapped, or those from a deleted one on.
    if (hit == RowButton::MoveUp && m_list.MoveSelectedUp()) {
        // Moving row r up swaps r - 1 and r, so rows r - 1 to r are redrawn.
        AfterChange(true, r - 1, r + 1);
        return;
    }
    if (hit == RowButton::MoveDown && m_list.MoveSelectedDown()) {
        // Moving row r down swaps r and r + 1.
        AfterChange(true, r, r + 2);
        return;
    }
    if (hit == RowButton::Delete && m_list.DeleteSelected()) {
        // A delete redraws from r to the end, since the later rows move up.
        AfterChange(true, r);
        return;
    }
    // A click elsewhere on the selected row, or on a refused button, deselects it.
    m_list.Deselect();
    OverlapKeyViewToBak(true);
}

void CMacroWnd::OnMouseMove(int x, int y) {
    // No hover while the left button is held, so a pressed button keeps its click picture.
    if (m_bRecording || !m_list.IsSelectionVisible() || (::GetKeyState(VK_LBUTTON) & 0x8000)) return;
    const int selection = m_list.Selection();
    const int row = selection - m_list.ViewBegin();
    RowButton hit = m_layout.RowAt(x, y) == row
                        ? macro::RowButtonAt(m_layout, row, x, y, m_nButtonWidth, m_nButtonHeight)
                        : RowButton::None;
    if ((hit == RowButton::MoveUp && selection < 1) ||
        (hit == RowButton::MoveDown && selection >= m_list.Count() - 1)) {
        hit = RowButton::None;
    }
    if (hit != RowButton::None) {
        // TME_LEAVE brings WM_MOUSELEAVE, which puts the buttons back to normal.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        DrawSelectedBar(hit);
        m_bHover = TRUE;
    } else if (m_bHover) {
        DrawSelectedBar();
        m_bHover = FALSE;
    }
}

void CMacroWnd::OnBnClickedDeleteAll() {
    // The host asks the user; a WM_ACTION_CLOSEMESSAGE with lParam 1 comes back to
    // OnDeleteAllConfirmed.
    if (!m_bRecording && m_list.Count() > 0) {
        ::PostMessageW(m_hParent, WM_ACTION_SHOWMESSAGE, reinterpret_cast<WPARAM>(m_hWnd), kShowMessageDeleteAll);
    }
}

void CMacroWnd::OnBnClickedFixDelay() {
    if (m_bRecording) return;
    m_bFixDelay = !m_bFixDelay;
    ShowFixDelaySwitch();
    // Each toggle is its own undo step.
    m_list.SetFixedDelay({m_bFixDelay != FALSE, m_EditWnd.m_nValue});
}

// Messages

// A click on a disabled control (the fixed-delay switch while recording) reaches this window, since a
// disabled window takes no input; it is not one the user records.
bool CMacroWnd::OnDisabledControl(int x, int y) const {
    HWND child = ::ChildWindowFromPointEx(m_hWnd, POINT{x, y}, CWP_SKIPINVISIBLE);
    // With no child under the point the call returns this window, hence the second test.
    return child && child != m_hWnd && !::IsWindowEnabled(child);
}

LRESULT CMacroWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // The registered id is tested before the switch, since it is not a constant; a zero id never
    // matches.
    if (message == KeyBoardMessageId() && message != 0) return OnKeyStroke(wParam, lParam);
    switch (message) {
        case WM_ACTION_CLOSEMESSAGE:
            // Only a yes to this window's own request deletes; other answers are ignored.
            if (reinterpret_cast<HWND>(wParam) == m_hWnd && lParam == 1) OnDeleteAllConfirmed();
            return 0;
        case WM_ACTION_SCROLLCHANGE:
            if (reinterpret_cast<HWND>(wParam) == m_ScrollWnd.GetSafeHwnd()) {
                // The scroll bar sends the new first row in lParam, and SetViewBegin clamps it.
                m_list.SetViewBegin(static_cast<int>(lParam));
                OverlapKeyViewToBak(true);
                DrawSelectedBar();
            }
            return 0;
        case WM_ACTION_EDITHIDE:
            if (reinterpret_cast<HWND>(wParam) == m_PopupTimeWnd.GetSafeHwnd()) ActionEditHide();
            return 0;
        case WM_ACTION_EDITDONE:
            if (reinterpret_cast<HWND>(wParam) == m_EditWnd.GetSafeHwnd()) OnFixedDelayEdited();
            return 0;
        case WM_SCROLL_PAGEUP: OnPage(false, wParam); return 0;
        case WM_SCROLL_PAGEDOWN: OnPage(true, wParam); return 0;
        case WM_ARROW_ACTION: OnArrow(wParam); return 0;
        // A negative delta scrolls down, by the wheel's 3 rows.
        case WM_MOUSEWHEEL: OnPage(GET_WHEEL_DELTA_WPARAM(wParam) < 0, 1); return 0;
        case WM_KEYDOWN: {
            // While recording the hook keeps keystrokes from every window, and these handlers
            // refuse during a recording anyway.
            const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
            if (ctrl && wParam == 'Z') Undo();
            if (ctrl && wParam == 'Y') Redo();
            if (wParam == VK_PRIOR) OnPage(false, 0);
            if (wParam == VK_NEXT) OnPage(true, 0);
            if (wParam == VK_UP) OnArrow(1);
            if (wParam == VK_DOWN) OnArrow(2);
            return 0;
        }
        case WM_PAINT: PaintFromBuffer(m_back); return 0;
        // The back buffer covers every pixel, so the background is never erased.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            // While recording, clicks become records, except clicks on the disabled switch.
            if (m_bRecording) {
                if (!OnDisabledControl(x, y)) RecordMouse(false, true);
            } else {
                OnLButtonDown(x, y);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_bRecording) {
                if (!OnDisabledControl(x, y)) RecordMouse(false, false);
            } else {
                OnLButtonUp(x, y);
            }
            return 0;
        // Right buttons matter only while recording.
        case WM_RBUTTONDOWN:
            if (m_bRecording && !OnDisabledControl(x, y)) RecordMouse(true, true);
            return 0;
        case WM_RBUTTONUP:
            if (m_bRecording && !OnDisabledControl(x, y)) RecordMouse(true, false);
            return 0;
        case WM_MOUSEMOVE: OnMouseMove(x, y); return 0;
        case WM_MOUSELEAVE:
            if (m_bHover) {
                m_bHover = FALSE;
                DrawSelectedBar();
            }
            return 0;
        case WM_TIMER:
            // The strip timer draws stale rows a few at a time, nearest to the view first.
            if (wParam == m_stripIdle.TimerId()) {
                m_stripIdle.OnTick(m_hWnd, m_strip, m_list.ViewBegin(), macro::kVisibleRows,
                                   [this](int row) { DrawStaleRows(row, row + 1); });
                return 0;
            }
            break;
        case WM_DESTROY:
            // A window destroyed while recording still releases the hook and timer resolution.
            if (m_bRecording) StopRecording();
            break;
    }
    return CSkinnedChildWnd::WindowProc(message, wParam, lParam);
}
