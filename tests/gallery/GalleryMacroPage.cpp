/*
 * Builds the macro editor page in one of its named states. ShowMacroPage draws the main background
 * and a caption into the page DC and copies that area into an offscreen bitmap that the editor
 * uses as its background. It creates a holder window whose user data points at a PaintSource kept
 * in the page object. The editor is filled with SampleRecords or an empty list, then driven into
 * the named state by messages or direct calls. Pump drains the queue before the final redraw, and
 * CMacroPage keeps the editor, skin and bitmap alive until the page pointer goes.
 */
#include "GalleryMacroPage.h"

#include <objidl.h>
#include <gdiplus.h>

#include <vector>

#include "core/profile/KeyRecord.h"
#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/macro/MacroMessages.h"
#include "ui/macro/win32/MacroWnd.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

// A plausible macro: Ctrl+Shift+S, a click, typing "go" with a right click, in 20 events.
std::vector<KEY_RECORD> SampleRecords() {
    struct Event {
        int vk;
        bool press;
        int delay;
    };
    const Event events[] = {{0xA2, true, 60},  {0xA0, true, 35},    {'S', true, 48},  {'S', false, 90},
                            {0xA0, false, 20}, {0xA2, false, 15},   {1, true, 400},   {1, false, 85},
                            {'G', true, 120},  {'G', false, 70},    {'O', true, 66},  {'O', false, 64},
                            {2, true, 1000},   {2, false, 110},     {0x0D, true, 30}, {0x0D, false, 45},
                            {0x70, true, 800}, {0x70, false, 1200}, {0x20, true, 10}, {0x20, false, 32768}};
    std::vector<KEY_RECORD> records;
    for (const Event& e : events) {
        KEY_RECORD r;
        r.nVirtualKey = e.vk;
        r.bPress = e.press;
        r.nDelay = e.delay;
        // Values 1 and 2 mark mouse buttons and get their usages directly; any other key whose
        // usage lookup fails gets 0.
        r.nUsbKeyId = e.vk == 1   ? USAGE_LEFT_BUTTON
                      : e.vk == 2 ? USAGE_RIGHT_BUTTON
                                  : UsageFromVirtualKey(e.vk).value_or(0);
        // Only keyboard events get an lParam: the scan code goes from bit 16 up, and a release
        // also sets the top bit.
        if (e.vk > 2) {
            r.lParam = static_cast<int32_t>(::MapVirtualKeyW(e.vk, MAPVK_VK_TO_VSC) << 16);
            if (!e.press) r.lParam |= static_cast<int32_t>(0x80000000u);
        }
        BuildKeyTexts(r);
        records.push_back(r);
    }
    return records;
}

// Dispatches every queued message without waiting, so work the editor posted during setup is
// handled before the page is redrawn.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

}  // namespace

// The destructor calls editor.Destroy before the skin module is cleared and before any member,
// including skin, is destroyed.
class CMacroPage {
public:
    CMacroWnd editor;
    CProgramResources skin;
    // Its address is stored in the holder's user data, so it lives in the page object and not on
    // ShowMacroPage's stack.
    PaintSource mainBackground{};
    CBitmapDC back;
    ~CMacroPage() {
        editor.Destroy();
        SetSkinModule(nullptr);
    }
};

void CMacroPageDeleter::operator()(CMacroPage* page) const { delete page; }

// A prefix test: "macro-delay" and "macro" match, "my-macro" does not.
bool IsMacroPage(const std::wstring& page) { return page.rfind(L"macro", 0) == 0; }

MacroPagePtr ShowMacroPage(HWND window, HDC pageDC, int width, int height, int header, const std::wstring& name) {
    MacroPagePtr page(new CMacroPage);
    SetSkinModule(page->skin.Get());
    g_tszINIPath = ProgramFolder() + L"\\Tapforge.ini";
    const int mainWidth = ScaleLayout(1100);
    const int mainHeight = ScaleLayout(619);
    const float unit = static_cast<float>(height) / 1080.0f;
    {
        Gdiplus::Graphics graphics(pageDC);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (std::unique_ptr<Gdiplus::Bitmap> background = LoadControlSkin(L"MAIN_BG")) {
            graphics.DrawImage(background.get(), 0, header, mainWidth, mainHeight);
        }
        std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
        if (family) {
            Gdiplus::Font font(family.get(), 18 * unit, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
            const std::wstring caption =
                text::Format(L"Skin set %ls   DPI rate %.2f   language 0x%X   macro editor: %ls", g_tszSkinSet.c_str(),
                             g_fDpiRateX, g_wLangID, name.c_str());
            graphics.DrawString(caption.c_str(), -1, &font, Gdiplus::PointF(8, 4 * unit), &brush);
        }
    }
    // The stand-in main window: its background picture, with the editor at its place.
    if (!CreateMemoryDC(mainWidth, mainHeight, page->back, TRUE)) return page;
    ::BitBlt(page->back.Dc(), 0, 0, mainWidth, mainHeight, pageDC, 0, header, SRCCOPY);
    HWND main = CreateHolder(window, 0, header, mainWidth, mainHeight);
    // Points the holder at pageDC offset by header, the same area the recording mask is later
    // blended into before main is redrawn.
    page->mainBackground = PaintSource{pageDC, 0, header};
    ::SetWindowLongPtrW(main, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&page->mainBackground));
    ::InvalidateRect(main, nullptr, FALSE);
    ::UpdateWindow(main);
    CMacroWnd& editor = page->editor;
    editor.Create(main, page->back.Dc(), ScaleLayout(352), ScaleLayout(173), ScaleLayout(701), ScaleLayout(348));
    // Any other name, "macro-empty" included, leaves the list empty, and only "macro-recording"
    // goes on to click record.
    if (name == L"macro" || name == L"macro-delay") {
        editor.m_vtKeyRecord = SampleRecords();
        editor.LoadVectorData();
        if (name == L"macro") {
            // Row 4 selected with the arrow keys, the view paged down by the wheel so the bar shows it.
            ::SendMessageW(editor.GetSafeHwnd(), WM_SCROLL_PAGEDOWN, 1, 0);
            for (int i = 0; i < 4; ++i) ::SendMessageW(editor.GetSafeHwnd(), WM_ARROW_ACTION, 2, 0);
        } else {
            editor.OpenDelayPopup(4);
            editor.DelayPopup().SetText(L"250");
        }
    } else {
        editor.m_vtKeyRecord.clear();
        editor.LoadVectorData();
        if (name == L"macro-recording") {
            editor.m_RecButton.Click(0);
            // The host's answer to WM_ACTION_RECORD: the dark mask over itself above the editor.
            CBitmapDC mask;
            if (LoadSkinImageToDC(page->skin.Get(), L"BLACK_MASK_WHEN_RECORDING", g_tszSkinSet.c_str(), g_fDpiRateX,
                                  mask)) {
                // With constant alpha 255 and AC_SRC_ALPHA, the mask's own per-pixel alpha sets
                // the darkening, stretched from the picture's size over the whole main area.
                BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                ::AlphaBlend(pageDC, 0, header, mainWidth, mainHeight, mask.Dc(), 0, 0, mask.Width(), mask.Height(),
                             blend);
                ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
        }
    }
    Pump();
    ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | WS_CLIPCHILDREN);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return page;
}
