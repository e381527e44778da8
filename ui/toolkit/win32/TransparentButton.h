// CTransparentButton: the skinned image button behind every clickable picture of the editor (tabs,
// command buttons, close and minimise, list rows, tiles). It shows one of seven state pictures over the
// part of its owner's background under it, cross-fades between them, and may carry a caption, a second
// editable label, a file icon, a small state-dependent overlay picture and up to two sub-buttons. Clicks
// reach the parent as the registered "Transparent Button Click Message" (wParam the instance id, lParam
// the clicked hit area); the button can be dragged onto drop targets and renamed through a pop-up editor.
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

#include <memory>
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
// The id of the registered "Transparent Button Click Message"; 0 until RegisterButtonClickMessage.
extern UINT g_uiTBtnClickMessage;

// Registers the click message (once per process start-up) and stores its id in g_uiTBtnClickMessage.
UINT RegisterButtonClickMessage();
// Whether this system supports layered child windows (version 6.2 or later, read without the
// compatibility shims that hide the real version).
BOOL SystemHasLayeredChildWindows();

inline constexpr int kTextUnits = 260;  // caption and label buffers; texts hold at most 259 characters

// Whether the button takes over the sub-button pictures it is given or only borrows them.
enum class SubPictures { Adopted, Lent };

struct SUB_BUTTON {
    Gdiplus::Rect rc;                                          // inside the button
    Gdiplus::Image* pImages[button::kSubPictureCount] = {};    // what each state draws; entries may repeat
    std::vector<std::unique_ptr<Gdiplus::Image>> ownedImages;  // each adopted picture once; empty when lent
    BOOL bEnable = FALSE;
    BOOL bHoverOnly = FALSE;
    int nState = button::kMouseNormal;
};

class CTransparentButton : public CWnd {
public:
    CTransparentButton();
    ~CTransparentButton() override;

    // names: NORMAL, HOVER, CLICK, FOCUS, FOCUS_HOVER, DISABLE (each may be null). bScaled 0: each picture
    // is drawn stretched to the button's size over the part of hBackDC under the button; bScaled 1: each
    // is loaded at rate keeping its own size and transparency.
    BOOL Create(HWND hParent, HDC hBackDC, const wchar_t* const names[6], const wchar_t* skinSet, BOOL bScaled, int x,
                int y, int width, int height, float rate);
    // The seven state pictures are lent by the owner (premultiplied 32-bit, at least width x height) and
    // may be shared by several buttons; the button never draws into them nor deletes them.
    BOOL CreateByDC(HWND hParent, HDC hBackDC, const HDC stateDCs[button::kStateCount], int x, int y, int width,
                    int height);

    // The caption never breaks inside a word: a word too wide is drawn smaller or cut (StyledText.h); with
    // oneLine it stays on one line, drawn smaller or cut when too wide.
    void SetButtonText(const wchar_t* text, int x, int y, int width, int height, int align,
                       const int styles[button::kStateCount], bool oneLine = false);
    // smallestScale: how much smaller a label too wide is drawn at the least before it is cut (1: only cut).
    void SetLabel(const wchar_t* text, int x, int y, int width, int height, int align,
                  const int styles[button::kStateCount], bool oneLine = false,
                  float smallestScale = kSmallestCaptionScale);
    // Fills sub-button slot 0 or 1 (slot 0 first). Adopted pictures (a picture may stand in several
    // places) belong to the button from then on; lent ones stay the caller's and must outlive the slot.
    void SetSubButton(BOOL bHoverOnly, int slot, Gdiplus::Image* const images[button::kSubPictureCount], int x, int y,
                      int width, int height, SubPictures ownership = SubPictures::Adopted);
    void SetHitAreaCount(int count);
    BOOL SetFileIcon(BOOL bShow, const wchar_t* path, int x, int y, int width, int height);
    BOOL UpdateButton(BOOL bFade, int nFirstStep);
    void DrawButtonTo(HDC hdc);
    void DrawOverlaysTo(HDC hdc);
    // The button as it looks now (DrawButtonTo) in a premultiplied picture of its size; no picture when none
    // can be made.
    CBitmapDC DrawButtonPicture();
    // Blends that picture at the button's place over target (the parent's picture), when the button's window
    // is shown by its own style (the parent may be hidden while its picture is made).
    void BlendButtonInto(HDC target);
    BOOL ShowRenameEdit();
    BOOL ReleaseButton();

    // The picture on screen (or being presented), button-sized, premultiplied 32-bit.
    HDC GetComposeDC() const { return m_compose.Dc(); }
    // Hit areas as the mouse sees them now.
    const button::HitAreaList& HitAreas() const { return m_hitAreas; }

    // Fields written by owners (see the header comment of each use).
    std::unique_ptr<CPopupWnd> m_pRenameEdit;
    CMouseEventCtrl m_MouseCtrl;
    int m_nInstanceID = 0;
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
    // Set before Create: the button is made hidden (its owner shows it later, for example a start-up animation
    // that fades it in); its pictures are drawn as for a shown one.
    BOOL m_bCreateHidden = FALSE;
    int m_nSavedAreaCount = 1;
    Gdiplus::Rect m_rcIcon;
    CIconHandle m_hIcon;
    std::unique_ptr<Gdiplus::Bitmap> m_pIconImage;
    BOOL m_bShowIcon = FALSE;
    SUB_BUTTON m_SubButton[button::kSubButtonCount];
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
    std::unique_ptr<HitAreaF[]> m_pDropRects;  // parent client coordinates
    int m_nDropRectCount = 0;
    int m_nDropTarget = -1;
    BOOL m_bDragNormal = FALSE;
    BOOL m_bFading = FALSE;
    int m_nFadeStep = 0;
    BOOL m_bNoPresent = FALSE;

private:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    BOOL CreateButtonWindow(HWND hParent, int x, int y, int width, int height);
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

    CBitmapDC m_ownState[button::kStateCount];  // own pictures (Create); empty for CreateByDC
    SIZE m_stateSize[button::kStateCount] = {};
    CBitmapDC m_bufferDC;  // back buffer (plain child windows only)
    // Cross-fade source and target (kept from one fade to the next: a fresh picture costs more than the
    // fade), composed picture.
    CBitmapDC m_prev, m_next, m_compose;
    button::HitAreaList m_hitAreas;
    button::CrossFade m_fade;
};
