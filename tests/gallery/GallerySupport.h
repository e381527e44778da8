// What the gallery's pages share: Tapforge.exe beside this program opened for its skin pictures, and the
// screenshot hand-shake with scripts/gallery.sh (the ready file written once a page is on screen, and the
// "<ready file>.done" file or the time limit that ends the page).
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/Win32Owners.h"

// The folder this program runs from.
std::wstring ProgramFolder();

// Tapforge.exe of ProgramFolder() loaded as a resource-only module for the object's life (null when missing).
class CProgramResources {
public:
    CProgramResources();
    ~CProgramResources();
    CProgramResources(const CProgramResources&) = delete;
    CProgramResources& operator=(const CProgramResources&) = delete;

    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module = nullptr;
};

// Answers WM_PAINT by copying the page's picture to the window (nothing while there is none).
void PaintPage(HWND window, const CBitmapDC& page);

// Creates the ready file; nothing when no file was asked for.
void WriteReadyFile(const std::wstring& readyFile);

// True once "<readyFile>.done" exists or seconds have passed since started (a GetTickCount value).
bool PageTimeIsUp(const std::wstring& readyFile, DWORD started, int seconds);

// What a holder window shows: part of a page picture (from (x, y) on), or black when it has none.
struct PaintSource {
    HDC dc;
    int x, y;
};

// A plain child window standing in for an owner (the main background's stand-in, holders of controls);
// give it its PaintSource with SetWindowLongPtrW(GWLP_USERDATA).
HWND CreateHolder(HWND parent, int x, int y, int width, int height);
