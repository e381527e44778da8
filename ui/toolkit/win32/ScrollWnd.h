// CScrollWnd: the skinned vertical scroll bar of the list windows. It is hidden while all lines fit, pages
// with auto-repeat while the mouse is held on the track, follows the mouse when its thumb is dragged,
// cross-fades the thumb between its normal, hover and pressed pictures, and posts WM_ACTION_SCROLLCHANGE
// (lParam the new first line) to its parent whenever the user moves it. The arithmetic is CScrollModel
// (../ScrollBarRules.h); this class draws and handles the mouse.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/toolkit/ScrollBarRules.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/win32/MouseEventCtrl.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"

inline constexpr UINT_PTR kScrollDelayTimer = 1;   // first auto-repeat, after the keyboard delay
inline constexpr UINT_PTR kScrollRepeatTimer = 2;  // auto-repeat at the keyboard speed
inline constexpr UINT_PTR kScrollFadeTimer = 3;    // thumb cross-fade, every 30 ms

class CScrollWnd : public CSkinnedChildWnd {
public:
    CScrollWnd() = default;
    ~CScrollWnd() override;

    // Creates the hidden bar of the kind (0, 1, 2) at (x, y); backDC is the parent's background picture.
    // It starts with 1 visible line of 1, at line 0. FALSE, creating nothing, for an unknown kind.
    BOOL Create(HWND parent, HDC backDC, int kind, int x, int y);
    // Stores the lines and redraws (shown when they exceed the page); nothing when the visible and total
    // lines are the current ones. firstLine -1 keeps the thumb where it is.
    void SetRange(int visibleLines, int totalLines, int firstLine);
    // Moves the thumb to a line without notifying the parent.
    void SetPosition(int firstLine);
    void Release();

    int FirstLine() const { return m_Model.FirstLine(); }
    RECT ThumbRect() const;  // in the bar's client coordinates

    CMouseEventCtrl m_MouseCtrl;
    CBitmapDC m_hBufferDC;
    CBitmapDC m_hTrackDC;
    std::unique_ptr<Gdiplus::Bitmap> m_pThumbImage[3];
    CBitmapDC m_hThumbDC[3];
    int m_nPressPart = kPressNone;
    int m_nThumbState = kThumbNormal;
    int m_nRepeatDelay = 0;
    int m_nRepeatInterval = 0;
    UINT_PTR m_nRepeatTimer = 0;
    CBitmapDC m_hFadeOldDC, m_hFadeNewDC, m_hThumbNowDC;
    BOOL m_bFading = FALSE;
    int m_nFadeStep = 0;
    int m_nShownState = kThumbNormal;
    BOOL m_bCreated = FALSE;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildThumb(bool loadPictures, int requestedLine);
    void DrawBar(int previousY);
    void DrawThumbPicture(int thumbX, int thumbY);
    void OnFadeTimer();
    void PageOnce();
    void OnMouseMove(int x, int y);
    void OnLButtonDown(LPARAM lParam, int y);
    void OnTimer(WPARAM wParam);
    void SetThumbState(int state);
    bool MouseOverBar(POINT* client = nullptr) const;
    void StopRepeat();
    void PostScrollChange();

    CScrollModel m_Model;
    int m_nThumbX = 0;
};
