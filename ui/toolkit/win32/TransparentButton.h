// CTransparentButton: the skinned image button behind every clickable picture of the editor (tabs,
// command buttons, close and minimise, list rows, tiles). It shows one of seven state pictures over the
// part of its owner's background under it, cross-fades between them, and may carry a caption, a second
// editable label, a file icon, a small state-dependent overlay picture and up to two sub-buttons. A
// completed click calls the owner's click handler with the clicked hit area; the button can be dragged
// onto drop targets and renamed through a pop-up editor.
//
// A button is made by one call with named creation arguments (ButtonCreation) and changed afterwards only
// through named operations: its fields are its own. The enabled look and the window's enabled state are
// one setting (SetEnabled), so that a button that looks disabled never answers the mouse and the reverse.
// The focused look is drawn with the skin's FOCUS pictures; the accessible name is the window's text (what
// an accessibility client reads), the caption or the label unless the owner names the button itself.
//
// The click handler runs from a message the button posts to its own window when the click completes, as
// the owner's own message used to: the button has finished its mouse handling by then, so a handler may
// release or move the button, and the click is dropped when the button is released first. A registered
// click message with instance ids was the earlier design; every owner decoded id ranges in its window
// procedure, which the handler replaces.
//
// Two presentation modes, chosen once per process by g_bLayeredChild: a layered child window with
// per-pixel alpha (systems from 6.2 on), or a plain child window painted from a back buffer through its
// own DC. The decisions (state index, fallbacks, mouse states, hit areas, fade steps, drag rules) are the
// plain code of ../ButtonLogic.h; this class does the window and GDI work.
//
// All pictures the button composes are 32-bit DIB sections with premultiplied alpha; a picture made from
// the owner's background is opaque.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/ButtonLogic.h"
#include "ui/toolkit/ToolkitMessages.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/MouseEventCtrl.h"
#include "ui/toolkit/win32/PopupWnd.h"
#include "ui/toolkit/win32/StyledText.h"
#include "ui/toolkit/win32/Wnd.h"

// 1 when buttons are layered child windows; set before the first button is created.
extern BOOL g_bLayeredChild;

// Whether this system supports layered child windows (version 6.2 or later, read without the
// compatibility shims that hide the real version).
BOOL SystemHasLayeredChildWindows();

inline constexpr int kTextUnits = 260;  // caption and label buffers; texts hold at most 259 characters

// Whether the button takes over the sub-button pictures it is given or only borrows them.
enum class SubPictures { Adopted, Lent };

// Called with the clicked hit area (a sub-button's slot, or the last area for the button's body).
using ButtonClickHandler = std::function<void(int hitArea)>;

// Everything an owner decides when it makes a button. The pictures come one of two ways: skin pictures the
// button loads by name (when any of skinNames is given), or else state pictures the owner lends
// (statePictures; premultiplied 32-bit, at least width x height, possibly shared by several buttons; the
// button never draws into them nor deletes them; missing states fall back as ButtonLogic.h says).
struct ButtonCreation {
    HWND parent = nullptr;
    // The owner's background in parent client coordinates: the part under the button is composed beneath
    // the pictures (plain child windows), and beneath stretched skin pictures.
    HDC background = nullptr;
    int x = 0, y = 0, width = 0, height = 0;

    // NORMAL, HOVER, CLICK, FOCUS, FOCUS_HOVER, DISABLE (each may be null).
    const wchar_t* skinNames[6] = {};
    const wchar_t* skinSet = nullptr;
    // true: each skin picture is loaded at rate keeping its own size and transparency; false: each is drawn
    // stretched to the button's size over the part of the background under the button.
    bool keepPictureSize = true;
    float rate = 1.0f;
    HDC statePictures[button::kStateCount] = {};

    bool hidden = false;         // made hidden (its owner shows it later, e.g. by a fade-in); drawn as if shown
    bool enabled = true;         // the look and the window's enabled state
    bool focused = false;        // drawn with the FOCUS pictures
    bool fadeOnChange = true;    // state changes cross-fade
    int fadeHeight = -1;         // rows a plain child window's fade blends (-1: all)
    ButtonClickHandler onClick;  // none: clicks only change the look
};

