/*
 * Shows the installed programs as a scrolling grid of skinned tiles and lets the user pick one to
 * launch, by click, arrow key or the Browse dialog. A detached RefreshJob runs Appsurvey and posts
 * WM_REFRESHLIST; PrepareData then loads the list, rebuilds the view and starts the icon worker,
 * whose kTileIconMessage posts redraw the tiles that use each icon. Tiles are drawn into
 * m_hStripDC, an offscreen strip holding a window of rows that is drawn lazily.
 * OverlapKeyViewToBak blends the strip over the list background into m_hBackDC and copies it to
 * the window; DrawCell redoes one tile the same way. Create must run before StartRefresh, because
 * the job posts to m_hWnd.
 */
#include "ui/launch/win32/LaunchappWnd.h"

#include <commctrl.h>
#include <commdlg.h>
#include <commoncontrols.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "core/fileutil/FileUtil.h"
#include "core/ini/IniFile.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/win32/SystemFunction.h"
#include "ui/launch/LaunchMessages.h"
#include "ui/toolkit/CaptionLayout.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/ZoomFrame.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/WorkerThread.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/WindowPictures.h"

namespace {

constexpr wchar_t kLaunchappClass[] = L"Tapforge Launch App Window";

// Views a DIB's pixels as 32-bit rows of its width and height, so the DC must be a DIB section
// with Bits().
PixelRows RowsOf(const CBitmapDC& dib) {
    return PixelRows{static_cast<uint32_t*>(dib.Bits()), dib.Width(), dib.Height()};
}

// A skin picture at the DPI rate as a premultiplied DC, with its size.
CBitmapDC LoadSkinPicture(const wchar_t* name) {
    // A missing picture is logged and gives an empty DC, and Create still goes on with it.
    std::unique_ptr<Gdiplus::Bitmap> picture = LoadControlSkin(name);
    if (!picture) {
        LogMessage(name, L"skin picture missing @ CLaunchappWnd", false);
        return CBitmapDC();
    }
    // Both sides are scaled by the horizontal rate g_fDpiRateX, so the picture keeps its aspect.
    return PictureToAlphaDC(picture.get(), ScaledExtent(static_cast<int>(picture->GetWidth()), g_fDpiRateX),
                            ScaledExtent(static_cast<int>(picture->GetHeight()), g_fDpiRateX));
}

// IsWow64Process is looked up at run time; a missing export or a failed call both count as not
// running under WOW64.
BOOL RunningUnderWow64() {
    using IsWow64Fn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 = SystemFunction<IsWow64Fn>(L"kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    if (!isWow64 || !isWow64(::GetCurrentProcess(), &wow64)) return FALSE;
    return wow64;
}

// Runs Appsurvey for the lists and posts WM_REFRESHLIST to the window when it has ended. It holds copies
// of all it uses: the window may go while Appsurvey still runs.
struct RefreshJob {
    HWND window;
    std::wstring iniDir;
    std::wstring appsurvey;
    std::shared_ptr<std::wstring> arguments;  // shared with the window, which may go first

    // Reads the store list only when the file exists, passes null to StoreListNeedsScan when it is
    // absent or unreadable, and builds the arguments from the answer. It waits up to
    // kAppsurveyWaitMinutes for Appsurvey and posts WM_REFRESHLIST whatever the outcome, so the
    // window reloads even after a failed survey.
    void operator()() const {
        const std::wstring storePath = iniDir + L"\\" + kStoreListFile;
        CIniFile storeList;
        const bool haveStoreList = platform::PathExists(storePath) && storeList.Load(storePath);
        const bool current = !StoreListNeedsScan(haveStoreList ? &storeList : nullptr, CurrentUpdateLogTime());
        *arguments = AppsurveyArguments(iniDir, current);
        CreateNormalProcess(appsurvey.c_str(), arguments->c_str(), kAppsurveyWaitMinutes);
        ::PostMessageW(window, WM_REFRESHLIST, 0, 0);
    }
};

}  // namespace

CLaunchappWnd::~CLaunchappWnd() { Release(); }

// The refresh flag is cleared so that a window created again can start a new refresh. The icon
// worker and the strip timer are stopped before the DCs they draw into are reset, and the window
// itself goes last.
void CLaunchappWnd::Release() {
    m_bRefreshStarted = false;
    m_NameEdit.Release();
    m_BrowseBtn.ReleaseButton();
    m_ScrollBar.Release();
    m_IconWorker.Stop();
    m_nIconsPending = 0;
    m_pCaptionPens[0].reset();
    m_pCaptionPens[1].reset();
    m_StripIdle.Stop(m_hWnd);
    m_hStripDC.Reset();
    m_hFocusDC.Reset();
    m_hHoverDC.Reset();
    m_hListBgDC.Reset();
    m_hBackDC.Reset();
    m_hWndDC.Reset();
    DestroyChild();
}

BOOL CLaunchappWnd::Create(HWND parent, HDC backDC, int x, int y, int width, int height) {
    m_hParent = parent;
    m_nWidth = width;
    m_nHeight = height;
    if (!CreateChild(kLaunchappClass, parent, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height)) {
        return FALSE;
    }
    // m_hListBgDC is a copy of the back buffer taken before any tile is drawn. DrawCell and
    // OverlapKeyViewToBak restore cells from it, so it must never receive tiles.
    m_hWndDC = CWindowDC(m_hWnd);
    // The back buffer: the parent's background under the window with the list's background pictures.
    if (!CreateMemoryDC(width, height, m_hBackDC, TRUE) || !CreateMemoryDC(width, height, m_hListBgDC, TRUE)) {
        return FALSE;
    }
    ::BitBlt(m_hBackDC.Dc(), 0, 0, width, height, backDC, x, y, SRCCOPY);
    CBitmapDC top = LoadSkinPicture(L"APP_LISTVIEW_BG_TOP");
    CBitmapDC bottom = LoadSkinPicture(L"APP_LISTVIEW_BG_BOTTOM");
    const int left = ScaleLayout(3);
    BlendPicture(m_hBackDC.Dc(), left, 0, top.Width(), top.Height(), top.Dc(), 0, 0, top.Width(), top.Height());
    BlendPicture(m_hBackDC.Dc(), left, top.Height(), bottom.Width(), bottom.Height(), bottom.Dc(), 0, 0, bottom.Width(),
                 bottom.Height());
    ::BitBlt(m_hListBgDC.Dc(), 0, 0, width, height, m_hBackDC.Dc(), 0, 0, SRCCOPY);
    // The list area comes from the top picture, less a right and bottom margin. At rate 1 with a
    // 400-wide, 300-high picture it is left 3, right 3 + 380, bottom 288. Each side is clamped at
    // 0 when a picture is missing.
    m_rcList =
        RECT{left, 0, left + std::max(top.Width() - ScaleLayout(20), 0), std::max(top.Height() - ScaleLayout(12), 0)};
    // The row geometry (tile, pitch, row offsets) follows from the list area's height, so it must
    // be computed after m_rcList.
    m_Geometry = ScaledGridGeometry(ScaleLayout, static_cast<int>(m_rcList.bottom - m_rcList.top));
    const int tile = ScaleLayout(kTileSize);
    // The focus and hover pictures are optional; without a focus picture OverlapKeyViewToBak draws
    // no focus mark.
    if (std::unique_ptr<Gdiplus::Bitmap> focus = LoadControlSkin(L"APP_TILE_FOCUS")) {
        m_hFocusDC = PictureToAlphaDC(focus.get(), tile, tile);
    }
    if (std::unique_ptr<Gdiplus::Bitmap> hover = LoadControlSkin(L"APP_TILE_HOVER")) {
        m_hHoverDC = PictureToAlphaDC(hover.get(), tile, tile);
    }

    m_NameEdit.Create(m_hWnd, m_hBackDC.Dc(), 1, ScaleLayout(11), ScaleLayout(307));
    ::EnableWindow(m_NameEdit.GetSafeHwnd(), FALSE);
    ButtonCreation browse;
    browse.parent = m_hWnd;
    browse.background = m_hBackDC.Dc();
    browse.skinNames[0] = L"BROWSE_NORMAL";
    browse.skinNames[1] = L"BROWSE_HOVER";
    browse.skinNames[2] = L"BROWSE_CLICK";
    browse.skinSet = g_tszSkinSet.c_str();
    browse.rate = g_fDpiRateX;
    browse.x = ScaleLayout(418);
    browse.y = ScaleLayout(308);
    browse.width = ScaleLayout(23);
    browse.height = ScaleLayout(19);
    // The click handler captures this, which holds because the button is released in Release
    // before the window goes.
    browse.onClick = [this](int) { OnBnClickedBrowse(); };
    m_BrowseBtn.Create(browse);
    m_ScrollBar.Create(m_hWnd, m_hBackDC.Dc(), 1, width - ScaleLayout(25), ScaleLayout(10));
    // The captions' fonts are found once, with the window: finding a font family by name is slow.
    m_pCaptionPens[0] = std::make_unique<CStyledTextPen>(64, 1);
    m_pCaptionPens[1] = std::make_unique<CStyledTextPen>(65, 1);
    // With the list still empty this makes a strip for zero tiles and clears every index.
    RebuildView();  // empty until the list worker has run
    return TRUE;
}

void CLaunchappWnd::StartRefresh() {
    const std::wstring program = platform::GetProcessExecutablePath();
    StartRefreshWith(platform::FolderOfPath(program) + L"\\Appsurvey.exe");
}

void CLaunchappWnd::StartRefreshWith(const std::wstring& appsurveyPath) {
    // m_bWow64 is set on every call, even once a refresh has started; StartIconFetch hands it to
    // the icon worker.
    m_bWow64 = RunningUnderWow64();
    if (m_bRefreshStarted) return;  // once per program run
    // A new shared string is made before the job starts, so the job writes the arguments where
    // LastAppsurveyArguments can read them.
    m_pAppsurveyArguments = std::make_shared<std::wstring>();
    CWorkerThread worker;
    // The flag follows Start's result, so a refresh that failed to start can be tried again on a
    // later call.
    m_bRefreshStarted = worker.Start(
        std::make_unique<RefreshJob>(RefreshJob{m_hWnd, m_tszIniDir, appsurveyPath, m_pAppsurveyArguments}),
        L"CLaunchappWnd::StartRefresh");
    // The job only waits for Appsurvey (minutes at worst) and posts; it never touches the window object.
    worker.Detach();
}

std::wstring CLaunchappWnd::LastAppsurveyArguments() const {
    // Empty until a refresh has been started.
    return m_pAppsurveyArguments ? *m_pAppsurveyArguments : std::wstring();
}

void CLaunchappWnd::PrepareData() {
    // The order matters: RebuildView sizes the strip for the new list and resets focus, hover and
    // press before icons are planned against the new tiles.
    m_vtAppList = LoadVectorList(m_tszIniDir);
    RebuildView();
    // Icons are fetched again for every list (programs may have changed theirs), those of the rows the key's
    // tile brings on screen first.
    StartIconFetch(
        FirstRowForFocus(FindTileOfPath(m_vtAppList, m_Choice.LaunchPath()), static_cast<int>(m_vtAppList.size())));
}

void CLaunchappWnd::StartIconFetch(int firstRow) {
    // The plan gives distinct icon sources, the tiles using each source and each tile's source,
    // ordered from firstRow. A new Start gets a new batch number, which lets OnTileIcon drop posts
    // from an earlier plan.
    m_IconPlan = PlanTileIcons(m_vtAppList, firstRow, kGridColumns);
    m_nIconsPending = 0;
    // The size matches the 32-unit icon box in DrawTileIntoStrip. When the worker cannot start,
    // nothing is pending and tiles are drawn without icons.
    if (!m_IconWorker.Start(m_hWnd, kTileIconMessage, m_IconPlan.sources, ScaleLayout(32), m_bWow64)) return;
    m_nIconsPending = m_IconPlan.sources.size();
}

void CLaunchappWnd::OnTileIcon(WPARAM batch, LPARAM source) {
    // Posts carry the batch number in WPARAM and the source index in LPARAM; anything else is
    // ignored.
    if (batch != m_IconWorker.BatchNumber() || source < 0 || static_cast<size_t>(source) >= m_IconPlan.sources.size()) {
        return;  // from a list replaced since
    }
    // The count drops even when the worker produced no icon for the source.
    if (m_nIconsPending > 0) --m_nIconsPending;
    if (!m_IconWorker.Icon(static_cast<size_t>(source))) return;
    // Each tile of this icon whose row is drawn is drawn again with it, and shown when on screen.
    std::unique_ptr<Gdiplus::Bitmap> strip;
    std::unique_ptr<Gdiplus::Graphics> graphics;
    for (int index : m_IconPlan.tiles[static_cast<size_t>(source)]) {
        const int row = index / kGridColumns;
        // Rows outside the strip, or not drawn yet, are skipped: DrawTileIntoStrip reads the icon
        // from the worker, so they get it when they are drawn.
        if (!m_Strip.Holds(row) || m_Strip.IsStale(row)) continue;
        // GDI+ objects are made only when at least one tile needs drawing, and then once for all
        // its tiles.
        if (!graphics) {
            strip = WrapDibPixels(m_hStripDC);
            if (!strip) return;
            graphics = std::make_unique<Gdiplus::Graphics>(strip.get());
            graphics->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
            graphics->SetTextContrast(0);
        }
        DrawTileIntoStrip(*graphics, static_cast<size_t>(index), m_Geometry.TileX(index % kGridColumns),
                          m_Geometry.StripRowY(row - m_Strip.First()));
        // Flushed before DrawCell, because DrawCell blits from the strip DC with GDI.
        graphics->Flush(Gdiplus::FlushIntentionSync);
        DrawCell(index, true);
    }
}

// Called on every new list. If the strip cannot be allocated it is logged and the view continues
// with no strip: RenderStrip stops early and the blend in OverlapKeyViewToBak gets empty rows, so
// only the background shows.
void CLaunchappWnd::RebuildView() {
    const int tiles = static_cast<int>(m_vtAppList.size());
    m_nFocusIndex = m_nHoverIndex = m_nPressIndex = -1;
    const int stripWidth = m_rcList.right - m_rcList.left;
    const int stripHeight = m_Geometry.StripRowY(StripRowsFor(tiles));
    m_hStripDC.Reset();
    if (!CreateMemoryDC(stripWidth, stripHeight, m_hStripDC, TRUE)) {
        LogMessage(L"no memory for the tile strip", L"PrepareData", false);
    }
    RenderStrip(0);
    m_nAppViewRowBeginIndex = 0;
    m_ScrollBar.SetRange(kGridVisibleRows, ScrollRowCount(tiles), 0);
    OverlapKeyViewToBak();
}

void CLaunchappWnd::RenderStrip(int stripFirstRow) {
    // The strip's window of rows now starts at stripFirstRow. RenderRows draws only rows the strip
    // marks stale, and the timer finishes the rest.
    m_Strip.Reset(stripFirstRow, StripRowsFor(static_cast<int>(m_vtAppList.size())));
    if (!m_hStripDC) return;
    // The rows on screen are drawn when they are composed; the others a few per timer tick, so that a long
    // list never holds the window still.
    m_StripIdle.Schedule(m_hWnd, m_Strip);
}

bool CLaunchappWnd::RenderRows(int firstRow, int lastRow) {
    // lastRow is inclusive, while StaleIn takes an end one past it.
    const std::vector<int> rows = m_Strip.StaleIn(firstRow, lastRow + 1);
    if (rows.empty()) return false;
    std::unique_ptr<Gdiplus::Bitmap> strip = WrapDibPixels(m_hStripDC);
    if (!strip) return false;
    Gdiplus::Graphics graphics(strip.get());
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
    for (int row : rows) {
        // Each row is marked drawn before it is drawn. The call returns false when nothing was
        // stale or the pixels could not be wrapped.
        m_Strip.MarkDrawn(row);
        RenderRow(graphics, row);
    }
    graphics.Flush(Gdiplus::FlushIntentionSync);
    return true;
}

void CLaunchappWnd::RenderRow(Gdiplus::Graphics& graphics, int row) {
    const int stripRow = row - m_Strip.First();
    // The row's band is cleared as it is drawn (with the gap above it, and for the last row the rest of
    // the strip), not the whole strip at once: touching every page of a 4k strip took longer than the
    // rows on screen.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    const int gap = m_Geometry.pitch - m_Geometry.tile;
    const int bandTop = std::max(m_Geometry.StripRowY(stripRow) - gap, 0);
    const int bandBottom = stripRow + 1 == m_Strip.Rows()
                               ? m_hStripDC.Height()
                               : std::min(m_Geometry.StripRowY(stripRow) + m_Geometry.tile, m_hStripDC.Height());
    if (bandBottom > bandTop) {
        // Bottom-up rows: the band's last line is the lowest address.
        auto* bits = static_cast<uint32_t*>(m_hStripDC.Bits()) +
                     static_cast<size_t>(m_hStripDC.Height() - bandBottom) * m_hStripDC.Width();
        std::fill_n(bits, static_cast<size_t>(bandBottom - bandTop) * m_hStripDC.Width(), 0u);
    }
    const size_t first = static_cast<size_t>(row) * kGridColumns;
    // The last row of the list may be short, so the end is capped at the list size.
    const size_t end = std::min(m_vtAppList.size(), first + kGridColumns);
    for (size_t k = first; k < end; ++k) {
        DrawTileIntoStrip(graphics, k, m_Geometry.TileX(static_cast<int>(k % kGridColumns)),
                          m_Geometry.StripRowY(stripRow));
    }
}

void CLaunchappWnd::OnStripRenderTimer() {
    // Without a strip there is nothing to draw, and the timer is stopped rather than left ticking.
    if (!m_hStripDC) {
        m_StripIdle.Stop(m_hWnd);
        return;
    }
    // The visible rows plus the partly shown row below them are passed, so OnTick can tell those
    // apart from the rows it draws in the background.
    m_StripIdle.OnTick(m_hWnd, m_Strip, m_nAppViewRowBeginIndex, kGridVisibleRows + 1,
                       [this](int row) { RenderRows(row, row); });
}

bool CLaunchappWnd::StripComplete() const { return m_Strip.Complete(); }

// Fill, icon and frame go straight into the strip's pixels (GDI+ took longer for each than our loops under
// Wine); the caption is drawn with GDI+ over them.
void CLaunchappWnd::DrawTileIntoStrip(Gdiplus::Graphics& graphics, size_t index, int x, int y) {
    const APP_LIST_ITEM& item = m_vtAppList[index];
    // Other item types draw nothing and leave their cell as the band was cleared.
    if (item.nType != kAppTypeStore && item.nType != kAppTypeDesktop) return;
    // Flushed so that the caption of a previous tile is in the pixels before they are written
    // directly.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    const PixelRows strip = RowsOf(m_hStripDC);
    // The fill's top byte is its alpha; the colour is made opaque and BlendPremultiplied mixes it
    // with 0 by that alpha, which gives a premultiplied fill.
    const uint32_t fill = TileFillOf(item);
    FillRectPixels(strip, x, y, m_Geometry.tile, m_Geometry.tile,
                   BlendPremultiplied(0xFF000000u | (fill & 0xFFFFFFu), 0, fill >> 24), false);

    const int iconSize = ScaleLayout(32);
    const int iconX = x + ScaleLayout(22), iconY = y + ScaleLayout(15);
    // A tile past the plan (the plan built before the list grew) or one whose icon has not arrived
    // gets no icon.
    const int source = index < m_IconPlan.sourceOfTile.size() ? m_IconPlan.sourceOfTile[index] : -1;
    if (const std::vector<uint32_t>* icon = source >= 0 ? m_IconWorker.Icon(static_cast<size_t>(source)) : nullptr) {
        BlendRectOver(strip, strip, iconX, iconY, iconSize, iconSize,
                      PixelRows{const_cast<uint32_t*>(icon->data()), m_IconWorker.Size(), m_IconWorker.Size()}, 0, 0);
    }
    // The frame: one unit of white at alpha 0x1A (premultiplied 0x1A1A1A1A) inside (x, y, 76, 76).
    constexpr uint32_t kFrame = 0x1A1A1A1Au;
    const int unit = std::max(ScaleLayout(1), 1), side = ScaleLayout(76);
    // The top and bottom bars span the full side; the left and right bars run only between them,
    // so no corner pixel is blended twice. unit is at least one pixel at any rate.
    FillRectPixels(strip, x, y, side, unit, kFrame, true);
    FillRectPixels(strip, x, y + side - unit, side, unit, kFrame, true);
    FillRectPixels(strip, x, y + unit, unit, side - 2 * unit, kFrame, true);
    FillRectPixels(strip, x + side - unit, y + unit, unit, side - 2 * unit, kFrame, true);
    // The caption box is 60 by 30 units, starting 8 units in and 45 units down in the tile.
    DrawTileCaption(
        graphics, item,
        Gdiplus::RectF(static_cast<Gdiplus::REAL>(x + ScaleLayout(8)), static_cast<Gdiplus::REAL>(y + ScaleLayout(45)),
                       static_cast<Gdiplus::REAL>(ScaleLayout(60)), static_cast<Gdiplus::REAL>(ScaleLayout(30))));
}

// The name under the icon, centred at the top of its box in as many lines as the box holds: lines break
// only between words (CaptionLayout.h), so a long word is drawn a little smaller, or cut with an ellipsis,
// rather than split. A line is kept when most of it shows; the box clips what the last one has below it.
// The lines are drawn as every caption's are (StyledText.h DrawLines).
void CLaunchappWnd::DrawTileCaption(Gdiplus::Graphics& graphics, const APP_LIST_ITEM& item, const Gdiplus::RectF& box) {
    constexpr float kSmallestWordScale = 0.8f;
    // Pen 1 was made for style 65 in Create; any other style uses pen 0, the style 64 pen.
    const CStyledTextPen* pen = m_pCaptionPens[TileTextStyleOf(item) == 65 ? 1 : 0].get();
    if (!pen || !*pen) return;
    const float lineHeight = pen->LineHeight(graphics);
    if (lineHeight <= 0.0f) return;
    const int maxLines = std::max(1, static_cast<int>((box.Height + lineHeight / 4) / lineHeight));
    const std::vector<CaptionLine> lines = BreakCaption(
        TileNameOf(item), box.Width, maxLines,
        [&](const wchar_t* text, size_t length) { return pen->LineWidth(graphics, text, length); }, kSmallestWordScale);
    pen->DrawLines(graphics, lines, box, box, lineHeight, 1.0f);
}

RECT CLaunchappWnd::TileRect(int index) const {
    RECT rect{};
    const int tiles = static_cast<int>(m_vtAppList.size());
    if (index < 0 || index >= tiles) return rect;
    // j is the row's place on screen. Rows 0 to kGridVisibleRows are shown, the last of them only
    // in part, at LastRowHeight.
    const int j = index / kGridColumns - m_nAppViewRowBeginIndex;
    if (j < 0 || j > kGridVisibleRows) return rect;
    const int height = j == kGridVisibleRows ? m_Geometry.LastRowHeight() : m_Geometry.tile;
    rect.left = m_rcList.left + m_Geometry.TileX(index % kGridColumns);
    rect.top = m_rcList.top + m_Geometry.ScreenRowY(j);
    rect.right = rect.left + m_Geometry.tile;
    rect.bottom = rect.top + std::min(height, static_cast<int>(m_rcList.bottom) - static_cast<int>(rect.top));
    // An empty rect means the tile is invalid or off screen, and callers skip it by testing right
    // > left.
    if (rect.bottom <= rect.top) rect = RECT{};
    return rect;
}

void CLaunchappWnd::OverlapKeyViewToBak() {
    const int tiles = static_cast<int>(m_vtAppList.size());
    // Clamped first, so a shorter list cannot leave the view past its end.
    m_nAppViewRowBeginIndex = ClampFirstRow(m_nAppViewRowBeginIndex, tiles);
    const int first = m_nAppViewRowBeginIndex;
    // The strip's window of rows moves only when the visible rows fall outside it; RenderStrip
    // then marks its rows stale.
    const int stripFirst = StripFirstRowFor(first, m_Strip.First(), tiles, m_Strip.Rows());
    if (stripFirst != m_Strip.First()) RenderStrip(stripFirst);
    // The visible rows are drawn now, so the blend never shows an undrawn row.
    RenderRows(first, first + kGridVisibleRows);
    const int listWidth = m_rcList.right - m_rcList.left, listHeight = m_rcList.bottom - m_rcList.top;
    HDC back = m_hBackDC.Dc();
    // The list background with the strip's rows over it, in one pass of our own blend (the system's
    // AlphaBlend plus a copy of the background took most of a frame under Wine at the 4k size).
    ::GdiFlush();
    // The strip line that lands on the list's top: the first visible row's strip position less the
    // screen offset of row 0.
    const int sourceTop = m_Geometry.StripRowY(first - m_Strip.First()) - m_Geometry.screenTop;
    const PixelRows strip = m_hStripDC && tiles > 0 ? RowsOf(m_hStripDC) : PixelRows{};
    BlendRectOver(RowsOf(m_hBackDC), RowsOf(m_hListBgDC), m_rcList.left, m_rcList.top, listWidth, listHeight, strip, 0,
                  sourceTop);
    m_nHoverIndex = -1;  // the hover picture is drawn again when the mouse moves
    // The pressed tile shows the focus picture, as the focused one does.
    for (int index : {m_nFocusIndex, m_nPressIndex}) {
        const RECT rect = TileRect(index);
        if (rect.right > rect.left && m_hFocusDC) {
            BlendPicture(back, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hFocusDC.Dc(), 0,
                         0, rect.right - rect.left, rect.bottom - rect.top);
        }
    }
    CopyListToScreen(nullptr);
}

// Draws one tile's cell again from the background, the strip and the picture its state calls for.
void CLaunchappWnd::DrawCell(int index, bool toScreen) {
    const RECT rect = TileRect(index);
    // An invalid index such as -1 gives an empty rect and returns here, so callers may pass a
    // cleared index freely.
    if (rect.right <= rect.left) return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC back = m_hBackDC.Dc();
    ::BitBlt(back, rect.left, rect.top, width, height, m_hListBgDC.Dc(), rect.left, rect.top, SRCCOPY);
    if (m_hStripDC) {
        const int row = index / kGridColumns;
        // A row outside the strip's window leaves only the background, until the strip moves to
        // it.
        if (m_Strip.Holds(row)) {
            BlendPicture(back, rect.left, rect.top, width, height, m_hStripDC.Dc(),
                         m_Geometry.TileX(index % kGridColumns), m_Geometry.StripRowY(row - m_Strip.First()), width,
                         height);
        }
    }
    HDC picture = nullptr;
    if (index == m_nFocusIndex || index == m_nPressIndex) {
        picture = m_hFocusDC.Dc();
    } else if (index == m_nHoverIndex) {
        picture = m_hHoverDC.Dc();
    }
    if (picture) BlendPicture(back, rect.left, rect.top, width, height, picture, 0, 0, width, height);
    if (toScreen) CopyListToScreen(&rect);
}

void CLaunchappWnd::CopyListToScreen(const RECT* part) {
    // Null copies the whole list area.
    const RECT rect = part ? *part : m_rcList;
    if (!m_hWndDC.Get()) return;
    ::BitBlt(m_hWndDC.Get(), rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hBackDC.Dc(),
             rect.left, rect.top, SRCCOPY);
}

void CLaunchappWnd::SetLaunchApp(const std::wstring& launchPath, const std::wstring& displayName) {
    m_Choice.Reset(launchPath, displayName);
}

void CLaunchappWnd::UpdateAppEdit() {
    // The choice is reset to its own current values before the name is shown. Focus then goes to
    // the tile of the chosen path, and the view scrolls so that its row shows.
    m_Choice.Reset(m_Choice.LaunchPath(), m_Choice.DisplayName());
    m_NameEdit.ShowText(m_Choice.DisplayName());
    const int tiles = static_cast<int>(m_vtAppList.size());
    m_nFocusIndex = FindTileOfPath(m_vtAppList, m_Choice.LaunchPath());
    m_nAppViewRowBeginIndex = FirstRowForFocus(m_nFocusIndex, tiles);
    OverlapKeyViewToBak();
    m_ScrollBar.SetPosition(m_nAppViewRowBeginIndex);
}

void CLaunchappWnd::ChooseTile(int index) {
    // index must be a valid tile: callers pass a hit tile or an arrow target.
    const APP_LIST_ITEM& item = m_vtAppList[static_cast<size_t>(index)];
    const std::wstring name = TileNameOf(item);
    m_NameEdit.ShowText(name);
    // The parent is told only when Choose reports a change.
    if (m_Choice.Choose(LaunchPathOf(item), name)) {
        ::PostMessageW(m_hParent, WM_ACTION_MODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0);
    }
}

int CLaunchappWnd::HitTile(int x, int y) const {
    return TileAtPoint(m_Geometry, x - m_rcList.left, y - m_rcList.top, m_nAppViewRowBeginIndex,
                       static_cast<int>(m_vtAppList.size()));
}

void CLaunchappWnd::ShowHover(int index) {
    const int previous = m_nHoverIndex;
    m_nHoverIndex = index;
    // The previous cell is drawn first without hover, then the new one with it; either may be -1.
    DrawCell(previous, true);
    DrawCell(index, true);
}

void CLaunchappWnd::OnMouseMove(int x, int y) {
    if (!m_bTrackingLeave) {
        // Leave tracking is asked for once, until WM_MOUSELEAVE clears the flag.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, m_hWnd, 0};
        m_bTrackingLeave = ::TrackMouseEvent(&track);
    }
    if (m_bLButtonDown) return;
    const int index = HitTile(x, y);
    // Hover is frozen while the button is down, and the pressed tile never shows hover.
    if (index == m_nHoverIndex || (index >= 0 && index == m_nPressIndex)) return;
    ShowHover(index);
}

void CLaunchappWnd::OnLButtonDown(int x, int y) {
    ::SetCapture(m_hWnd);
    m_bLButtonDown = TRUE;
    const int index = HitTile(x, y);
    if (index < 0) return;
    const int previous = m_nPressIndex;
    m_nPressIndex = index;
    if (m_nHoverIndex == index) m_nHoverIndex = -1;
    DrawCell(previous, true);
    DrawCell(index, true);
}

void CLaunchappWnd::OnLButtonUp(int x, int y) {
    const BOOL pressedHere = std::exchange(m_bLButtonDown, FALSE);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (!pressedHere) return;
    const int index = HitTile(x, y);
    // The tile under the pointer at release is chosen, even when it is not the one pressed.
    const int pressed = std::exchange(m_nPressIndex, -1);
    if (index < 0) {
        // A release off the tiles only clears the press picture.
        DrawCell(pressed, true);
        return;
    }
    const int previousFocus = std::exchange(m_nFocusIndex, index);
    DrawCell(previousFocus, true);
    DrawCell(pressed, true);
    DrawCell(index, true);
    ChooseTile(index);
}

void CLaunchappWnd::OnArrow(int direction) {
    if (m_nFocusIndex < 0) return;
    const int tiles = static_cast<int>(m_vtAppList.size());
    // Without a focused tile, arrows do nothing.
    const int target = ArrowTarget(m_nFocusIndex, direction, tiles);
    if (target == m_nFocusIndex) return;
    // The view scrolls just enough for the target row to show.
    m_nAppViewRowBeginIndex = FollowRow(target / kGridColumns, m_nAppViewRowBeginIndex, tiles);
    m_nFocusIndex = target;
    ChooseTile(target);
    OverlapKeyViewToBak();
    m_ScrollBar.SetPosition(m_nAppViewRowBeginIndex);
}

bool CLaunchappWnd::IfHandleScrollMessage(bool down) const {
    return PageAllowed(down, m_nAppViewRowBeginIndex, static_cast<int>(m_vtAppList.size()));
}

void CLaunchappWnd::OnPage(bool down, WPARAM step) {
    if (!::IsWindowVisible(m_hWnd) || !IfHandleScrollMessage(down)) return;
    m_nAppViewRowBeginIndex =
        PagedFirstRow(down, step == 1 ? 1 : 0, m_nAppViewRowBeginIndex, static_cast<int>(m_vtAppList.size()));
    OverlapKeyViewToBak();
    m_ScrollBar.SetPosition(m_nAppViewRowBeginIndex);
}

// One row per notch of the wheel (a tile row is as tall as several lines of text); a partial turn, as
// fine-grained wheels send, is kept until it makes a notch. Refused at either end like paging, and the
// turn is then forgotten so that turning back moves at once.
void CLaunchappWnd::OnMouseWheel(int delta) {
    if (!::IsWindowVisible(m_hWnd)) return;
    if ((delta > 0) != (m_nWheelDelta > 0)) m_nWheelDelta = 0;
    m_nWheelDelta += delta;
    // Example: three partial turns of 40 add up to 120, which makes one notch; a positive turn
    // moves the view up a row.
    const int notches = m_nWheelDelta / WHEEL_DELTA;
    if (notches == 0) return;
    m_nWheelDelta -= notches * WHEEL_DELTA;
    const int tiles = static_cast<int>(m_vtAppList.size());
    const int target = ClampFirstRow(m_nAppViewRowBeginIndex - notches, tiles);
    if (target == m_nAppViewRowBeginIndex) {
        m_nWheelDelta = 0;
        return;
    }
    m_nAppViewRowBeginIndex = target;
    OverlapKeyViewToBak();
    m_ScrollBar.SetPosition(m_nAppViewRowBeginIndex);
}

void CLaunchappWnd::OnBnClickedBrowse() {
    wchar_t file[MAX_PATH] = {};
    wchar_t desktop[MAX_PATH] = {};
    ::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = L"EXE File(*.exe)\0*.exe\0\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = desktop[0] ? desktop : nullptr;
    dialog.lpstrDefExt = L"exe";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NODEREFERENCELINKS | OFN_EXPLORER;
    // Cancel or failure leaves the choice as it was.
    if (!::GetOpenFileNameW(&dialog)) return;
    const std::wstring path = file;
    const std::wstring name = DisplayNameFromPath(path);
    m_NameEdit.ShowText(name);
    if (m_Choice.Choose(path, name)) {
        ::PostMessageW(m_hParent, WM_ACTION_MODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0);
    }
    // A program chosen by browsing may not be a tile, so the grid loses its focus mark.
    const int previousFocus = std::exchange(m_nFocusIndex, -1);
    DrawCell(previousFocus, true);
}

LRESULT CLaunchappWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Every pixel is painted from the back buffer, so erasing would only flicker.
        case WM_ERASEBKGND: return 1;
        case WM_TIMER:
            if (wParam == m_StripIdle.TimerId()) {
                OnStripRenderTimer();
                return 0;
            }
            break;
        case WM_PAINT: PaintFromBuffer(m_hBackDC); return 0;
        case kTileIconMessage: OnTileIcon(wParam, lParam); return 0;
        case WM_MOUSEWHEEL: OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
        case WM_MOUSEMOVE: OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_MOUSELEAVE:
            m_bTrackingLeave = FALSE;
            if (!m_bLButtonDown) ShowHover(-1);
            return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_LBUTTONUP: OnLButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
        case WM_CAPTURECHANGED:
            // Losing capture to another window cancels the press, and the pressed cell is drawn
            // plain again.
            if (m_bLButtonDown && reinterpret_cast<HWND>(lParam) != m_hWnd) {
                m_bLButtonDown = FALSE;
                DrawCell(std::exchange(m_nPressIndex, -1), true);
            }
            return 0;
        default: break;
    }
    if (message == WM_ACTION_SCROLLCHANGE) {
        m_nAppViewRowBeginIndex = static_cast<int>(lParam);
        OverlapKeyViewToBak();
        return 0;
    }
    // Posted by RefreshJob when Appsurvey has ended: the list is reloaded and the chosen tile
    // brought into view.
    if (message == WM_REFRESHLIST) {
        PrepareData();
        UpdateAppEdit();
        return 0;
    }
    if (message == WM_SCROLL_PAGEUP || message == WM_SCROLL_PAGEDOWN) {
        OnPage(message == WM_SCROLL_PAGEDOWN, wParam);
        return 0;
    }
    if (message == WM_ARROW_ACTION) {
        OnArrow(static_cast<int>(wParam));
        return 0;
    }
    return CSkinnedChildWnd::WindowProc(message, wParam, lParam);
}
