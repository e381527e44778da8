/*
 * Plays the website editor's deletion animation on a helper window laid over the editor's place in
 * its parent. The constructor takes every picture a frame needs and chains two animations; each
 * step of either one updates shared state (the shrinking rectangle or the content alpha) and calls
 * DrawFrame, which redraws the whole frame from those pictures. OnSetStart hides and disables the
 * editor while the animation runs, and OnSetEnd shows it again and destroys the helper window. If
 * the constructor stops early, the set stays not ready and Initialize refuses it.
 */
#include "ui/launch/win32/WebsiteDeletionAnimation.h"

#include <algorithm>

#include "core/log/Log.h"
#include "ui/launch/win32/WebsiteWnd.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/WindowPictures.h"

namespace {

// Each of the two animations lasts this long; the fade starts only after the shrink, so the whole
// deletion takes 0.2 s.
constexpr UI_ANIMATION_SECONDS kSeconds = 0.1;

// The result may be empty when the memory DC cannot be made; callers test it before drawing into
// it.
CBitmapDC MakePicture(int width, int height) {
    CBitmapDC picture;
    CreateMemoryDC(width, height, picture, TRUE);
    return picture;
}

}  // namespace

class CWebsiteWndTBtnWebsiteDeletionAnimationSet::CTBtnWebsiteScaleInAnimation
    : public CTapforgeRectScaleAnimationBase {
public:
    CTBtnWebsiteScaleInAnimation(CWebsiteWndTBtnWebsiteDeletionAnimationSet& set, const AnimationRect& rect)
        : CTapforgeRectScaleAnimationBase(rect), m_set(set) {
        // Both axes share one configuration, and the pivots at half width and half height keep the
        // shrinking rectangle centred on the button's own centre.
        const CLinerConfiguration scale(1.0, 0, 0.0, kSeconds);
        SetScaleXConfiguration(scale);
        SetScaleYConfiguration(scale);
        SetPivots(CPivotPercentageValue(0.5), CPivotPercentageValue(0.5));
    }

protected:
    // Only the current rectangle is kept; DrawFrame stretches the deleted button's whole picture
    // into it.
    void OnRectChanged(const AnimationRect& current, const AnimationRect&, const AnimationRect&) override {
        m_set.m_shrunk = current;
        m_set.DrawFrame();
    }

private:
    CWebsiteWndTBtnWebsiteDeletionAnimationSet& m_set;
};

// Scales a rectangle only to drive the cross-fade: the content's alpha is its width's share of the full width.
class CWebsiteWndTBtnWebsiteDeletionAnimationSet::COtherTBtnWebsitesScaleInAnimation
    : public CTapforgeRectScaleAnimationBase {
public:
    COtherTBtnWebsitesScaleInAnimation(CWebsiteWndTBtnWebsiteDeletionAnimationSet& set, const AnimationRect& rect)
        : CTapforgeRectScaleAnimationBase(rect), m_set(set) {
        const CLinerConfiguration scale(1.0, 0, 0.0, kSeconds);
        SetScaleXConfiguration(scale);
        SetScaleYConfiguration(scale);
    }

protected:
    void OnRectChanged(const AnimationRect& current, const AnimationRect&, const AnimationRect&) override {
        // Guards the division against a zero starting width.
        const int full = m_rect.width > 0 ? m_rect.width : 1;
        // With the 255-wide starting rectangle, a current width of 128 gives alpha 128 * 255 / 255
        // = 128; the clamp keeps any overshoot within a byte.
        m_set.m_nContentAlpha = static_cast<BYTE>(std::clamp(current.width * 255 / full, 0, 255));
        m_set.DrawFrame();
    }

private:
    CWebsiteWndTBtnWebsiteDeletionAnimationSet& m_set;
};

