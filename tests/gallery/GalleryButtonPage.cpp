/*
 * Draws a gallery page of skinned buttons into a page DC by creating real CTransparentButton
 * objects under an off-screen parent, putting each into one state and alpha-blending its composed
 * picture onto the page. kFamilies gives each family six state picture names, a design size and an
 * Extra that AddExtras turns into a caption, label, overlay, sub-buttons or file icon. PutInLook
 * sets focus, enable and mouse state, including a normal-to-hover cross-fade advanced by hand and
 * held half-way. DrawButtonPage lays the cells out in rows that wrap at the page width, with a
 * caption above each cell. It sets the skin module for the whole drawing and clears it at the end.
 */
#include "tests/gallery/GalleryButtonPage.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "text/WideText.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

namespace {

// Chooses the branch AddExtras takes for a family.
enum class Extra { Caption, TabLabelAndOverlay, None, ProfileRow, WebTile, AppTile };

struct Family {
    const wchar_t* title;
    // A nullptr entry means the family has no picture for that state; the application tile, for
    // example, has no NORMAL picture.
    const wchar_t* names[6];  // NORMAL, HOVER, CLICK, FOCUS, FOCUS_HOVER, DISABLE
    // Converted with ScaleLayout before use, both for the button and for the cell width.
    int width, height;        // design units
    Extra extra;
};

const Family kFamilies[] = {
    {L"Command button, caption drawn once into its pictures",
     {L"BTN_NORMAL", L"BTN_HOVER", L"BTN_CLICK", nullptr, nullptr, L"BTN_DISABLE"},
     180,
     50,
     Extra::Caption},
    {L"Profile tab: label and the applied mark as overlay",
     {L"TAB_NORMAL", L"TAB_HOVER", nullptr, L"TAB_FOCUS", L"TAB_FOCUS_HOVER", nullptr},
     180,
     50,
     Extra::TabLabelAndOverlay},
    {L"OFF/ON switch (FOCUS pictures are ON; FOCUS_CLICK falls back to FOCUS_HOVER)",
     {L"OFF_NORMAL", L"OFF_HOVER", nullptr, L"ON_NORMAL", L"ON_HOVER", nullptr},
     105,
     34,
     Extra::None},
    {L"Close button",
     {L"CLOSE_NORMAL", L"CLOSE_HOVER", L"CLOSE_CLICK", nullptr, nullptr, nullptr},
     25,
     25,
     Extra::None},
    {L"Website tile: hover-only delete sub-button (shown while hovered), label",
     {L"WEB_TAB_NORMAL", L"WEB_TAB_HOVER", nullptr, L"WEB_TAB_FOCUS", L"WEB_TAB_FOCUS_HOVER", nullptr},
     170,
     91,
     Extra::WebTile},
    {L"Application tile: file icon (no NORMAL picture: the background shows)",
     {nullptr, L"APP_TILE_HOVER", nullptr, L"APP_TILE_FOCUS", nullptr, nullptr},
     77,
     77,
     Extra::AppTile},
    {L"Profile row: hover-only delete and export sub-buttons, label",
     {L"BIG_TAB_NORMAL", L"BIG_TAB_HOVER", nullptr, L"BIG_TAB_FOCUS", L"BIG_TAB_FOCUS_HOVER", nullptr},
     461,
     47,
     Extra::ProfileRow},
};

// One cell: the state the button is put in.
struct Look {
    const wchar_t* name;
    // The mouse state passed to SetMouseState: 0, 1 and 2 are used for the looks named normal,
    // hover and pressed.
    int mouse;
    bool focus;
    bool enable;
    int hoveredSlot;  // a sub-button under the mouse, -1 none
    bool midFade;     // normal -> hover, caught half-way
};

// Every family is drawn in all eight of these looks.
const Look kLooks[] = {
    {L"normal", 0, false, true, -1, false},       {L"hover", 1, false, true, -1, false},
    {L"pressed", 2, false, true, -1, false},      {L"focus", 0, true, true, -1, false},
    {L"focus + hover", 1, true, true, -1, false}, {L"focus + pressed", 2, true, true, -1, false},
    {L"disabled", 0, false, false, -1, false},    {L"cross-fade at 2 of 4", 0, false, true, -1, true},
};
// Appended only for the ProfileRow family; focus set on a look means the sub-button is shown
// pressed rather than hovered.
const Look kSubButtonLooks[] = {
    {L"sub-button 0 hovered", 1, false, true, 0, false},
    {L"focus, sub-button 1 pressed", 0, true, true, 1, false},
};

Gdiplus::Image* SkinPicture(HMODULE module, const wchar_t* name) {
    // Takes the picture out of its unique_ptr, so the raw pointer is handed on to the button's
    // setters.
    return LoadSkinImage(module, name, g_tszSkinSet.c_str()).release();
}

// Sub-button pictures named "<base>_<STATE>..." in the profile-row pattern.
void SetRowSubButton(CTransparentButton& button, HMODULE module, int slot, BOOL hoverOnly, const wchar_t* base, int x,
                     int y, int w, int h) {
    const std::wstring b = base;
    // Eight slots: five named pictures, then slot 5 repeats the click picture below; slots 6 and 7
    // stay null.
    Gdiplus::Image* pictures[8] = {SkinPicture(module, (b + L"_NORMAL_IN_NORMAL_TAB").c_str()),
                                   SkinPicture(module, (b + L"_HOVER_IN_NORMAL_TAB").c_str()),
                                   SkinPicture(module, (b + L"_CLICK_IN_BOTH_TABS").c_str()),
                                   SkinPicture(module, (b + L"_NORMAL_IN_FOCUS_TAB").c_str()),
                                   SkinPicture(module, (b + L"_HOVER_IN_FOCUS_TAB").c_str()),
                                   nullptr,
                                   nullptr,
                                   nullptr};
    // The click picture is shared by both tabs.
    pictures[5] = pictures[2];
    button.SetSubButton(hoverOnly, slot, pictures, x, y, w, h);
}

void AddExtras(CTransparentButton& button, const Family& family, HMODULE module, int width, int height) {
    switch (family.extra) {
        case Extra::Caption: {
            // Seven entries, one per state slot, handed to the button as they stand; only the last
            // differs here.
            const int styles[7] = {41, 41, 41, 41, 41, 41, 42};
            button.SetCaption(L"Apply", 0, 0, width, height, 4, styles);
            break;
        }
        case Extra::TabLabelAndOverlay: {
            const int styles[7] = {36, 37, 37, 37, 37, 37, 36};
            // The label starts 36 units from the left so it clears the hook overlay drawn from 10
            // to 32 units.
            button.SetLabel(L"Profile 1", ScaleLayout(36), 0, width - ScaleLayout(40), height, 3, styles);
            std::vector<std::unique_ptr<Gdiplus::Image>> hooks;
            hooks.emplace_back(SkinPicture(module, L"HOOK_IN_NORMAL_TAB"));
            hooks.emplace_back(SkinPicture(module, L"HOOK_IN_FOCUS_TAB"));
            // Slots 3 to 5 use the focus-tab hook (index 1); the others use the normal-tab hook.
            const int overlayIndex[7] = {0, 0, 0, 1, 1, 1, 0};
            button.SetOwnedOverlays(
                std::move(hooks), overlayIndex,
                Gdiplus::Rect(ScaleLayout(10), (height - ScaleLayout(18)) / 2, ScaleLayout(22), ScaleLayout(18)));
            button.ShowOverlay(true);
            break;
        }
        case Extra::WebTile: {
            const int styles[7] = {55, 55, 55, 55, 55, 55, 43};
            button.SetLabel(L"tapforge.example", ScaleLayout(6), height - ScaleLayout(30), width - ScaleLayout(12),
                            ScaleLayout(26), 4, styles);
            // Only the first three slots are named; aggregate initialisation leaves the other five
            // null.
            Gdiplus::Image* pictures[8] = {SkinPicture(module, L"DELETE_WEB_NORMAL"),
                                           SkinPicture(module, L"DELETE_WEB_HOVER"),
                                           SkinPicture(module, L"DELETE_WEB_CLICK")};
            // A hover-only delete button near the top-right corner, 18 units in from the right
            // edge and 5 down.
            button.SetSubButton(TRUE, 0, pictures, width - ScaleLayout(18), ScaleLayout(5), ScaleLayout(12),
                                ScaleLayout(14));
            break;
        }
        case Extra::AppTile: {
            const int side = ScaleLayout(40);
            // Centred: for a 77-wide tile and a side of 40, the offset is (77 - 40) / 2 = 18.
            button.SetFileIcon(TRUE, L"C:\\windows\\notepad.exe", (width - side) / 2, (height - side) / 2, side, side);
            break;
        }
        case Extra::ProfileRow: {
            const int styles[7] = {36, 37, 37, 37, 37, 37, 36};
            button.SetLabel(L"Arena night", ScaleLayout(16), 0, ScaleLayout(300), height, 3, styles);
            // Both sub-buttons share a size and are vertically centred; delete sits 40 units from
            // the right edge and export 75.
            const int w = ScaleLayout(23), h = ScaleLayout(19), y = (height - h) / 2;
            SetRowSubButton(button, module, 0, TRUE, L"DELETE_PROFILE", width - ScaleLayout(40), y, w, h);
            SetRowSubButton(button, module, 1, FALSE, L"EXPORT", width - ScaleLayout(75), y, w, h);
            break;
        }
        case Extra::None: break;
    }
}

void PutInLook(CTransparentButton& button, const Look& look) {
    button.SetFocused(look.focus);
    button.SetEnabled(look.enable, false);
    // The fade needs a settled normal picture first, then a switch to hover with
    // UpdateButton(TRUE, 1) to start it.
    if (look.midFade) {
        button.SetMouseState(button::kMouseNormal);
        button.UpdateButton(FALSE, 0);
        button.SetMouseState(button::kMouseHover);
        button.UpdateButton(TRUE, 1);                          // step 1 of 4
        ::SendMessageW(button.GetSafeHwnd(), WM_TIMER, 1, 0);  // step 2 of 4
        ::KillTimer(button.GetSafeHwnd(), 1);                  // held there for the picture
        return;
    }
    button.SetMouseState(look.mouse);
    if (look.hoveredSlot >= 0) {
        // The mouse on a sub-button: hover-only ones keep the button in its hover picture.
        button.SetSubButtonMouseState(look.hoveredSlot, look.focus ? button::kMousePressed : button::kMouseHover);
        // The button itself stays in hover only if that sub-button is hover-only; otherwise it is
        // drawn as normal.
        button.SetMouseState(button.IsSubButtonHoverOnly(look.hoveredSlot) ? button::kMouseHover
                                                                           : button::kMouseNormal);
    }
    // FALSE composes the final picture at once, with no fade.
    button.UpdateButton(FALSE, 0);
}

// Draws one line in Segoe UI, cut with an ellipsis and never wrapped; it draws nothing if the font
// family cannot be created.
void Caption(Gdiplus::Graphics& graphics, const std::wstring& text, float x, float y, float w, float h, float size,
             Gdiplus::ARGB colour) {
    std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
    if (!family) return;
    Gdiplus::Font font(family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics.DrawString(text.c_str(), -1, &font, Gdiplus::RectF(x, y, w, h), &format, &brush);
}

}  // namespace

void DrawButtonPage(Gdiplus::Graphics& graphics, HDC pageDC, int width, int height) {
    // Sizes scale with the page height, so at 1080 the header is 34 px and the gap 6 px.
    const float unit = static_cast<float>(height) / 1080.0f;
    const int header = static_cast<int>(34 * unit);
    const int labelHeight = static_cast<int>(14 * unit);
    const int gap = static_cast<int>(6 * unit);
    const CProgramResources program;
    SetSkinModule(program.Get());
    // Decides how the buttons compose, and the heading reports which mode was used.
    g_bLayeredChild = SystemHasLayeredChildWindows();

    if (std::unique_ptr<Gdiplus::Bitmap> background = LoadSkinImage(program.Get(), L"MAIN_BG", g_tszSkinSet.c_str())) {
        graphics.DrawImage(background.get(), Gdiplus::RectF(0, static_cast<float>(header), static_cast<float>(width),
                                                            static_cast<float>(height - header)));
    }
    Caption(graphics,
            text::Format(L"Skin set %ls   DPI rate %.2f   CTransparentButton composed pictures, %ls mode",
                         g_tszSkinSet.c_str(), g_fDpiRateX, g_bLayeredChild ? L"layered child window" : L"back buffer"),
            8, 4 * unit, static_cast<float>(width - 16), static_cast<float>(header), 18 * unit, 0xFFFFFFFF);
    // Flushed so that the GDI+ drawing is in pageDC before the buttons read it as their background
    // and GDI blends onto it.
    graphics.Flush(Gdiplus::FlushIntentionSync);

    // The buttons' parent: shown (so that cross-fades run) but far off the screen.
    HWND parent = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP | WS_VISIBLE, -20000, -20000, width,
                                    height, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // Running vertical cursor: each row adds a caption line, a button height and a gap.
    int y = header + gap;
    for (const Family& family : kFamilies) {
        const int w = ScaleLayout(family.width);
        const int h = ScaleLayout(family.height);
        std::vector<const Look*> looks;
        for (const Look& look : kLooks) looks.push_back(&look);
        if (family.extra == Extra::ProfileRow) {
            for (const Look& look : kSubButtonLooks) looks.push_back(&look);
        }
        Caption(graphics, family.title, static_cast<float>(gap), static_cast<float>(y),
                static_cast<float>(width - 2 * gap), static_cast<float>(labelHeight), 12 * unit, 0xFFFFE080);
        y += labelHeight;
        // For a 180-wide button the cell is 180 px wide when unit is 1; narrow buttons are widened
        // to 125 * unit.
        const int cellWidth = std::max(w, static_cast<int>(125 * unit));  // room for the longest look name
        int x = gap;
        for (const Look* look : looks) {
            // Wraps when the next cell would pass the right margin. For example, with width 1920,
            // gap 6 and a cell of 180, the cells start at 6, 192, ... and ten of them fit in a
            // row.
            if (x + cellWidth > width - gap) {
                x = gap;
                y += labelHeight + h + gap;
            }
            Caption(graphics, look->name, static_cast<float>(x), static_cast<float>(y), static_cast<float>(cellWidth),
                    static_cast<float>(labelHeight), 11 * unit, 0xFFFFFFFF);
            // Flushed before each button is created, because the button takes pageDC as its
            // background and so picks up this caption too.
            graphics.Flush(Gdiplus::FlushIntentionSync);

            CTransparentButton button;
            const int top = y + labelHeight;
            ButtonCreation creation;
            creation.parent = parent;
            creation.background = pageDC;
            std::copy(std::begin(family.names), std::end(family.names), creation.skinNames);
            creation.skinSet = g_tszSkinSet.c_str();
            creation.rate = g_fDpiRateX;
            creation.x = x;
            creation.y = top;
            creation.width = w;
            creation.height = h;
            // Without a parent, a cell gets only its caption.
            if (parent && button.Create(creation)) {
                AddExtras(button, family, program.Get(), w, h);
                PutInLook(button, *look);
                ::GdiFlush();
                // Uses per-pixel source alpha at a constant alpha of 255, so transparent parts of
                // the button show the page beneath.
                const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                ::AlphaBlend(pageDC, x, top, w, h, button.GetComposeDC(), 0, 0, w, h, blend);
                // Released before the button goes out of scope at the end of the iteration.
                button.ReleaseButton();
            }
            x += cellWidth + gap;
        }
        // Moves past the family's last row so the next family starts on a new line.
        y += labelHeight + h + gap;
    }
    if (parent) ::DestroyWindow(parent);
    // Undoes the SetSkinModule call made at the start.
    SetSkinModule(nullptr);
}
