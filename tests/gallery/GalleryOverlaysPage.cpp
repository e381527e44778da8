#include "GalleryOverlaysPage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <iterator>
#include <memory>

#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/toolkit/Language.h"
#include "ui/main/OverlayRules.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/main/win32/MenuWndSwipeAnimation.h"
#include "ui/main/win32/Overlays.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/TransparentButton.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

namespace {

// Posted from the swipe's frame callback to the dialog, so the pause happens in DialogProc and not
// inside the animation's callback.
constexpr UINT kPauseMessage = WM_APP + 1;
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kReadyTimer = 2;
constexpr int kRowCount = 3;

struct Page {
    OverlaysPageOptions options;
    HWND page = nullptr;    // the full-screen page with the heading
    HWND dialog = nullptr;  // the stand-in for the main dialog
    CBitmapDC canvas;
    CBitmapDC dialogPicture;
    int dialogWidth = 0, dialogHeight = 0, header = 0;
    CAnimationHeartbeat* heartbeat = nullptr;
    CMenuWnd menu;
    std::unique_ptr<CMenuWndSwipeAnimation> swipe;
    // Stays -1 until the first swipe frame reports a width.
    int swipeWidth = -1;
    CPromptHost prompts;
    CMaskWnd mask;
    CTransparentButton rows[kRowCount];
    CMoveWnd move;
    // readyPending marks that the scene is ready and the ready timer is set; readyWritten keeps
    // the ready file to a single write even if the timer is set again.
    bool readyPending = false;
    bool readyWritten = false;
    std::wstring status;
    // Tick count at start, handed to PageTimeIsUp on each poll.
    DWORD started = 0;
};

// Set just before the windows are created and cleared after the loop; every procedure checks it
// for null before use.
Page* g_page = nullptr;

// The failures the editor tells, for the "tell" scene (chosen by the prompt number); the first is the
// longest in most languages.
constexpr const wchar_t* kToldTexts[] = {L"IDS_APPLY_FAIL_1",     L"IDS_APPLY_FAIL_2",     L"IDS_APPLY_FAIL_3",
                                         L"IDS_APPLY_FAIL_4",     L"IDS_SAVE_FAIL",        L"IDS_SAVE_LIST_FAIL",
                                         L"IDS_RECORD_FAIL",      L"IDS_IMPORT_FAIL",      L"IDS_IMPORT_REFUSED_1",
                                         L"IDS_IMPORT_REFUSED_2", L"IDS_IMPORT_REFUSED_3", L"IDS_IMPORT_REFUSED_4",
                                         L"IDS_EXPORT_FAIL"};

// Any number outside the table falls back to the first key: -1 or 13 give IDS_APPLY_FAIL_1, while
// 4 gives IDS_SAVE_FAIL.
const wchar_t* ToldTextKey(int number) {
    return kToldTexts[number >= 0 && number < static_cast<int>(std::size(kToldTexts)) ? number : 0];
}

// Repaints only the band below the dialog. On a 1080-pixel page unit is 1, so the band starts 8
// pixels under the dialog. It is filled with the page colour first so a longer earlier status is
// wiped, and UpdateWindow shows it at once.
void WriteStatus(Page& page) {
    const float unit = static_cast<float>(page.options.height) / 1080.0f;
    const int top = page.header + page.dialogHeight + static_cast<int>(8 * unit);
    Gdiplus::Graphics graphics(page.canvas.Dc());
    Gdiplus::SolidBrush brush{Gdiplus::Color(kPageColour)};
    graphics.FillRectangle(&brush, 0, top, page.canvas.Width(), page.canvas.Height() - top);
    Label(page.canvas.Dc(), page.status, 8, static_cast<float>(top), static_cast<float>(page.canvas.Width()) - 16,
          30 * unit, 18 * unit);
    RECT band{0, top, page.canvas.Width(), page.canvas.Height()};
    ::InvalidateRect(page.page, &band, FALSE);
    ::UpdateWindow(page.page);
}

// The dialog's look: "MAIN_BG" at its size with the texts of two command buttons, so the backdrop has
// something to blur.
void DrawDialogPicture(Page& page, HMODULE skin) {
    // The dark fill stays visible wherever there is no skin module or no background picture.
    if (!CreateMemoryDC(page.dialogWidth, page.dialogHeight, page.dialogPicture, TRUE)) return;
    Gdiplus::Graphics graphics(page.dialogPicture.Dc());
    graphics.Clear(Gdiplus::Color(0xFF303036));
    if (std::unique_ptr<Gdiplus::Bitmap> background =
            skin ? LoadSkinImage(skin, L"MAIN_BG", g_tszSkinSet.c_str()) : nullptr) {
        graphics.DrawImage(background.get(), Gdiplus::Rect(0, 0, page.dialogWidth, page.dialogHeight));
    }
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetTextContrast(0);
    const wchar_t* names[3] = {g_tszMacroText.c_str(), g_tszAppText.c_str(), g_tszWebText.c_str()};
    // Five lines cycle the three command texts (M1 macro, M2 application, M3 web, M4 macro, M5
    // application), 62 scaled pixels apart; RunOverlaysPage must read those texts before this
    // runs.
    for (int k = 0; k < 5; ++k) {
        DrawStyledText(graphics, text::Format(L"M%d  %ls", k + 1, names[k % 3]).c_str(),
                       Gdiplus::Rect(ScaleLayout(60), ScaleLayout(165 + 62 * k), ScaleLayout(200), ScaleLayout(40)), 3,
                       33);
    }
}

LRESULT CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Page* page = g_page;
    switch (message) {
        case WM_PAINT:
            if (!page) break;
            PaintPage(window, page->dialogPicture);
            return 0;
        // Nothing is erased, because WM_PAINT covers the whole window with the picture.
        case WM_ERASEBKGND: return 1;
        case kPauseMessage:
            // Several frames may post the pause before it is handled; each one rewrites the status
            // and restarts the ready timer, while readyWritten still limits the file to one write.
            if (page && page->swipe) {
                page->swipe->Pause();
                page->status = text::Format(
                    L"CMenuWndSwipeAnimation paused mid-way: %d of %d columns of the menu shown (\"Integer\" 0 -> %d, "
                    L"slowed to 2 s for the picture; %.1f s in the program)",
                    page->swipeWidth, page->menu.Width(), page->menu.Width(), kMenuSwipeSeconds);
                WriteStatus(*page);
                page->readyPending = true;
                ::SetTimer(page->page, kReadyTimer, 400, nullptr);
            }
            return 0;
        default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs on every poll until a scene is ready. Prompt and tell wait for the message to be fully
// opaque, mask for the mask at 255, and drag only for the move window to exist. The menu scene has
// no case here because DialogProc marks it when the swipe pauses.
void CheckReady(Page& page) {
    const std::wstring& scene = page.options.scene;
    if (!page.readyPending) {
        if (scene == L"prompt" && page.prompts.IsOpen() && page.prompts.Message().ShownAlpha() == 255) {
            page.status = text::Format(
                L"CMessageWnd, prompt %d (%ls) in 0x%X over the backdrop: 0.3 size, %d blur "
                L"passes, veil at %d",
                page.options.prompt, PromptTextKey(page.options.prompt).c_str(), page.options.languageId,
                kBackdropBlurPasses, kBackdropVeilAlpha);
            page.readyPending = true;
        } else if (scene == L"tell" && page.prompts.IsOpen() && page.prompts.Message().ShownAlpha() == 255) {
            page.status = text::Format(L"CMessageWnd telling %ls in 0x%X (one acknowledging button, IDS_OK)",
                                       ToldTextKey(page.options.prompt), page.options.languageId);
            page.readyPending = true;
        } else if (scene == L"mask" && page.mask.ShownAlpha() == 255) {
            page.status = L"CMaskWnd at full opacity (BLACK_MASK_WHEN_RECORDING after its five-frame fade)";
            page.readyPending = true;
        } else if (scene == L"drag" && page.move.IsCreated()) {
            page.status = text::Format(L"CMoveWnd: row 1 dragged over row 2 at opacity %d of 255", kDragPictureAlpha);
            page.readyPending = true;
        }
        if (page.readyPending && scene != L"menu") WriteStatus(page);
        if (page.readyPending) ::SetTimer(page.page, kReadyTimer, 400, nullptr);
    }
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Page* page = g_page;
    switch (message) {
        case WM_PAINT:
            if (!page) break;
            PaintPage(window, page->canvas);
            return 0;
        case WM_TIMER:
            if (!page) return 0;
            // The ready timer is killed as it fires and the file is written once, so a timer set
            // again later writes nothing more.
            if (wParam == kReadyTimer && !page->readyWritten) {
                ::KillTimer(window, kReadyTimer);
                WriteReadyFile(page->options.readyFile);
                page->readyWritten = true;
            }
            if (wParam == kPollTimer) {
                CheckReady(*page);
                // Polling also enforces the time limit: destroying the page window brings
                // WM_DESTROY and then the end of the loop.
                if (PageTimeIsUp(page->options.readyFile, page->started, page->options.seconds)) {
                    ::DestroyWindow(window);
                }
            }
            return 0;
        // WM_QUIT lets RunOverlaysPage leave its loop and tear the scene down.
        case WM_DESTROY: ::PostQuitMessage(0); return 0;
        default: break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void ShowRows(Page& page) {
    // One style value per button state, kStateCount of them, handed to SetCaption.
    const int styles[button::kStateCount] = {31, 31, 33, 33, 33, 33, 31};
    // pitch is 5 scaled pixels less than a row's height, so the rows overlap; at rate 1 they start
    // at 150, 192 and 234.
    const int x = ScaleLayout(300), top = ScaleLayout(150), pitch = ScaleLayout(47) - ScaleLayout(5);
    for (int row = 0; row < kRowCount; ++row) {
        CTransparentButton& button = page.rows[row];
        button.Create({.parent = page.dialog,
                       .background = page.dialogPicture.Dc(),
                       .x = x,
                       .y = top + row * pitch,
                       .width = ScaleLayout(461),
                       .height = ScaleLayout(47),
                       .skinNames = {L"BIG_TAB_NORMAL", L"BIG_TAB_HOVER", L"BIG_TAB_FOCUS", L"BIG_TAB_FOCUS_HOVER"},
                       .skinSet = g_tszSkinSet.c_str(),
                       .keepPictureSize = false,
                       .rate = g_fDpiRateX});
        button.SetFocused(row == 0);
        button.SetCaption(text::Format(L"Profile %d", row + 1).c_str(), ScaleLayout(20), 0, ScaleLayout(300),
                          ScaleLayout(47), 3, styles);
        button.UpdateButton(FALSE, 0);
    }
    // Row 1 picked up and carried half a row down and a little to the right.
    page.move.Create(page.dialog, ScaleLayout(461), ScaleLayout(47));
    // At rate 1 the point is (330, 213) in the dialog, inside the second row, and it is turned
    // into screen coordinates before Show.
    POINT at{x + ScaleLayout(30), top + pitch + pitch / 2};
    ::ClientToScreen(page.dialog, &at);
    page.move.Show(page.rows[0].GetSafeHwnd(), page.rows[0].GetComposeDC(), at.x, at.y);
}

}  // namespace

int RunOverlaysPage(const OverlaysPageOptions& options) {
    CWin32AnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope scope(heartbeat);
    const CEditorPageSetup editor;
    Page page;
    page.options = options;
    page.heartbeat = &heartbeat;
    page.started = ::GetTickCount();
    const PageLayout layout = LayoutPage(options.height);
    page.header = layout.header;
    page.dialogWidth = layout.dialogWidth;
    page.dialogHeight = layout.dialogHeight;

    // The language globals are set and the three command texts read before DrawDialogPicture,
    // which draws them.
    g_wLangID = options.languageId;
    g_tszLangID = FormatLanguageId(options.languageId);
    g_nLanguageIndex = LanguageIndexForId(options.languageId);
    ReadLanguageText(L"IDS_MACRO", &g_tszMacroText);
    ReadLanguageText(L"IDS_APP", &g_tszAppText);
    ReadLanguageText(L"IDS_WEB", &g_tszWebText);

    if (!DrawPageCanvas(
            page.canvas, options.width, options.height,
            options.heading + text::Format(L"   overlays: %ls, language 0x%X, %ls children", options.scene.c_str(),
                                           options.languageId, g_bLayeredChild ? L"layered" : L"plain"))) {
        // Each setup failure returns 1 before the loop; a finished run returns 0.
        return 1;
    }
    DrawDialogPicture(page, editor.Skin());

    // g_page must be set before the windows exist, because their procedures read it for the first
    // paint.
    g_page = &page;
    page.page =
        CreatePageWindow(options.instance, L"Tapforge Gallery Overlays", PageProc, options.width, options.height);
    if (!page.page) return 1;
    page.dialog = CreateDialogStandIn(options.instance, L"Tapforge Gallery Dialog", DialogProc, page.page, page.header,
                                      page.dialogWidth, page.dialogHeight);
    if (!page.dialog) return 1;
    ::UpdateWindow(page.dialog);
    if (options.scene == L"drag") ShowRows(page);
    // Let the dialog reach the screen before anything captures it.
    LetWindowsSettle();

    if (options.scene == L"menu") {
        const int key = 1;
        page.menu.Create(page.dialog, ScaleLayout(kMenuDesignWidth), ScaleLayout(kMenuDesignHeight));
        // The menu opens for key 1, at a y of 173 + 62 scaled pixels.
        page.menu.Show(ScaleLayout(267), ScaleLayout(173 + 62 * key), key, 1);
        page.swipe = std::make_unique<CMenuWndSwipeAnimation>(page.menu);
        // Slowed down for the picture: the same frames over 2 s instead of 0.1 s.
        page.swipe->SetIntegerConfiguration(CLinerConfiguration(0, 0, page.menu.Width(), 2.0));
        // Captures page by reference, and the swipe is reset before page goes. Each frame records
        // its width, and any width from half up to but not including the full width posts the
        // pause.
        page.swipe->m_onFrame = [&page](int width) {
            page.swipeWidth = width;
            if (width >= page.menu.Width() / 2 && width < page.menu.Width()) {
                ::PostMessageW(page.dialog, kPauseMessage, 0, 0);
            }
        };
        // If Initialize fails, the swipe never starts, no pause is posted, and the menu scene is
        // never marked ready.
        if (SUCCEEDED(page.swipe->Initialize())) page.swipe->Start();
    } else if (options.scene == L"prompt") {
        page.prompts.Attach(page.dialog);
        page.prompts.ShowBlurBackdrop(kBackdropRate, TRUE);
        page.prompts.ShowPromptMessage(page.dialog, options.prompt);
    } else if (options.scene == L"tell") {
        std::wstring told;
        ReadLanguageText(ToldTextKey(options.prompt), &told, kLanguageTextUnits);
        page.prompts.Attach(page.dialog);
        page.prompts.ShowBlurBackdrop(kBackdropRate, TRUE);
        page.prompts.ShowTellMessage(page.dialog, told);
    } else if (options.scene == L"mask") {
        page.mask.Create(page.dialog, 0, 0, page.dialogWidth, page.dialogHeight, g_fDpiRateX);
        page.mask.Show();
    }
    ::SetTimer(page.page, kPollTimer, 100, nullptr);

    RunMessageLoop();
    // Teardown goes in order: the swipe first because its callback refers to page, then the
    // message, the rows and the backdrop. g_page is cleared last, so any later message finds null.
    page.swipe.reset();
    page.prompts.CloseMessage();
    for (CTransparentButton& row : page.rows) row.ReleaseButton();
    ReleaseBlurBackdrop();
    g_page = nullptr;
    return 0;
}