class CTransparentButton : public CWnd {
public:
    CTransparentButton();
    ~CTransparentButton() override;

    // Makes the button's window and pictures (an earlier window is released first). FALSE when the window
    // cannot be made (logged).
    BOOL Create(const ButtonCreation& creation);
    BOOL ReleaseButton();
    bool IsCreated() const { return m_bCreated != FALSE; }

    // Clicks: the handler of a click completed by the mouse; Click calls it as such a click would, for a
    // caller that acts for the user (a keyboard choice, a test). A released or disabled button ignores Click.
    void SetClickHandler(ButtonClickHandler handler) { m_onClick = std::move(handler); }
    void Click(int hitArea);
    // The message the button posts to its own window when the mouse completes a click (wParam the hit area);
    // its window procedure calls the click handler. Private to the button's class.
    static constexpr UINT kClickDeliveryMessage = WM_USER + 1;

    // Enabled: sets the look and the window's enabled state together; the mouse state goes back to normal.
    // A change is drawn at once (no fade) unless redraw is false.
    void SetEnabled(bool enabled, bool redraw = true);
    bool IsEnabled() const { return m_bEnable != FALSE; }
    // Focused: drawn with the FOCUS pictures (a selected tab or row). Not drawn until UpdateButton.
    void SetFocused(bool focused) { m_bFocus = focused ? TRUE : FALSE; }
    bool IsFocused() const { return m_bFocus != FALSE; }
    // The name an accessibility client reads: the window's text.
    void SetAccessibleName(const std::wstring& name);
    std::wstring AccessibleName() const;

