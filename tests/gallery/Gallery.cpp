// A test program (not shipped) that shows the editor's look on one screen, for people to review from
// screenshots: every skin image of the chosen set, every text style in every language's typeface, or a
// pop-up editor in use over the skinned value boxes next to a box-blurred background.
//
//   tapforge_gallery.exe [/force4k] [/dpirate N] [/langid 0x401]
//   [/page images|text|editor|buttons|controls|launch|animation|website|overlays|macro|macro-delay|macro-empty|
//   macro-recording] [/scene menu|prompt|mask|drag|open|delete] [/prompt 0..3] [/lang <hex language id>] [/ready
//   <file>]
//   [/seconds N]
//
// The skin set is the one the switches choose (the 1920_1080 set unless /force4k, whatever the screen).
// Skin pictures are loaded from the resources of Tapforge.exe beside this program, as the editor loads them.
// With /ready the program writes that file once the page is painted and ends when "<file>.done" appears
// (or after /seconds, 60 by default), so a script can take its screenshot.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GalleryAnimationPage.h"
#include "GalleryControlsPage.h"
#include "GalleryLaunchPage.h"
#include "GalleryMacroPage.h"
#include "GalleryOverlaysPage.h"
#include "GalleryProfilesPage.h"
#include "GalleryWebsitePage.h"
#include "core/log/CallGuarded.h"
#include "text/WideText.h"
#include "tests/gallery/GalleryButtonPage.h"
#include "tests/gallery/GallerySupport.h"
#include "ui/toolkit/Language.h"
#include "ui/main/SkinImageTable.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/TextStyles.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/BlurBackdrop.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/PopupWnd.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

// langId comes from /langid and sets the language globals for every page. languageId comes from
// /lang and goes only to the overlays page. A dpiRate of 0 means that /dpirate was not given.
struct Options {
    bool force4k = false;
    int dpiRate = 0;
    uint16_t langId = 0x409;
    std::wstring page = L"images";
    std::wstring readyFile;
    int seconds = 60;
    std::wstring scene = L"menu";  // the overlays page's scene
    int prompt = 0;
    uint16_t languageId = 0x409;
};

// index is the value put in g_nLanguageIndex while this language's column is drawn on the text
// page. sample is the text drawn in every style.
struct Language {
    uint16_t langId;
    int index;
    const wchar_t* name;
    const wchar_t* sample;
};

// Each language with its word for "Apply", the label of the editor's first command button.
const Language kLanguages[] = {
    {0x409, 1, L"English", L"Apply"},      {0x404, 2, L"繁體中文", L"套用"},      {0x804, 3, L"简体中文", L"应用"},
    {0x401, 4, L"العربية", L"تطبيق"},      {0x407, 5, L"Deutsch", L"Anwenden"},   {0x40A, 6, L"Español", L"Aplicar"},
    {0x40C, 7, L"Français", L"Appliquer"}, {0x410, 8, L"Italiano", L"Applica"},   {0x411, 9, L"日本語", L"適用する"},
    {0x412, 10, L"한국어", L"적용"},       {0x416, 11, L"Português", L"Aplicar"}, {0x419, 12, L"Русский", L"Применить"},
};

// The rows of the text page, in this order. One more row, kCallerColourStyle with the value-box
// colour, is added after them.
const int kStyles[] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                       47, 48, 49, 50, 51, 52, 54, 55, 56, 57, 61, 62, 63, 64, 65};
// The alpha is 0xFF, so the colour is opaque. Its RGB bytes are the same 177, 169, 165 that the
// pop-up editor's font uses.
constexpr Gdiplus::ARGB kValueBoxColour = 0xFFB1A9A5;  // the value boxes' text, drawn with style 50

