/*
 * Builds the controls page: it draws the main background and a heading into the page DC, then
 * creates real edit, scroll bar and progress controls in holder windows over that area. It returns
 * a CControlsPage that owns them. Before the controls are created, the area under the main holder
 * is copied from pageDC into a temporary DC, which they take as their background. The edits' popup
 * editors are then opened and filled with typed text. Each progress display fills a main-sized
 * holder placed inside a short band, so only a strip around its bar shows. Destroying the page
 * through ControlsPagePtr releases every control and clears the skin module.
 */
#include "GalleryControlsPage.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <atomic>
#include <string>

#include "core/log/CallGuarded.h"
#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/EditWnd.h"
#include "ui/toolkit/win32/ProgressWnd.h"
#include "ui/toolkit/win32/ScrollWnd.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

// Draws one white line of text from a point, or nothing if the font family cannot be created.
void Caption(Gdiplus::Graphics& graphics, const std::wstring& text, float x, float y, float size) {
    std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
    if (!family) return;
    Gdiplus::Font font(family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
    graphics.DrawString(text.c_str(), -1, &font, Gdiplus::PointF(x, y), &brush);
}

struct EditSample {
    int kind, x, y;
    const wchar_t* value;
    const wchar_t* typing;  // what the open editor holds
};
// Kind, position in design units, the committed value and the text the open editor holds.
const EditSample kEditSamples[] = {
    {0, 80, 150, L"800", L"950"},
    {1, 80, 220, L"C:\\Games\\Arena\\launcher.exe", L"C:\\Games\\Arena\\launcher_x64.exe"},
    {2, 80, 290, L"https://tapforge.example/profiles", L"https://tapforge.example/profiles/arena-night"},
};

struct ScrollSample {
    int kind, x, visible, total, first;
};
// For example {1, 800, 9, 30, 10}: 9 of 30 rows visible, starting at row 10.
const ScrollSample kScrollSamples[] = {{0, 720, 9, 40, 0}, {1, 800, 9, 30, 10}, {2, 880, 9, 60, 51}};

const int kPercents[] = {0, 50, 100};

}  // namespace

// Holds the controls together with what they point into: the percentages given to
// SetPercentageSource and the PaintSource stored in the holder's window data.
class CControlsPage {
public:
    CEditWnd edits[3];
    CScrollWnd bars[3];
    CProgressWnd progress[3];
    std::atomic<int32_t> percent[3];
    CBitmapDC veil;
    CProgramResources skin;
    PaintSource mainBackground{};

    // Releases the controls before the veil they draw with is reset, then clears the skin module
    // set by ShowControlsPage.
    ~CControlsPage() {
        for (CEditWnd& edit : edits) edit.Release();
        for (CScrollWnd& bar : bars) bar.Release();
        for (CProgressWnd& display : progress) display.Release();
        veil.Reset();
        SetSkinModule(nullptr);
    }
};

// Defined here, where CControlsPage is a complete type, so delete runs its destructor.
void CControlsPageDeleter::operator()(CControlsPage* page) const { delete page; }

