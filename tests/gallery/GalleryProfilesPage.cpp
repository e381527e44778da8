#include "GalleryProfilesPage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "core/profile/ProfileCommit.h"
#include "tests/gallery/GallerySupport.h"
#include "text/WideText.h"
#include "ui/main/ProfileWndRules.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/main/win32/ProfileWndAnimations.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/TransparentButton.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

// Timer ids, both set on the page window: the poll drives Advance and the time limit, and the
// ready timer fires once after the scene is complete.
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kReadyTimer = 2;
// Index 3 is the only entry Items marks as applied. With the view scrolled to 2, it is the row the
// drag scene calls row 1.
const wchar_t* const kNames[9] = {L"Battle",    L"Point Blank", L"Diablo Diablo Diablo Diablo Diablo Diablo",
                                  L"Racing",    L"Office",      L"Profile 2",
                                  L"Streaming", L"Profile 7",   L"Work"};

struct Page {
    ProfilesPageOptions options;
    HWND page = nullptr;
    HWND dialog = nullptr;
    CBitmapDC canvas;
    CBitmapDC dialogPicture;
    int dialogWidth = 0, dialogHeight = 0, header = 0;
    CProfileStore store;
    CTransparentButton downArrow;
    CProfileWnd window;
    std::unique_ptr<CProfileWndItemDeletionAnimationSet> deletion;
    // 0 means waiting for the opened window, 1 means scrolled, and 2 means the scene is drawn;
    // Advance moves it forward one step per poll.
    int stage = 0;
    bool readyWritten = false;
    DWORD started = 0;
};

// Set only while RunProfilesPage's Page is alive, so the window procedures can reach it.
Page* g_page = nullptr;

void WriteStatus(Page& page, const std::wstring& status) {
    const float unit = static_cast<float>(page.options.height) / 1080.0f;
    const int top = page.header + page.dialogHeight + static_cast<int>(8 * unit);
    Label(page.canvas.Dc(), status, 8, static_cast<float>(top), static_cast<float>(page.canvas.Width()) - 16, 30 * unit,
          18 * unit);
    RECT band{0, top, page.canvas.Width(), page.canvas.Height()};
    ::InvalidateRect(page.page, &band, FALSE);
    ::UpdateWindow(page.page);
}

// Builds the nine rows with ids 1 to 9 in kNames order. Only the fourth ("Racing", id 4) has
// bApply set.
std::vector<PROFILE_MANAGEMENT_ITEM> Items() {
    std::vector<PROFILE_MANAGEMENT_ITEM> items;
    for (int i = 0; i < 9; ++i) {
        PROFILE_MANAGEMENT_ITEM item;
        item.tszName = kNames[i];
        item.bApply = i == 3;
        item.dwID = i + 1;
        items.push_back(item);
    }
    return items;
}

// The next step of the scene once the window has opened; true when the scene is complete.
bool Advance(Page& page) {
    CProfileWnd& window = page.window;
    HWND handle = window.GetSafeHwnd();
    // Keeps returning false, so the next poll tries again, until the editor window is visible and
    // the dialog accepts input.
    if (page.stage == 0) {
        if (!::IsWindowVisible(handle) || !::IsWindowEnabled(page.dialog)) return false;
        // Two rows down: the scroll bar shows the position.
        window.m_nViewBegin = 2;
        // Relayout applies the new first visible row; setting m_nViewBegin alone does not move the
        // rows.
        window.Relayout();
        page.stage = 1;
        return false;
    }
    // Stage 2 reports completion to callers that poll again; only stage 1 falls through to build
    // the scene.
    if (page.stage != 1) return page.stage == 2;
    const std::wstring& scene = page.options.scene;
    if (scene == L"drag") {
        // Row 1 ("Racing") carried down to the gap before row 4.
        CTransparentButton& row = window.m_btnTab[1];
        // The drop point is 40 scaled px into row 1 and three row pitches plus 24 px below its
        // top. It is converted to screen coordinates for the drag picture's Show.
        POINT at{row.X() + ScaleLayout(40), row.Y() + ScaleLayout(profile_wnd::kRowPitch * 3 + 24)};
        ::ClientToScreen(handle, &at);
        window.m_MoveWnd.Show(handle, row.GetComposeDC(), at.x, at.y);
        window.m_LineWnd.ShowAt(ScaleLayout(profile_wnd::kPanelX + profile_wnd::kLineIndent),
                                ScaleLayout(profile_wnd::LineTop(4)));
        WriteStatus(page, text::Format(L"Drag in progress: the row picture at opacity 76, the drop line (MOVE_LINE) "
                                       L"at the gap before row 4"));
    } else if (scene == L"delete") {
        // The rows are captured before the animation set is built. m_nKeySelectIndex becomes the
        // item in the third visible row (2 + 2 = item 4), which matches the animated row 2.
        window.CaptureForDeletion();
        window.m_nKeySelectIndex = window.m_nViewBegin + 2;
        page.deletion = std::make_unique<CProfileWndItemDeletionAnimationSet>(window, 2);
        // One still frame at 0.45 of the shrink, not a running animation.
        page.deletion->DrawShrinkFrame(0.45);
        WriteStatus(page, L"Row deletion caught mid-way: row 2 shrunk to 45 % of its height about its centre line");
    } else {
        WriteStatus(page,
                    L"Nine profiles, scrolled by two rows, over the blurred main window (the opening "
                    L"animation's end)");
    }
    // Every scene, including the default "open", ends at stage 2 and reports the scene as
    // complete.
    page.stage = 2;
    return true;
}

