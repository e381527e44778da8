// What the gallery's pages share: Tapforge.exe beside this program opened for its skin pictures, the page
// window with its heading and the main dialog's stand-in that the editor's own windows open on, and the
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

// The colour behind everything a page shows.
constexpr DWORD kPageColour = 0xFF202024;

// A line of the gallery's own white text (a heading or a status line), centred vertically in the box.
void Label(HDC dc, const std::wstring& label, float x, float y, float width, float height, float size);

// The layout of a page on a screen of the given height: the text unit (1 at 1080 rows), the heading band
// at the top, and the size of the main dialog's stand-in below it (the editor's window at the skin's scale).
struct PageLayout {
    float unit;
    int header;
    int dialogWidth;
    int dialogHeight;
};
PageLayout LayoutPage(int screenHeight);

// The page's picture: the page colour (opaque) with the heading in the band at the top; false when it
// cannot be made.
bool DrawPageCanvas(CBitmapDC& canvas, int width, int height, const std::wstring& heading);

// What a page showing the editor's own windows sets up first and undoes last: the editor's button message
// and child-window mode, the program's INI file for its texts, and Tapforge.exe as the skin module.
class CEditorPageSetup {
public:
    CEditorPageSetup();
    ~CEditorPageSetup();
    CEditorPageSetup(const CEditorPageSetup&) = delete;
    CEditorPageSetup& operator=(const CEditorPageSetup&) = delete;

    HMODULE Skin() const { return m_skin.Get(); }

private:
    CProgramResources m_skin;
};

// Registers the class (arrow cursor) and opens the full-screen page window, painted at once; null when it
// cannot.
HWND CreatePageWindow(HINSTANCE instance, const wchar_t* className, WNDPROC proc, int width, int height);

// Registers the class and opens the main dialog's stand-in, a pop-up of the page at (0, top), brought to the
// front; null when it cannot.
HWND CreateDialogStandIn(HINSTANCE instance, const wchar_t* className, WNDPROC proc, HWND page, int top, int width,
                         int height);

// Dispatches messages for about 200 ms, so new windows reach the screen before anything captures them.
void LetWindowsSettle();

// Dispatches the page's messages until WM_QUIT.
void RunMessageLoop();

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