// Any early return leaves m_bReady false, so Initialize fails and ShowStill does nothing. index is
// used to index m_buttons, so it must name one of the kSiteButtons buttons.
CWebsiteWndTBtnWebsiteDeletionAnimationSet::CWebsiteWndTBtnWebsiteDeletionAnimationSet(CWebsiteWnd& editor,
                                                                                       HDC editorBackground, int index,
                                                                                       int shown)
    : m_editor(editor), m_hEditor(editor.GetSafeHwnd()), m_nIndex(index) {
    RECT editorRect{};
    ::GetWindowRect(m_hEditor, &editorRect);
    const int width = editorRect.right - editorRect.left;
    const int height = editorRect.bottom - editorRect.top;
    m_background = MakePicture(width, height);
    if (!m_background || !editorBackground) return;
    ::BitBlt(m_background.Dc(), 0, 0, width, height, editorBackground, 0, 0, SRCCOPY);
    // The URL box is not animated: it stays in the picture as it is on screen.
    HWND box = editor.m_UrlEdit.GetSafeHwnd();
    // The box is copied from its own window DC, so the picture holds what the box shows now, text
    // and caret state included.
    if (const CWindowDC boxDC = box ? CWindowDC(box) : CWindowDC()) {
        RECT boxRect{};
        ::GetWindowRect(box, &boxRect);
        ::MapWindowPoints(nullptr, m_hEditor, reinterpret_cast<POINT*>(&boxRect), 2);
        ::BitBlt(m_background.Dc(), boxRect.left, boxRect.top, boxRect.right - boxRect.left,
                 boxRect.bottom - boxRect.top, boxDC.Get(), 0, 0, SRCCOPY);
    }
    for (int i = 0; i < CWebsiteWnd::kSiteButtons; ++i) {
        CTransparentButton& button = editor.m_SiteButton[i];
        ButtonPicture picture;
        picture.rect = button.Place();
        picture.whole = MakePicture(button.Width(), button.Height());
        if (picture.whole) button.DrawButtonTo(picture.whole.Dc());
        // Example: index 2 and shown 5 split buttons 3 and 4 into base and content; the others
        // keep only their whole picture and never fade.
        if (i > index && i < shown) {
            // The base is the button as drawn without its icon and caption; the content is those alone.
            picture.base = MakePicture(button.Width(), button.Height());
            picture.content = MakePicture(button.Width(), button.Height());
            if (picture.base) button.DrawWithoutContentTo(picture.base.Dc());
            if (picture.content) button.DrawOverlaysTo(picture.content.Dc());
        }
        m_buttons.push_back(std::move(picture));
    }
    // The shrink starts from the deleted button's full place.
    const RECT& deleted = m_buttons[static_cast<size_t>(index)].rect;
    m_shrunk = AnimationRect{deleted.left, deleted.top, deleted.right - deleted.left, deleted.bottom - deleted.top};
    RECT inParent = editorRect;
    HWND parent = ::GetParent(m_hEditor);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&inParent), 2);
    // The helper window takes the editor's rectangle in the parent's coordinates, so it covers the
    // editor exactly.
    if (!m_window.Create(parent, inParent, nullptr)) return;
    m_window.m_bOpaque = TRUE;
    m_pShrink = std::make_unique<CTBtnWebsiteScaleInAnimation>(*this, m_shrunk);
    // A width of 255 and a height of 1 make the scaled width equal the content alpha directly.
    AnimationRect fadeRect{0, 0, 255, 1};
    m_pFade = std::make_unique<COtherTBtnWebsitesScaleInAnimation>(*this, fadeRect);
    AddAnimation(m_pShrink.get());
    AddAnimation(m_pFade.get());
    // The fade waits for the shrink to end.
    AddDependency(m_pFade.get(), m_pShrink.get(), kStartAfterPredecessor);
    m_bReady = true;
}

CWebsiteWndTBtnWebsiteDeletionAnimationSet::~CWebsiteWndTBtnWebsiteDeletionAnimationSet() { m_window.Destroy(); }

HRESULT CWebsiteWndTBtnWebsiteDeletionAnimationSet::Initialize() {
    if (!m_bReady) return E_FAIL;
    return CTapforgeAnimationSetBase::Initialize();
}

