#include "tests/gallery/GallerySupport.h"

#include <shlwapi.h>

#include "core/log/CallGuarded.h"
#include "ui/toolkit/win32/Wnd.h"

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return path;
}

CProgramResources::CProgramResources()
    : m_module(::LoadLibraryExW((ProgramFolder() + L"\\Tapforge.exe").c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}

CProgramResources::~CProgramResources() {
    if (m_module) ::FreeLibrary(m_module);
}

void PaintPage(HWND window, const CBitmapDC& page) {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(window, &paint);
    if (dc && page) ::BitBlt(dc, 0, 0, page.Width(), page.Height(), page.Dc(), 0, 0, SRCCOPY);
    ::EndPaint(window, &paint);
}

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
    return ::GetTickCount() - started > static_cast<DWORD>(seconds) * 1000;
}

namespace {

// A plain child window: the main background's stand-in and the holders of controls.
LRESULT CALLBACK HolderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"HolderProc", LRESULT{0}, [&]() -> LRESULT {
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