    // Place and visibility; Move takes the top-left corner in parent client coordinates.
    void Show();
    void Hide();
    void Move(int x, int y);
    int X() const { return m_nX; }
    int Y() const { return m_nY; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    RECT Place() const { return RECT{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight}; }
    HWND Parent() const { return m_hParentWnd; }
    // The owner's background the button is composed over (parent client coordinates).
    HDC Background() const { return m_hBackDC; }

    // The caption never breaks inside a word: a word too wide is drawn smaller or cut (StyledText.h); with
    // oneLine it stays on one line, drawn smaller or cut when too wide.
    void SetCaption(const wchar_t* text, int x, int y, int width, int height, int align,
                    const int styles[button::kStateCount], bool oneLine = false);
    // smallestScale: how much smaller a label too wide is drawn at the least before it is cut (1: only cut).
    void SetLabel(const wchar_t* text, int x, int y, int width, int height, int align,
                  const int styles[button::kStateCount], bool oneLine = false,
                  float smallestScale = kSmallestCaptionScale);
    // New styles for the label's text (for example an applied profile's), the text and place kept.
    void SetLabelStyles(const int styles[button::kStateCount]);
    const wchar_t* Label() const { return m_szLabel; }
    const wchar_t* Caption() const { return m_szCaption; }

    // Replaces the state pictures the owner lends (the same rules as at creation). Not drawn until
    // UpdateButton.
    void SetStatePictures(const HDC pictures[button::kStateCount]);
    HDC StatePicture(int state) const;

    // Fills sub-button slot 0 or 1 (slot 0 first). Adopted pictures (a picture may stand in several
    // places) belong to the button from then on; lent ones stay the caller's and must outlive the slot.
    void SetSubButton(BOOL bHoverOnly, int slot, Gdiplus::Image* const images[button::kSubPictureCount], int x, int y,
                      int width, int height, SubPictures ownership = SubPictures::Adopted);
    // Whether a filled slot draws and answers the mouse. Not drawn until UpdateButton.
    void SetSubButtonEnabled(int slot, bool enabled);
    void SetHitAreaCount(int count);
    // Hit areas as the mouse sees them now.
    const button::HitAreaList& HitAreas() const { return m_hitAreas; }

    // The overlay: a small picture at place whose choice follows the state (indexOfState gives, for each
    // state, which of the pictures shows; -1 none). Lent pictures stay the caller's.
    void SetOverlay(Gdiplus::Image* const lent[3], const int indexOfState[button::kStateCount],
                    const Gdiplus::Rect& place);
    // Up to three pictures the button keeps, chosen as SetOverlay's.
    void SetOwnedOverlays(std::vector<std::unique_ptr<Gdiplus::Image>> pictures,
                          const int indexOfState[button::kStateCount], const Gdiplus::Rect& place);
    // One picture the button keeps, shown in every state (null: none).
    void SetOwnedOverlay(std::unique_ptr<Gdiplus::Image> picture, const Gdiplus::Rect& place);
    void ShowOverlay(bool shown) { m_bShowOverlay = shown ? TRUE : FALSE; }
    bool IsOverlayShown() const { return m_bShowOverlay != FALSE; }
    BOOL SetFileIcon(BOOL bShow, const wchar_t* path, int x, int y, int width, int height);
    // Whether the file icon is the system's icon of the file (rather than the file read as a picture).
    bool HasSystemFileIcon() const { return static_cast<bool>(m_hIcon); }

    // Dragging: the body's hit area can be dragged; dragWindow shows the dragged picture (may be null) and
    // dropTargets are in parent client coordinates.
    void SetDragTargets(HWND dragWindow, std::vector<HitAreaF> dropTargets);
    int DragState() const { return m_nDragState; }  // 0 idle, 1 pressed and armed, 2 dragging
    bool InDragNormal() const { return m_bDragNormal != FALSE; }

    // Renaming: the pop-up editor that a double click (or ShowRenameEdit) opens over the label.
    void SetRenameEditor(std::unique_ptr<CPopupWnd> editor) { m_pRenameEdit = std::move(editor); }
    CPopupWnd* RenameEditor() const { return m_pRenameEdit.get(); }
    bool IsRenaming() const;
    BOOL ShowRenameEdit();

    // The state under the mouse (button::MouseState); an owner that moves the choice itself (the keyboard
    // in a message box) or stages a look sets it, then calls UpdateButton.
    void SetMouseState(int state) { m_nMouseState = state; }
    // The same for a sub-button slot (its look, as SetMouseState); whether the slot shows only on hover.
    void SetSubButtonMouseState(int slot, int state);
    bool IsSubButtonHoverOnly(int slot) const;
    int MouseState() const { return m_nMouseState; }
    void SetFadeHeight(int rows) { m_nFadeHeight = rows; }
    bool IsFading() const { return m_bFading != FALSE; }
    // While suppressed, a layered button composes but does not put its picture on screen (an animation
    // shows it in its place).
    void SuppressPresent(bool suppressed) { m_bNoPresent = suppressed ? TRUE : FALSE; }

    BOOL UpdateButton(BOOL bFade, int nFirstStep);
    void DrawButtonTo(HDC hdc);
    void DrawOverlaysTo(HDC hdc);
    // DrawButtonTo without the overlay and the label's text (laid out as with them): the base a picture of
    // the content alone is faded over.
    void DrawWithoutContentTo(HDC hdc);
    // The button as it looks now (DrawButtonTo) in a premultiplied picture of its size; no picture when none
    // can be made.
    CBitmapDC DrawButtonPicture();
    // Blends that picture at the button's place over target (the parent's picture), when the button's window
    // is shown by its own style (the parent may be hidden while its picture is made).
    void BlendButtonInto(HDC target);
    // The picture on screen (or being presented), button-sized, premultiplied 32-bit.
    HDC GetComposeDC() const { return m_compose.Dc(); }

private:
    struct SubButton {
        Gdiplus::Rect rc;                                          // inside the button
        Gdiplus::Image* pImages[button::kSubPictureCount] = {};    // what each state draws; entries may repeat
        std::vector<std::unique_ptr<Gdiplus::Image>> ownedImages;  // each adopted picture once; empty when lent
        BOOL bEnable = FALSE;
        BOOL bHoverOnly = FALSE;
        int nState = button::kMouseNormal;
    };

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL CreateButtonWindow(HWND hParent, int x, int y, int width, int height, bool hidden);
    void FinishCreation(HDC hBackDC);
    bool LoadOwnPicture(int state, const wchar_t* name, const wchar_t* skinSet, BOOL bScaled, float rate);
    void DrawCaptionIntoPictures();
    int CurrentStateIndex() const;
    bool HasExtras() const;
    void DrawStatePicture(HDC target, int state);
    void DrawExtras(Gdiplus::Graphics& graphics, HDC hdc, int state);
    void ComposeInto(CBitmapDC& target, int state);
    void ShowFadeFrame(int alpha);
    void Present();
    void OnFadeTimer();

    static void AdoptDistinct(SubButton& sub);
    static void ClearSubPictures(SubButton& sub);
    button::ButtonMouse MouseView() const;
    void TakeMouseView(const button::ButtonMouse& view);
    void ApplyHoverChange(int oldArea, int newArea, bool down);
    void OnMouseMove(int x, int y, bool down);
    void OnButtonDown(LPARAM lParam);
    void OnButtonUp();
    void OnDoubleClick(int x, int y);
    void OnMouseLeave();
    void DragStep(int x, int y, bool down);
    void OnRenameEditHidden();
    void SyncHitAreas();

    ButtonClickHandler m_onClick;
    std::unique_ptr<CPopupWnd> m_pRenameEdit;
    CMouseEventCtrl m_MouseCtrl;
    HWND m_hParentWnd = nullptr;
    int m_nX = 0, m_nY = 0, m_nWidth = 0, m_nHeight = 0;
    int m_nMouseState = button::kMouseNormal;
    HDC m_hBackDC = nullptr;
    CWindowDC m_hWndDC;
    HDC m_hStateDC[button::kStateCount] = {};
    BOOL m_bSharedImages = FALSE;
    BOOL m_bFocus = FALSE;
    BOOL m_bEnable = TRUE;
    BOOL m_bCreated = FALSE;
    BOOL m_bFadeOnChange = TRUE;
    int m_nFadeHeight = -1;
    bool m_bNamed = false;  // the owner gave the accessible name
    int m_nSavedAreaCount = 1;
    Gdiplus::Rect m_rcIcon;
    CIconHandle m_hIcon;
    std::unique_ptr<Gdiplus::Bitmap> m_pIconImage;
    BOOL m_bShowIcon = FALSE;
    SubButton m_SubButton[button::kSubButtonCount];
    Gdiplus::Rect m_rcOverlay;
    Gdiplus::Rect m_rcLabel;
    std::unique_ptr<Gdiplus::Image> m_pOverlayOwned[3];
    Gdiplus::Image* m_pOverlay[3] = {};
    int m_nOverlayIndex[button::kStateCount] = {};
    BOOL m_bShowOverlay = FALSE;
    BOOL m_bShowLabel = FALSE;
    wchar_t m_szLabel[kTextUnits] = {};
    int m_nLabelAlign = 0;
    bool m_bLabelOneLine = false;
    float m_fLabelSmallestScale = kSmallestCaptionScale;
    int m_nLabelStyle[button::kStateCount] = {};
    Gdiplus::Rect m_rcCaption;
    BOOL m_bShowCaption = FALSE;
    wchar_t m_szCaption[kTextUnits] = {};
    int m_nCaptionAlign = 0;
    bool m_bCaptionOneLine = false;
    int m_nCaptionStyle[button::kStateCount] = {};
    BOOL m_bDragEnable = FALSE;
    int m_nDragState = 0;  // 0 idle, 1 pressed and armed, 2 dragging
    POINT m_ptPress{};
    POINT m_ptLast{};
    HWND m_hDragWnd = nullptr;
    std::vector<HitAreaF> m_dropRects;  // parent client coordinates
    int m_nDropTarget = -1;
    BOOL m_bDragNormal = FALSE;
    BOOL m_bFading = FALSE;
    int m_nFadeStep = 0;
    BOOL m_bNoPresent = FALSE;

    CBitmapDC m_ownState[button::kStateCount];  // own pictures (skin names); empty for lent pictures
    SIZE m_stateSize[button::kStateCount] = {};
    CBitmapDC m_bufferDC;  // back buffer (plain child windows only)
    // Cross-fade source and target (kept from one fade to the next: a fresh picture costs more than the
    // fade), composed picture.
    CBitmapDC m_prev, m_next, m_compose;
    button::HitAreaList m_hitAreas;
    button::CrossFade m_fade;
};