// Switches are read from the process's own command line, starting at index 1 to skip the program
// path, and names compare without regard to case. A switch that needs a value is ignored when it
// is the last argument. Unknown arguments are skipped.
Options ParseOptions() {
    Options options;
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        std::wstring arg = args[i];
        // Checking this before the pre-increment keeps args[++i] inside the array.
        const bool hasValue = i + 1 < count;
        if (text::EqualsIgnoreCase(arg, L"/force4k")) {
            options.force4k = true;
        } else if (text::EqualsIgnoreCase(arg, L"/dpirate") && hasValue) {
            options.dpiRate = static_cast<int>(text::ParseCULong32(args[++i], 10));
        } else if (text::EqualsIgnoreCase(arg, L"/langid") && hasValue) {
            // wcstoul with base 0 reads "0x401" as hex and a plain number as decimal. The cast
            // keeps only the low 16 bits.
            options.langId = static_cast<uint16_t>(::wcstoul(args[++i], nullptr, 0));
        } else if (text::EqualsIgnoreCase(arg, L"/page") && hasValue) {
            options.page = args[++i];
        } else if (text::EqualsIgnoreCase(arg, L"/ready") && hasValue) {
            options.readyFile = args[++i];
        } else if (text::EqualsIgnoreCase(arg, L"/scene") && hasValue) {
            options.scene = args[++i];
        } else if (text::EqualsIgnoreCase(arg, L"/prompt") && hasValue) {
            options.prompt = static_cast<int>(text::ParseCULong32(args[++i], 10));
        } else if (text::EqualsIgnoreCase(arg, L"/lang") && hasValue) {
            // Base 16 here, so "/lang 401" and "/langid 0x401" name the same language.
            options.languageId = static_cast<uint16_t>(text::ParseCULong32(args[++i], 16));
        } else if (text::EqualsIgnoreCase(arg, L"/seconds") && hasValue) {
            options.seconds = static_cast<int>(text::ParseCULong32(args[++i], 10));
        }
    }
    ::LocalFree(args);
    return options;
}

// The skin set and rates as the editor would set them for these switches.
void ApplyScaling(const Options& options) {
    // Zero is passed for both screen sizes, so only /force4k decides the set, as the usage note
    // states.
    ApplySkinSetChoice(ChooseSkinSet(0, 0, options.force4k));
    ApplyDpiRate(ApplyDpiRateSwitch(1.0f, static_cast<uint32_t>(options.dpiRate)));
}

// Skin pictures from the resources of Tapforge.exe, loaded as the editor loads them.
class CSkinSource {
public:
    // Returns null when the program's resources could not be opened. Callers therefore treat a
    // missing program and a missing picture the same way.
    std::unique_ptr<Gdiplus::Bitmap> Load(const wchar_t* name) const {
        return m_program.Get() ? LoadSkinImage(m_program.Get(), name, g_tszSkinSet.c_str()) : nullptr;
    }
    // Shown in every heading, so a screenshot records where its pictures came from.
    const wchar_t* Origin() const { return m_program.Get() ? L"Tapforge.exe resources" : L"none (no Tapforge.exe)"; }

private:
    CProgramResources m_program;
};

void FillRect(Gdiplus::Graphics& graphics, Gdiplus::ARGB colour, const Gdiplus::RectF& rect) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics.FillRectangle(&brush, rect);
}