// Frames are drawn whole each time; nothing from the previous frame is kept.
void CWebsiteWndTBtnWebsiteDeletionAnimationSet::DrawFrame() {
    HDC frame = m_window.GetPictureDC();
    if (!frame) return;
    ::BitBlt(frame, 0, 0, m_background.Width(), m_background.Height(), m_background.Dc(), 0, 0, SRCCOPY);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonPicture& picture = m_buttons[i];
        const int width = picture.rect.right - picture.rect.left;
        const int height = picture.rect.bottom - picture.rect.top;
        if (static_cast<int>(i) == m_nIndex) continue;  // drawn last, over its neighbours
        // For split buttons, the base is drawn opaque and the content blended over it at the
        // current alpha, so the content fades while the state picture stays.
        if (picture.base) {
            BlendPicture(frame, picture.rect.left, picture.rect.top, RectWidth(picture.rect), RectHeight(picture.rect),
                         picture.base.Dc(), 0, 0, width, height, 255);
            BlendPicture(frame, picture.rect.left, picture.rect.top, RectWidth(picture.rect), RectHeight(picture.rect),
                         picture.content.Dc(), 0, 0, width, height, m_nContentAlpha);
        } else {
            BlendPicture(frame, picture.rect.left, picture.rect.top, RectWidth(picture.rect), RectHeight(picture.rect),
                         picture.whole.Dc(), 0, 0, width, height, 255);
        }
    }
    const ButtonPicture& deleted = m_buttons[static_cast<size_t>(m_nIndex)];
    const RECT shrunk{m_shrunk.x, m_shrunk.y, m_shrunk.x + m_shrunk.width, m_shrunk.y + m_shrunk.height};
    // Source size is the button's full size and destination is the shrunk rectangle, so the
    // picture is scaled down rather than cropped.
    BlendPicture(frame, shrunk.left, shrunk.top, RectWidth(shrunk), RectHeight(shrunk), deleted.whole.Dc(), 0, 0,
                 deleted.rect.right - deleted.rect.left, deleted.rect.bottom - deleted.rect.top, 255);
    m_window.Redraw();
}

void CWebsiteWndTBtnWebsiteDeletionAnimationSet::ShowStill(double scale, BYTE contentAlpha) {
    if (!m_bReady) return;
    const RECT& deleted = m_buttons[static_cast<size_t>(m_nIndex)].rect;
    // Example: a 100 x 40 button at (10, 0) with scale 0.5 gives 50 x 20 at left (10 + 110 - 50) /
    // 2 = 35 and top (0 + 40 - 20) / 2 = 10.
    const int width = static_cast<int>((deleted.right - deleted.left) * scale);
    const int height = static_cast<int>((deleted.bottom - deleted.top) * scale);
    m_shrunk = AnimationRect{(deleted.left + deleted.right - width) / 2, (deleted.top + deleted.bottom - height) / 2,
                             width, height};
    m_nContentAlpha = contentAlpha;
    OnSetStart();
}

void CWebsiteWndTBtnWebsiteDeletionAnimationSet::OnSetStart() {
    // The frame is drawn before the helper window is shown, and the helper is shown before the
    // editor is hidden.
    DrawFrame();
    ::ShowWindow(m_window.GetSafeHwnd(), SW_SHOWNA);
    m_window.Redraw();
    ::EnableWindow(m_hEditor, FALSE);
    ::ShowWindow(m_hEditor, SW_HIDE);
}

// The editor is shown and repainted with all its children at once before the helper goes away, so
// its new list replaces the last frame.
void CWebsiteWndTBtnWebsiteDeletionAnimationSet::OnSetEnd() {
    ::ShowWindow(m_hEditor, SW_SHOWNA);
    ::ShowWindow(m_window.GetSafeHwnd(), SW_HIDE);
    ::RedrawWindow(m_hEditor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::EnableWindow(m_hEditor, TRUE);
    m_window.Destroy();
}
