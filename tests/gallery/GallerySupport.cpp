#include "tests/gallery/GallerySupport.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cstdint>
#include <memory>

#include "core/log/CallGuarded.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/TransparentButton.h"
#include "ui/toolkit/win32/Wnd.h"

// A null module gives this program's own path; PathRemoveFileSpecW then cuts it back to the
// folder, with no trailing backslash.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return path;
}

// The executable is mapped for its resources only, so none of its code runs. m_module stays null
// when the file is not beside this program.
CProgramResources::CProgramResources()
    : m_module(::LoadLibraryExW((ProgramFolder() + L"\\Tapforge.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

CProgramResources::~CProgramResources() {
    if (m_module) ::FreeLibrary(m_module);
}

// A new Graphics and font are made on each call. Nothing is drawn when the Segoe UI family cannot
// be created. The text is left-aligned (the StringFormat default) and white.
void Label(HDC dc, const std::wstring& label, float x, float y, float width, float height, float size) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    std::unique_ptr<Gdiplus::FontFamily> family = CreateTextFontFamily(L"Segoe UI");
    if (!family) return;
    Gdiplus::Font font(family.get(), size, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush{Gdiplus::Color(0xFFFFFFFF)};
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    graphics.DrawString(label.c_str(), -1, &font, Gdiplus::RectF(x, y, width, height), &format, &brush);
}

// At 1440 rows the unit is 1.333 and the header is 45 px (45.33 truncated). The dialog size comes
// from ScaleLayout and does not depend on the screen height.
PageLayout LayoutPage(int screenHeight) {
    const float unit = static_cast<float>(screenHeight) / 1080.0f;
    return {unit, static_cast<int>(34 * unit), ScaleLayout(1100), ScaleLayout(619)};
}

// The whole bitmap is filled, and then the heading is drawn in the top band at 18 units.
bool DrawPageCanvas(CBitmapDC& canvas, int width, int height, const std::wstring& heading) {
    if (!CreateMemoryDC(width, height, canvas, TRUE)) return false;
    // Pixel by pixel: GDI would leave the alpha bytes at 0.
    auto* pixels = static_cast<uint32_t*>(canvas.Bits());
    for (int i = 0; i < width * height; ++i) pixels[i] = kPageColour;
    const PageLayout layout = LayoutPage(height);
    Label(canvas.Dc(), heading, 8, 0, static_cast<float>(width) - 16, static_cast<float>(layout.header),
          18 * layout.unit);
    return true;
}

// The globals are set before the skin module. The destructor unsets the module before its m_skin
// member is destroyed and frees the executable.
CEditorPageSetup::CEditorPageSetup() {
    g_bLayeredChild = SystemHasLayeredChildWindows();
    g_tszINIPath = ProgramFolder() + L"\\" + kProgramIniName;
    SetSkinModule(m_skin.Get());
}

CEditorPageSetup::~CEditorPageSetup() { SetSkinModule(nullptr); }

namespace {

// Registers a window class of the gallery's with the arrow cursor.
void RegisterArrowCursorClass(HINSTANCE instance, const wchar_t* className, WNDPROC proc) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    // IDC_ARROW is a system cursor, so it is loaded with a null instance.
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = className;
    RegisterWindowClass(windowClass, className);
}

}  // namespace

// A borderless pop-up at the screen's top-left; UpdateWindow sends its first WM_PAINT before this
// returns.
HWND CreatePageWindow(HINSTANCE instance, const wchar_t* className, WNDPROC proc, int width, int height) {
    RegisterArrowCursorClass(instance, className, proc);
    HWND page = ::CreateWindowExW(0, className, L"Tapforge gallery", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, instance, nullptr);
    if (page) ::UpdateWindow(page);
    return page;
}

HWND CreateDialogStandIn(HINSTANCE instance, const wchar_t* className, WNDPROC proc, HWND page, int top, int width,
                         int height) {
    RegisterArrowCursorClass(instance, className, proc);
    HWND dialog = ::CreateWindowExW(0, className, L"Tapforge", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, top, width,
                                    height, page, nullptr, instance, nullptr);
    if (dialog) ::SetForegroundWindow(dialog);
    return dialog;
}

// Twenty rounds of draining the queue and sleeping 10 ms. Messages are dispatched without
// TranslateMessage.
void LetWindowsSettle() {
    for (int i = 0; i < 20; ++i) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(10);
    }
}

// GetMessageW returns 0 on WM_QUIT and -1 on error; both end the loop.
void RunMessageLoop() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// BeginPaint and EndPaint are always paired, even when no picture exists. Otherwise the update
// region would stay invalid and WM_PAINT would keep coming.
void PaintPage(HWND window, const CBitmapDC& page) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    if (dc && page) ::BitBlt(dc, 0, 0, page.Width(), page.Height(), page.Dc(), 0, 0, SRCCOPY);
    ::EndPaint(window, &paint);
}

// CREATE_ALWAYS leaves an empty file, which is closed at once; its existence is the only signal.
void WriteReadyFile(const std::wstring& readyFile) {
    if (readyFile.empty()) return;
    HANDLE file =
        ::CreateFileW(readyFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

bool PageTimeIsUp(const std::wstring& readyFile, DWORD started, int seconds) {
    if (!readyFile.empty() && ::GetFileAttributesW((readyFile + L".done").c_str()) != INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    // Unsigned subtraction keeps the elapsed time right across a GetTickCount wrap.
    return ::GetTickCount() - started > static_cast<DWORD>(seconds) * 1000;
}

namespace {

// A plain child window: the main background's stand-in and the holders of controls.
LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A failure inside the handler is turned into a return of 0, tagged "HolderProc".
    return CallGuarded(L"HolderProc", LRESULT{0}, [&]() -> LRESULT {
        // Until a PaintSource is attached, every message gets default handling, so the class's
        // black brush fills the window.
        auto* source = reinterpret_cast<PaintSource*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (source && message == WM_ERASEBKGND) return 1;
        if (source && message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window, &paint);
            RECT client{};
            ::GetClientRect(window, &client);
            ::BitBlt(dc, 0, 0, client.right, client.bottom, source->dc, source->x, source->y, SRCCOPY);
            ::EndPaint(window, &paint);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    });
}

}  // namespace

// Registers the holder class on each call and creates a visible child clipped around its own
// children, using this executable's instance.
HWND CreateHolder(HWND parent, int x, int y, int width, int height) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = HolderProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = L"Tapforge Gallery Holder";
    RegisterWindowClass(windowClass, L"Tapforge Gallery Holder");
    return ::CreateWindowExW(0, L"Tapforge Gallery Holder", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
                             height, parent, nullptr, windowClass.hInstance, nullptr);
}
