// The small skinned windows over the editor: the recording mask (CMaskWnd), the key-type menu (CMenuWnd),
// the message box every question is asked with (CMessageWnd) and the picture that follows the cursor while a
// row is dragged (CMoveWnd). Each is created once by its owner (the message box: once per question) and
// draws from skin pictures and the program INI's texts; none uses a system control. The decisions are plain
// code in ../OverlayRules.h.
//
// Two presentation modes, as the skinned buttons: where g_bLayeredChild is set the mask, the menu and the
// message box are layered child windows whose pictures are pushed with UpdateLayeredWindow; otherwise they
// paint an opaque back buffer made over a copy of what the screen showed under them. Both go through the
// toolkit's overlay frame code (ui/toolkit/win32/OverlayFrame.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/main/OverlayRules.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/OverlayFrame.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"
#include "ui/toolkit/win32/Wnd.h"

inline constexpr UINT_PTR kOverlayTimer = 1;
inline constexpr UINT kOverlayFadeMs = 30;
inline constexpr UINT kMenuColourMs = 36;

// The veil over the editor while a macro is recorded: "BLACK_MASK_WHEN_RECORDING" fading in over five frames
// 30 ms apart to full opacity. It does not fade out; the owner hides it at once.
class CMaskWnd : public CSkinnedChildWnd {
public:
    CMaskWnd() = default;

    // A hidden child of parent at (x, y, width, height); rate is the DPI rate the picture is scaled by.
    BOOL Create(HWND parent, int x, int y, int width, int height, float rate);
    // Shows the mask and starts its fade-in (nothing while not created).
    void Show();
    void Hide();
    BOOL IsCreated() const { return m_bCreated; }
    // The opacity of the last frame drawn (0 before the first).
    int ShownAlpha() const { return m_nShownAlpha; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawFrame(int alpha);

    BOOL m_bCreated = FALSE;
    float m_fRate = 1.0f;  // the size is the base's m_nWidth x m_nHeight
    CBitmapDC m_picture;
    CBitmapDC m_snapshot;  // plain windows: the screen under the mask while it fades
    CBitmapDC m_buffer;    // the frame
    COverlayFade m_fade;
    CFrameTimer m_timer{kOverlayTimer, kOverlayFadeMs, L"CMaskWnd"};
    int m_nShownAlpha = 0;
};

// The key-type menu: three items (macro, application, website) over "SUB_MENU", the highlighted one in red,
// the hovered one in white, colours blending in five steps. A click on an item or Enter posts
// WM_ACTION_MENUCHANGE (wParam the menu window, lParam key x 10 + type) to the parent; a click elsewhere,
// Esc or the loss of the focus only closes it. While open it has the keyboard focus and the mouse capture.
class CMenuWnd : public CSkinnedChildWnd {
public:
    CMenuWnd() = default;

    // A hidden child of parent, width x height pixels (the owner passes ScaleLayout(180) x ScaleLayout(99)).
    BOOL Create(HWND parent, int width, int height);
    // Places the menu at (x, y) of its parent for key, highlights item type and shows it with the focus.
    void Show(int x, int y, int key, int type);
    void Hide();
    BOOL IsCreated() const { return m_bCreated; }
    bool IsShown() const { return m_bShown; }
    int Key() const { return m_nKey; }
    int Highlighted() const { return m_nType; }
    int Hovered() const { return m_nHover; }
    OverlayColour ItemColour(int item) const;
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // The menu as drawn now (32-bit premultiplied, menu-sized): what the opening swipe reveals.
    HDC GetPictureDC() const { return m_picture.Dc(); }
    // Shows a frame of the menu's size: layered, pushed as the window's content; otherwise over the copy
    // of the screen under the menu. The swipe draws through this.
    void PresentFrame(HDC frame);
    // Draws the menu and shows it as it is (the end of the swipe).
    void Redraw();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Compose();
    void SetTargets(bool animate);
    void OnMouseMove(int x, int y);
    void OnLeftButtonDown(int x, int y);
    void OnKeyDown(WPARAM key, LPARAM lParam);
    void OnColourTimer();
    void Choose(int item);

    BOOL m_bCreated = FALSE;
    bool m_bShown = false;
    HWND m_hParent = nullptr;  // the place and size are the base's m_nX, m_nY, m_nWidth, m_nHeight
    float m_fRate = 1.0f;
    int m_nKey = 0;
    int m_nType = 0;
    int m_nHover = -1;
    CMenuItemColour m_colours[kMenuItemCount];
    // Runs while an item's colour changes.
    CFrameTimer m_timer{kOverlayTimer, kMenuColourMs, L"CMenuWnd"};
    CBitmapDC m_menuPicture;  // "SUB_MENU" at the menu's size
    CBitmapDC m_picture;      // the composed menu
    CBitmapDC m_under;        // plain windows: the screen under the menu
    CBitmapDC m_buffer;       // plain windows: the frame on screen
};

// The message box: the blurred backdrop fading in over five frames, "MSGBOX_BG" centred with the prompt
// "IDS_PROMPT_<n + 1>", and three buttons yes (answer 1), no (0) and close (2). Every answer is posted as
// WM_ACTION_CLOSEMESSAGE (wParam the owner, lParam the answer) to the owner and, when the owner is another
// window, to the box's parent (the dialog) too; a box answers once. The keyboard: Tab and Shift+Tab move
// between the buttons, Enter and Space answer with the button that has the keyboard (yes at first), Esc
// closes (2).
class CMessageWnd : public CSkinnedChildWnd {
public:
    CMessageWnd() = default;
    ~CMessageWnd() override;

