#include "tests/gallery/GallerySupport.h"

#include <shlwapi.h>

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