ControlsPagePtr ShowControlsPage(HWND window, HDC pageDC, int width, int height, int header) {
    ControlsPagePtr page(new CControlsPage);
    const std::wstring folder = ProgramFolder();
    SetSkinModule(page->skin.Get());
    g_tszINIPath = folder + L"\\Tapforge.ini";

    const int mainWidth = ScaleLayout(1100);
    const int mainHeight = ScaleLayout(619);
    const float unit = static_cast<float>(height) / 1080.0f;
    {
        // Scoped so the Graphics object is destroyed before the GDI calls below read pageDC.
        Gdiplus::Graphics graphics(pageDC);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (std::unique_ptr<Gdiplus::Bitmap> background = LoadControlSkin(L"MAIN_BG")) {
            graphics.DrawImage(background.get(), 0, header, mainWidth, mainHeight);
        }
        Caption(graphics,
                text::Format(L"Skin set %ls   DPI rate %.2f   value boxes with their editors open, scroll bars "
                             L"220 / 288 / 295, progress at 0, 50 and 100 %%",
                             g_tszSkinSet.c_str(), g_fDpiRateX),
                8, 4 * unit, 18 * unit);
    }
    // The controls copy what lies under them from the page, as from their owner's background picture.
    HDC backDC = ::CreateCompatibleDC(pageDC);
    // Holds the main area moved to the origin, so holder-relative positions of the controls match
    // their background.
    CBitmapHandle shifted(::CreateCompatibleBitmap(pageDC, mainWidth, mainHeight));
    HGDIOBJ previous = ::SelectObject(backDC, shifted.Get());
    ::BitBlt(backDC, 0, 0, mainWidth, mainHeight, pageDC, 0, header, SRCCOPY);
    HWND main = CreateHolder(window, 0, header, mainWidth, mainHeight);
    // The holder shows the main background; the controls are its children.
    page->mainBackground = PaintSource{pageDC, 0, header};
    ::SetWindowLongPtrW(main, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&page->mainBackground));
    ::InvalidateRect(main, nullptr, FALSE);
    for (int i = 0; i < 3; ++i) {
        const EditSample& sample = kEditSamples[i];
        // Each iteration creates one edit and one scroll bar; all three bars share the same y of
        // 150 units.
        page->edits[i].Create(main, backDC, sample.kind, ScaleLayout(sample.x), ScaleLayout(sample.y));
        page->edits[i].SetValueText(sample.value);
        const ScrollSample& bar = kScrollSamples[i];
        page->bars[i].Create(main, backDC, bar.kind, ScaleLayout(bar.x), ScaleLayout(150));
        page->bars[i].SetRange(bar.visible, bar.total, bar.first);
    }
    ::SelectObject(backDC, previous);
    ::DeleteDC(backDC);
    ::UpdateWindow(main);

    // Every editor open: each gets the focus in turn, which ends the previous edit; the ended ones are
    // shown again without the focus, the last one keeps it.
    for (CEditWnd& edit : page->edits) edit.m_PopupEdit.Show(TRUE);
    MSG msg;
    // Dispatches the focus changes caused by opening the editors before the text is set.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    for (int i = 0; i < 3; ++i) {
        CPopupWnd& popup = page->edits[i].m_PopupEdit;
        popup.SetText(kEditSamples[i].typing);
        const LPARAM end = ::GetWindowTextLengthW(popup.GetEditHwnd());
        ::SendMessageW(popup.GetEditHwnd(), EM_SETSEL, end, end);
        // Only the last editor is shown again with Show(TRUE) and keeps the focus; the others are
        // raised without being activated.
        if (i == 2) {
            popup.Show(TRUE);
            ::SendMessageW(popup.GetEditHwnd(), EM_SETSEL, end, end);
        } else {
            ::SetWindowPos(popup.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
    }

    // The progress displays: each covers a main-window-sized holder of which a band around the bar is seen.
    LoadSkinImageToDC(page->skin.Get(), L"BLACK_MASK", g_tszSkinSet.c_str(), g_fDpiRateX, page->veil);
    // The bar's offset inside the main area: each inner holder sits at -bandTop within its band,
    // so only rows bandTop to bandTop + bandHeight show.
    const int bandTop = ScaleLayout(258);
    const int bandHeight = ScaleLayout(64);
    const int gap = ScaleLayout(6);
    for (int i = 0; i < 3; ++i) {
        // Bands stack below the main area, one gap apart.
        const int y = header + mainHeight + gap + i * (bandHeight + gap);
        // A band that would pass the page bottom ends the loop, so a short page gets fewer
        // displays.
        if (y + bandHeight > height) break;
        HWND band = CreateHolder(window, 0, y, mainWidth, bandHeight);
        HWND holder = CreateHolder(band, 0, -bandTop, mainWidth, mainHeight);
        // Starts at 0 while the display is created, then is set to the sample value and redrawn.
        page->percent[i] = 0;
        page->progress[i].SetPercentageSource(&page->percent[i]);
        page->progress[i].Create(holder, page->veil.Dc(), mainWidth, mainHeight);
        page->percent[i] = kPercents[i];
        page->progress[i].UpdateProgress();
    }
    // The page's own paint must leave the controls alone.
    ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return page;
}