    // Pictures lent by the dialog for the box's life: the backdrop (width x height), "MSGBOX_BG" at the box's
    // size and the four "BTN_" pictures at the buttons' size (normal, hover, click, disable). Creates the box
    // over (x, y, width, height) of dialog, shows it with the keyboard focus and starts the fade.
    BOOL Show(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4], int promptNumber, int x,
              int y, int width, int height, float rate);
    // The same box telling a message: text instead of a prompt's, one button captioned "IDS_OK" in the middle
    // and the close button; every way out answers kAnswerAcknowledged.
    BOOL ShowText(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4], const std::wstring& text,
                  int x, int y, int width, int height, float rate);
    // Releases the buttons, the borrowed pictures and the window; the box's own frame pictures are kept for
    // the next question.
    void Close();
    BOOL IsCreated() const { return m_bCreated; }
    HWND Owner() const { return m_hOwner; }
    int PromptNumber() const { return m_nPromptNumber; }  // -1 for a told message
    MessageKind Kind() const { return m_kind; }
    int ShownAlpha() const { return m_nShownAlpha; }
    bool Answered() const { return m_bAnswered; }
    int KeyboardButton() const { return m_nFocus; }
    // The prompt or message text as drawn (empty when the INI has none); also the box window's text.
    const std::wstring& PromptText() const { return m_prompt; }
    // Pushes or paints the current frame again (the dialog does this after a change of presentation).
    void Present();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL Open(HWND dialog, HWND owner, HDC backdropDC, HDC boxDC, const HDC buttonDCs[4], MessageKind kind,
              int promptNumber, const std::wstring* text, int x, int y, int width, int height, float rate);
    void RenderBox();
    void DrawFrame(int alpha);
    void CreateButtons(const HDC buttonDCs[4]);
    void Answer(int answer);
    void MoveKeyboardTo(int focus);

    BOOL m_bCreated = FALSE;
    HWND m_hDialog = nullptr;
    HWND m_hOwner = nullptr;
    int m_nPromptNumber = 0;  // the covered size is the base's m_nWidth x m_nHeight
    MessageKind m_kind = MessageKind::Question;
    float m_fRate = 1.0f;
    OverlayRect m_box;
    HDC m_hBackdropDC = nullptr;
    HDC m_hBoxDC = nullptr;
    HDC m_hUnderDC = nullptr;  // plain windows: what the dialog shows under the box, from m_underOffset
    POINT m_underOffset{};
    CBitmapDC m_background;  // that picture when the backdrop's snapshot does not hold it
    // Kept from one question to the next: the box with its prompt (premultiplied) and the frame, while their
    // sizes fit, and the close button's pictures.
    CBitmapDC m_boxPicture;
    CBitmapDC m_buffer;
    CBitmapDC m_closePictures[3];  // "CLOSE_NORMAL", "CLOSE_HOVER", "CLOSE_CLICK" at m_fCloseRate
    float m_fCloseRate = 0.0f;
    std::unique_ptr<CTransparentButton> m_buttons[3];  // yes (a told message's one button), no, close
    COverlayFade m_fade;
    CFrameTimer m_timer{kOverlayTimer, kOverlayFadeMs, L"CMessageWnd"};
    int m_nShownAlpha = 0;
    int m_nFocus = 0;
    bool m_bAnswered = false;
    std::wstring m_prompt;
};

// The picture that follows the cursor while a row is dragged: a top-level layered tool window owned by the
// dragging window, showing the row's picture at opacity 76. The dragged button moves it; it redraws itself
// on WM_ACTION_DRAGIMAGE from the window it serves and hides itself when it loses the focus.
class CMoveWnd : public CWnd {
public:
    CMoveWnd() = default;
    ~CMoveWnd() override;

    BOOL Create(HWND owner, int width, int height);
    // Shows picture (width x height, premultiplied) at the screen point for the served window, without
    // taking the activation.
    void Show(HWND served, HDC picture, int screenX, int screenY);
    void Hide();
    BOOL IsCreated() const { return m_bCreated; }
    HWND Served() const { return m_hServed; }
    int Redraws() const { return m_nRedraws; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Draw(HDC picture);

    BOOL m_bCreated = FALSE;
    int m_nWidth = 0, m_nHeight = 0;
    HWND m_hServed = nullptr;
    int m_nRedraws = 0;
};
