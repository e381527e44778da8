// The website editor's deletion animation: the deleted site button shrinks to its centre (0.1 s), then
// the content (icon and caption) of the buttons after it fades out (0.1 s), shown on a helper window over
// the editor while the editor, hidden meanwhile, already holds the list without the site. Every frame is
// drawn whole from pictures made when the animation is created: the editor's background, each shown
// button's picture, and for the following buttons their state picture and their content apart.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "ui/toolkit/win32/AnimatedWnd.h"
#include "platform/win32/Win32Owners.h"

class CWebsiteWnd;

class CWebsiteWndTBtnWebsiteDeletionAnimationSet : public CTapforgeAnimationSetBase {
public:
    class CTBtnWebsiteScaleInAnimation;
    class COtherTBtnWebsitesScaleInAnimation;

    // index: the deleted site button; shown: the buttons showing a site before the deletion. The pictures
    // are taken here, so the editor may change its buttons as soon as the animation is created.
    CWebsiteWndTBtnWebsiteDeletionAnimationSet(CWebsiteWnd& editor, HDC editorBackground, int index, int shown);
    ~CWebsiteWndTBtnWebsiteDeletionAnimationSet() override;

    HRESULT Initialize() override;
    bool Ready() const { return m_bReady; }
    // Shows one still frame without playing: the deleted button at the share scale of its size, the
    // following buttons' content at contentAlpha (for pictures of the animation caught on its way).
    void ShowStill(double scale, BYTE contentAlpha);

protected:
    void OnSetStart() override;
    void OnSetEnd() override;

private:
    struct ButtonPicture {
        RECT rect{};
        CBitmapDC whole;    // the button as shown
        CBitmapDC base;     // its state picture only (following buttons)
        CBitmapDC content;  // its icon and caption on transparent pixels (following buttons)
    };
    void DrawFrame();

    CWebsiteWnd& m_editor;
    HWND m_hEditor;
    int m_nIndex;
    bool m_bReady = false;
    CAnimatedWnd m_window;
    CBitmapDC m_background;
    std::vector<ButtonPicture> m_buttons;
    AnimationRect m_shrunk{};  // the deleted button's rectangle now
    BYTE m_nContentAlpha = 255;
    std::unique_ptr<CTBtnWebsiteScaleInAnimation> m_pShrink;
    std::unique_ptr<COtherTBtnWebsitesScaleInAnimation> m_pFade;
};