// A plain label for the gallery's own annotations (not a product text).
void Label(Gdiplus::Graphics& graphics, const std::wstring& label, const Gdiplus::RectF& rect, float size,
           Gdiplus::ARGB colour = 0xFFD0D0D0) {
    // The family is made on every call. When it cannot be made, the label is silently left out.
    std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
    if (!family) return;
    Gdiplus::Font font(family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    // One line only: text that does not fit ends in an ellipsis rather than wrapping into the next
    // cell, and it is centred vertically in the rectangle.
    format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics.DrawString(label.c_str(), -1, &font, rect, &format, &brush);
}

// The heading reads the globals that ApplyScaling set, so every screenshot records the scale it
// was taken at.
std::wstring Heading(const CSkinSource& skin) {
    return text::Format(L"Skin set %ls   skin rate %.1f   DPI rate %.2f   text DPI rate %.2f   pictures: %ls",
                        g_tszSkinSet.c_str(), g_fSkinRate, g_fDpiRateX, g_fTextDpiRate, skin.Origin());
}

// Lays the skin images out in a 12-column grid. The row count is rounded up, so 100 images would
// need (100 + 11) / 12 = 9 rows. Cell sizes share what is left of the screen below the header.
void DrawImagesPage(Gdiplus::Graphics& graphics, int width, int height, const CSkinSource& skin) {
    // At a height of 2160, unit is 2, so the header is 68 pixels, against 34 at 1080.
    const float unit = static_cast<float>(height) / 1080.0f;  // annotation size follows the screen
    const float header = 34 * unit;
    const int columns = 12;
    const int rows = static_cast<int>((kSkinImageCount + columns - 1) / columns);
    const float cellWidth = static_cast<float>(width) / columns;
    const float cellHeight = (height - header) / rows;
    const float labelHeight = 14 * unit;
    int loaded = 0;
    for (size_t i = 0; i < kSkinImageCount; ++i) {
        const SkinImageSize& image = kSkinImages[i];
        const float x = static_cast<float>(i % columns) * cellWidth;
        const float y = header + static_cast<float>(i / columns) * cellHeight;
        // (i + i / columns) % 2 alternates the shade along a row and shifts it by one on each new
        // row, which gives a checkerboard.
        FillRect(graphics, (i + i / columns) % 2 ? 0xFF3A3A40 : 0xFF46464C,
                 Gdiplus::RectF(x, y, cellWidth, cellHeight));
        std::unique_ptr<Gdiplus::Bitmap> picture = skin.Load(image.name);
        std::wstring caption = image.name;
        if (picture) {
            ++loaded;
            // Shown at the size the editor would (picture size x DPI rate), reduced to fit the cell.
            const float natural = g_fDpiRateX;
            const float fit =
                std::min((cellWidth - 6) / picture->GetWidth(), (cellHeight - labelHeight - 6) / picture->GetHeight());
            // The smaller factor wins. For a 200-pixel-wide picture in a 160-pixel cell, the width
            // fit is (160 - 6) / 200 = 0.77, so a DPI rate of 1.25 is cut to 0.77, unless the
            // height fit is smaller still.
            const float scale = std::min(natural, fit);
            const float w = picture->GetWidth() * scale;
            const float h = picture->GetHeight() * scale;
            // The picture is centred across the cell, and vertically within the part above the
            // caption, with a 3-pixel margin.
            graphics.DrawImage(picture.get(), Gdiplus::RectF(x + (cellWidth - w) / 2,
                                                             y + 3 + (cellHeight - labelHeight - 6 - h) / 2, w, h));
            caption += text::Format(L" %ux%u", picture->GetWidth(), picture->GetHeight());
        } else {
            caption += L" (missing)";
        }
        Label(graphics, caption, Gdiplus::RectF(x + 2, y + cellHeight - labelHeight - 1, cellWidth - 4, labelHeight),
              10 * unit);
    }
    // The heading also counts how many pictures loaded, so missing resources show at a glance.
    Label(graphics, Heading(skin) + text::Format(L"   images: %d of %d", loaded, static_cast<int>(kSkinImageCount)),
          Gdiplus::RectF(8, 0, static_cast<float>(width) - 16, header), 18 * unit, 0xFFFFFFFF);
}

// Light cells for dark text styles, dark cells for light ones, so that every style can be read.
Gdiplus::ARGB CellColourFor(uint32_t argb) {
    const unsigned r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r * 3 + g * 6 + b < 1000 ? 0xFFE4DCDC : 0xFF2A1216;
}

// Draws one column per language and one row per style. The language globals are switched to each
// column's language while it is drawn, because the style choice and drawing can depend on them,
// and are restored afterwards.
void DrawTextPage(Gdiplus::Graphics& graphics, int width, int height, const CSkinSource& skin) {
    const float unit = static_cast<float>(height) / 1080.0f;
    const float header = 34 * unit;
    const float columnHeader = 24 * unit;
    const float firstColumn = 70 * unit;
    const int rows = static_cast<int>(std::size(kStyles)) + 1;  // and style 50 with a caller colour
    const float cellWidth = (width - firstColumn) / static_cast<float>(std::size(kLanguages));
    const float cellHeight = (height - header - columnHeader) / rows;
    // The language globals are saved here and restored after the columns, so the code that runs
    // later sees the language chosen at startup.
    const uint16_t savedLangId = g_wLangID;
    const int savedIndex = g_nLanguageIndex;

    for (size_t column = 0; column < std::size(kLanguages); ++column) {
        const Language& language = kLanguages[column];
        const float x = firstColumn + column * cellWidth;
        Label(graphics, text::Format(L"%ls 0x%X", language.name, language.langId),
              Gdiplus::RectF(x + 4, header, cellWidth - 8, columnHeader), 13 * unit, 0xFFFFFFFF);
        g_wLangID = language.langId;
        g_nLanguageIndex = language.index;
        for (int row = 0; row < rows; ++row) {
            const bool callerColour = row == rows - 1;
            const int style = callerColour ? kCallerColourStyle : kStyles[row];
            const float y = header + columnHeader + row * cellHeight;
            std::optional<TextStyle> look = ChooseTextStyle(
                style, language.langId, callerColour ? std::optional<uint32_t>(kValueBoxColour) : std::nullopt);
            // When no style is chosen for this language, the cell is black.
            FillRect(graphics, look ? CellColourFor(look->argb) : 0xFF000000,
                     Gdiplus::RectF(x, y, cellWidth - 1, cellHeight - 1));
            DrawStyledText(graphics, language.sample, Gdiplus::RectF(x + 3, y, cellWidth - 6, cellHeight - 1), 3, style,
                           nullptr, callerColour ? std::optional<Gdiplus::ARGB>(kValueBoxColour) : std::nullopt);
        }
    }
    g_wLangID = savedLangId;
    g_nLanguageIndex = savedIndex;
    for (int row = 0; row < rows; ++row) {
        const bool callerColour = row == rows - 1;
        const float y = header + columnHeader + row * cellHeight;
        Label(graphics, callerColour ? L"50 + colour" : text::Format(L"style %d", kStyles[row]),
              Gdiplus::RectF(4, y, firstColumn - 6, cellHeight), 12 * unit, 0xFFFFFFFF);
    }
    Label(graphics, Heading(skin) + L"   every style (rows) in every language (columns), alignment 3",
          Gdiplus::RectF(8, 0, static_cast<float>(width) - 16, header), 18 * unit, 0xFFFFFFFF);
}

// The value boxes of the editor page, in design units over the main background.
struct ValueBox {
    const wchar_t* frame;
    int x, y, width, height;
    const wchar_t* value;
};
const ValueBox kValueBoxes[] = {
    {L"FIX_TXTBOX", 80, 170, 93, 28, L"800"},
    {L"APP_TXTBOX", 80, 230, 392, 28, L"C:\\Games\\Arena\\launcher.exe"},
    {L"WEB_TXTBOX", 80, 290, 533, 34, L"https://tapforge.example/profiles"},
};

// Paints the main background at its 1100 by 619 design size, with the three value boxes and a
// caption over it. To the right it shows the same background as the blurred backdrop makes it. The
// pop-up editor is added later, as a real window over the third box.
void DrawEditorPage(Gdiplus::Graphics& graphics, int width, int height, const CSkinSource& skin) {
    const float unit = static_cast<float>(height) / 1080.0f;
    const float header = 34 * unit;
    std::unique_ptr<Gdiplus::Bitmap> background = skin.Load(L"MAIN_BG");
    const float mainWidth = static_cast<float>(ScaleLayout(1100));
    const float mainHeight = static_cast<float>(ScaleLayout(619));
    if (background) graphics.DrawImage(background.get(), Gdiplus::RectF(0, header, mainWidth, mainHeight));

    for (const ValueBox& box : kValueBoxes) {
        // The header is already in pixels, so only the design coordinates go through ScaleLayout.
        const Gdiplus::RectF frame(static_cast<float>(ScaleLayout(box.x)), header + ScaleLayout(box.y),
                                   static_cast<float>(ScaleLayout(box.width)),
                                   static_cast<float>(ScaleLayout(box.height)));
        if (std::unique_ptr<Gdiplus::Bitmap> picture = skin.Load(box.frame)) graphics.DrawImage(picture.get(), frame);
        // The value text is inset by 8 design units on each side of the frame.
        Gdiplus::RectF textArea(frame.X + ScaleLayout(8), frame.Y, frame.Width - ScaleLayout(16), frame.Height);
        DrawStyledText(graphics, box.value, textArea, 3, kCallerColourStyle, nullptr, kValueBoxColour);
    }
    Gdiplus::RectF caption(static_cast<float>(ScaleLayout(80)), header + ScaleLayout(120),
                           static_cast<float>(ScaleLayout(700)), static_cast<float>(ScaleLayout(36)));
    DrawStyledText(graphics, L"Pop-up editor: Esc restores, Enter keeps", caption, 3, 38);

    // The blurred backdrop: the background at 0.3 of its size, 10 box-blur passes, stretched back.
    const float panelX = mainWidth + 20 * unit;
    const float panelWidth = static_cast<float>(width) - panelX - 20 * unit;
    // The backdrop is skipped when the background is missing or when less than 50 pixels are left
    // beside it.
    if (background && panelWidth > 50) {
        const int fullWidth = static_cast<int>(mainWidth);
        const int fullHeight = static_cast<int>(mainHeight);
        CBitmapDC full, blurred;
        // The Graphics object lives in its own scope, so its drawing on full is finished before
        // BlurPictureInto reads full.
        if (CreateMemoryDC(fullWidth, fullHeight, full, TRUE) && CreateMemoryDC(fullWidth, fullHeight, blurred, TRUE)) {
            {
                Gdiplus::Graphics fullGraphics(full.Dc());
                fullGraphics.DrawImage(background.get(), Gdiplus::RectF(0, 0, mainWidth, mainHeight));
            }
            if (BlurPictureInto(full.Dc(), fullWidth, fullHeight, kBackdropRate, kBackdropBlurPasses, blurred.Dc())) {
                MakeDibOpaque(blurred);
                std::unique_ptr<Gdiplus::Bitmap> picture = WrapDibPixels(blurred);
                // The panel keeps the background's aspect: a 700-pixel-wide panel over 1100 by 619
                // is about 394 pixels high.
                const float panelHeight = panelWidth * mainHeight / mainWidth;
                if (picture) graphics.DrawImage(picture.get(), Gdiplus::RectF(panelX, header, panelWidth, panelHeight));
                Label(graphics, L"MAIN_BG through the backdrop blur: 0.3 size, BlurBitmap 10 passes",
                      Gdiplus::RectF(panelX, header + panelHeight + 4, panelWidth, 22 * unit), 14 * unit, 0xFFFFFFFF);
            }
        }
    }
    Label(graphics, Heading(skin) + L"   pop-up editor over the website box",
          Gdiplus::RectF(8, 0, static_cast<float>(width) - 16, header), 18 * unit, 0xFFFFFFFF);
}

// State shared between wWinMain and the window procedure. page holds the picture painted in
// advance, popup is used only on the editor page, and started is the tick count the time limit is
// measured from.
struct Gallery {
    Options options;
    HWND window = nullptr;
    CBitmapDC page;
    CPopupWnd popup;
    bool readyWritten = false;
    DWORD started = 0;
};

// Set just before the window is created and cleared after the message loop. Messages that arrive
// outside that span see null and fall back to default handling.
Gallery* g_gallery = nullptr;

// Places the pop-up over the third value box, the website box, inset by 8 design units across and
// 4 down. header is the same pixel offset the page was drawn with, so the pop-up lines up with the
// painted frame.
void OpenPopupEditor(Gallery& gallery, int header) {
    const ValueBox& box = kValueBoxes[2];
    gallery.popup.Create(gallery.window, ScaleLayout(box.x) + ScaleLayout(8),
                         header + ScaleLayout(box.y) + ScaleLayout(4), ScaleLayout(box.width) - ScaleLayout(16),
                         ScaleLayout(box.height) - ScaleLayout(8), 0);
    // The colour matches kValueBoxColour's RGB, so the text keeps the look of the painted box.
    gallery.popup.SetFont(-ScaleLayout(16), RGB(177, 169, 165), FALSE, RGB(61, 0, 1));
    gallery.popup.SetText(L"https://tapforge.example/profiles/arena-night");
    gallery.popup.Show(TRUE);
    // In use: the caret after the typed text instead of the whole text selected.
    const LPARAM end = ::GetWindowTextLengthW(gallery.popup.GetEditHwnd());
    ::SendMessageW(gallery.popup.GetEditHwnd(), EM_SETSEL, end, end);
}

LRESULT CALLBACK GalleryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handler runs inside CallGuarded, which is given 0 as the result to return if the call
    // does not complete.
    return CallGuarded(L"GalleryProc", LRESULT{0}, [&]() -> LRESULT {
        Gallery* gallery = g_gallery;
        switch (message) {
            case WM_PAINT:
                if (!gallery) return ::DefWindowProcW(window, message, wParam, lParam);
                PaintPage(window, gallery->page);
                return 0;
            // The timer fires every 500 ms. The first tick comes after the window has been painted
            // and any pop-up or child pages have been created, so it writes the ready file once.
            // Every tick then checks the time limit or the done file.
            case WM_TIMER:
                if (!gallery) return 0;
                if (!gallery->readyWritten) {
                    // Painted and (for the editor page) the pop-up shown: the screen is ready for the picture.
                    WriteReadyFile(gallery->options.readyFile);
                    gallery->readyWritten = true;
                }
                if (PageTimeIsUp(gallery->options.readyFile, gallery->started, gallery->options.seconds)) {
                    ::DestroyWindow(window);
                }
                return 0;
            // Esc closes the window by hand, outside the scripted ending.
            case WM_KEYDOWN:
                if (wParam == VK_ESCAPE) ::DestroyWindow(window);
                return 0;
            // The quit message ends the GetMessageW loop in wWinMain.
            case WM_DESTROY: ::PostQuitMessage(0); return 0;
            default: return ::DefWindowProcW(window, message, wParam, lParam);
        }
    });
}

}  // namespace