// Paints the page picture and handles both timers. Messages that arrive before g_page is set, or
// after it is cleared, fall back to default handling.
LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Page* page = g_page;
    switch (message) {
        case WM_PAINT:
            if (!page) break;
            PaintPage(window, page->canvas);
            return 0;
        case WM_TIMER:
            if (!page) return 0;
            // readyWritten guards against a second ready tick that was already queued before
            // KillTimer ran.
            if (wParam == kReadyTimer && !page->readyWritten) {
                ::KillTimer(window, kReadyTimer);
                WriteReadyFile(page->options.readyFile);
                page->readyWritten = true;
            }
            if (wParam == kPollTimer) {
                // Advance runs only until it succeeds, so the ready timer is started just once,
                // 600 ms after the scene is drawn.
                if (page->stage < 2 && Advance(*page)) ::SetTimer(window, kReadyTimer, 600, nullptr);
                if (PageTimeIsUp(page->options.readyFile, page->started, page->options.seconds)) {
                    ::DestroyWindow(window);
                }
            }
            return 0;
        // The quit message ends RunMessageLoop in RunProfilesPage.
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Shows dialogPicture. Erasing is skipped, so the background is never cleared before the copy.
LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Page* page = g_page;
    switch (message) {
        case WM_PAINT:
            if (!page) break;
            PaintPage(window, page->dialogPicture);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int RunProfilesPage(const ProfilesPageOptions& options) {
    CWin32AnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    const CEditorPageSetup editor;
    Page page;
    page.options = options;
    page.started = ::GetTickCount();
    const PageLayout layout = LayoutPage(options.height);
    page.header = layout.header;
    page.dialogWidth = layout.dialogWidth;
    page.dialogHeight = layout.dialogHeight;

    if (!DrawPageCanvas(
            page.canvas, options.width, options.height,
            options.heading + text::Format(L"   profile management: %ls, %ls children", options.scene.c_str(),
                                           g_bLayeredChild ? L"layered" : L"plain"))) {
        return 1;
    }
    LoadSkinImageToDC(editor.Skin(), L"MAIN_BG", g_tszSkinSet.c_str(), g_fDpiRateX, page.dialogPicture);
    // Without the MAIN_BG skin, an empty memory picture of the dialog's size stands in, so the
    // editor still has a background DC.
    if (!page.dialogPicture.Dc()) CreateMemoryDC(page.dialogWidth, page.dialogHeight, page.dialogPicture, TRUE);

    g_page = &page;
    page.page =
        CreatePageWindow(options.instance, L"Tapforge Gallery Profiles", PageProc, options.width, options.height);
    if (!page.page) return 1;
    page.dialog = CreateDialogStandIn(options.instance, L"Tapforge Gallery Profiles Dialog", DialogProc, page.page,
                                      page.header, page.dialogWidth, page.dialogHeight);
    if (!page.dialog) return 1;

    // The arrow is created before the editor window, which is given a pointer to it.
    page.downArrow.Create({.parent = page.dialog,
                           .background = page.dialogPicture.Dc(),
                           .x = ScaleLayout(profile_wnd::kUpArrowX),
                           .y = ScaleLayout(profile_wnd::kUpArrowY),
                           .width = ScaleLayout(profile_wnd::kIconWidth),
                           .height = ScaleLayout(profile_wnd::kIconHeight),
                           .skinNames = {L"DOWN_ARROW_NORMAL", L"DOWN_ARROW_HOVER", L"DOWN_ARROW_CLICK"},
                           .skinSet = g_tszSkinSet.c_str(),
                           .rate = g_fDpiRateX});
    ::UpdateWindow(page.dialog);
    LetWindowsSettle();
    page.window.Create(page.dialog, page.dialogPicture.Dc(), page.dialogWidth, page.dialogHeight, &page.store);
    page.window.m_pDialogDownArrow = &page.downArrow;
    page.window.SetItems(Items(), 4);
    page.downArrow.SuppressPresent(true);
    // The opening animation is started here; the poll timer afterwards only waits for it to leave
    // the window visible and the dialog enabled.
    PlayProfileWndStartup(page.dialog, page.dialogPicture.Dc(), page.downArrow, page.window);
    ::SetTimer(page.page, kPollTimer, 100, nullptr);

    RunMessageLoop();
    // The deletion set was built on page.window, so it goes before the window is released. g_page
    // is cleared before page goes out of scope.
    page.deletion.reset();
    page.window.Release();
    g_page = nullptr;
    return 0;
}