// Options and scaling are set first, then the language globals and a GDI+ session, because every
// page draws with them. Three pages run their own windows and return. The others are painted into
// a memory picture before the window exists, so the first WM_PAINT only copies it.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    Gallery gallery;
    gallery.options = ParseOptions();
    gallery.started = ::GetTickCount();
    ApplyScaling(gallery.options);
    g_wLangID = gallery.options.langId;
    g_tszLangID = FormatLanguageId(g_wLangID);
    g_nLanguageIndex = LanguageIndexForId(g_wLangID);
    CGdiplusSession gdiplus;
    if (!gdiplus.IsRunning()) return 1;
    CSkinSource skin;

    // The 1920_1080 set is reviewed on a 1920 x 1080 window, the 4k set on a 3840 x 2160 one (or the screen).
    const int width = std::min(::GetSystemMetrics(SM_CXSCREEN), g_fSkinRate == 2.5f ? 3840 : 1920);
    const int height = std::min(::GetSystemMetrics(SM_CYSCREEN), g_fSkinRate == 2.5f ? 2160 : 1080);
    // The overlays, profiles and animation pages make and run their own windows, so they return
    // before the shared page and window are set up.
    if (gallery.options.page == L"overlays") {
        return RunOverlaysPage({instance, width, height, gallery.options.readyFile, gallery.options.seconds,
                                Heading(skin), gallery.options.scene, gallery.options.prompt,
                                gallery.options.languageId});
    }
    if (gallery.options.page == L"profiles") {
        return RunProfilesPage({instance, width, height, gallery.options.readyFile, gallery.options.seconds,
                                Heading(skin), gallery.options.scene});
    }
    if (gallery.options.page == L"animation") {
        return RunAnimationPage(
            {instance, width, height, gallery.options.readyFile, gallery.options.seconds, Heading(skin)});
    }
    if (!CreateMemoryDC(width, height, gallery.page, TRUE)) return 1;
    // The same header height the drawing functions compute, truncated to whole pixels: 34 at a
    // height of 1080, 68 at 2160.
    const int header = static_cast<int>(34.0f * height / 1080.0f);
    {
        Gdiplus::Graphics graphics(gallery.page.Dc());
        graphics.Clear(Gdiplus::Color(0xFF202024));
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetTextContrast(0);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        if (gallery.options.page == L"text") {
            DrawTextPage(graphics, width, height, skin);
        } else if (gallery.options.page == L"editor") {
            DrawEditorPage(graphics, width, height, skin);
        } else if (gallery.options.page == L"buttons") {
            DrawButtonPage(graphics, gallery.page.Dc(), width, height);
        } else if (gallery.options.page == L"controls" || gallery.options.page == L"launch" ||
                   gallery.options.page == L"website" || IsMacroPage(gallery.options.page)) {  // with windows
        } else {
            DrawImagesPage(graphics, width, height, skin);
        }
    }

    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = GalleryProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"Tapforge Gallery";
    RegisterWindowClass(windowClass, L"Tapforge Gallery");
    // The pointer is set before CreateWindowExW, because creating and showing the window already
    // sends messages to GalleryProc.
    g_gallery = &gallery;
    gallery.window = ::CreateWindowExW(0, L"Tapforge Gallery", L"Tapforge gallery", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                       height, nullptr, nullptr, instance, nullptr);
    if (!gallery.window) return 1;
    ::SetForegroundWindow(gallery.window);
    ::UpdateWindow(gallery.window);
    // The pop-up is created after UpdateWindow, so it sits over the painted page.
    if (gallery.options.page == L"editor") OpenPopupEditor(gallery, header);
    // Each page object is held until wWinMain returns, so its windows live through the whole
    // message loop.
    ControlsPagePtr controls = gallery.options.page == L"controls"
                                   ? ShowControlsPage(gallery.window, gallery.page.Dc(), width, height, header)
                                   : nullptr;
    WebsitePagePtr website = gallery.options.page == L"website"
                                 ? ShowWebsitePage(gallery.window, gallery.page.Dc(), width, height, header)
                                 : nullptr;
    LaunchPagePtr launch = gallery.options.page == L"launch"
                               ? ShowLaunchPage(gallery.window, gallery.page.Dc(), width, height, header)
                               : nullptr;
    MacroPagePtr macroPage = IsMacroPage(gallery.options.page) ? ShowMacroPage(gallery.window, gallery.page.Dc(), width,
                                                                               height, header, gallery.options.page)
                                                               : nullptr;
    ::SetTimer(gallery.window, 1, 500, nullptr);

    MSG msg;
    // The loop stops at WM_QUIT, when GetMessageW returns 0, and also when it returns -1 on
    // failure.
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The pop-up is released and the shared pointer cleared only after the window is destroyed and
    // the loop has ended.
    gallery.popup.Release();
    g_gallery = nullptr;
    return 0;
}
