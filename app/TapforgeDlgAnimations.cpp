#include "app/TapforgeDlgAnimations.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/OverlayFrame.h"
#include "ui/toolkit/win32/WindowPictures.h"
#include "ui/toolkit/win32/PictureZoomAnimation.h"

namespace {

constexpr double kZoomFrom = 0.8;
constexpr UI_ANIMATION_SECONDS kZoomSeconds = 0.2;
constexpr UI_ANIMATION_SECONDS kSmallFadeSeconds = 0.05;
constexpr UI_ANIMATION_SECONDS kCommandFadeSeconds = 0.2;
constexpr UI_ANIMATION_SECONDS kTabSeconds = 0.2;
constexpr UI_ANIMATION_SECONDS kTabStagger = 0.005;
constexpr UI_ANIMATION_SECONDS kDownArrowSeconds = 0.1;

void RestoreButton(CTransparentButton& button) {
    if (HWND window = button.GetSafeHwnd()) {
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

// The buttons of one parent window whose frames are drawn on it (CButtonFramesOnParent). The rectangles of
// the buttons that changed in an animation tick are drawn once each when the tick has updated every
// animation. Each is composed in one buffer shared by the stages, made when the animations are made (a
// picture first written during a frame costs that frame several milliseconds at the 4k size): the
// parent's picture, then every staged button overlapping it in the z-order of their (hidden) windows,
// bottom first; and copied once to the parent, leaving out its visible children: the buttons already shown
// lie above those still coming in. While a button is staged the parent's own painting is followed by the
// staged frames, so a repaint of the parent does not wipe them.
class CButtonStage {
public:
    using Entry = CButtonFramesOnParent;

    static void Join(Entry& entry) {
        HWND parent = entry.Button().Parent();
        CButtonStage* stage = Find(parent);
        if (!stage) {
            Stages().push_back(std::unique_ptr<CButtonStage>(new CButtonStage(parent)));
            stage = Stages().back().get();
            if (!::SetWindowSubclass(parent, PaintProc, kSubclassId, reinterpret_cast<DWORD_PTR>(stage))) {
                LogMessage(L"parent painting not followed", L"CButtonFramesOnParent", false, ::GetLastError());
            }
        }
        stage->m_entries.push_back(&entry);
        stage->m_bOrderKnown = false;
    }
    static void Leave(Entry& entry) {
        auto& stages = Stages();
        for (auto it = stages.begin(); it != stages.end(); ++it) {
            std::vector<Entry*>& entries = (*it)->m_entries;
            auto found = std::find(entries.begin(), entries.end(), &entry);
            if (found == entries.end()) continue;
            entries.erase(found);
            (*it)->m_bOrderKnown = false;
            if (entries.empty()) {
                ::RemoveWindowSubclass((*it)->m_parent, PaintProc, kSubclassId);
                stages.erase(it);
            }
            return;
        }
    }
    // The shared buffer holds at least width x height pixels from now on, written once already.
    static void Reserve(int width, int height) {
        CBitmapDC& buffer = Buffer();
        if (buffer.Dc() && buffer.Width() >= width && buffer.Height() >= height) return;
        CBitmapDC larger;
        if (!CreateMemoryDC(std::max(width, buffer.Dc() ? buffer.Width() : 0),
                            std::max(height, buffer.Dc() ? buffer.Height() : 0), larger, TRUE)) {
            return;
        }
        ClearDibPixels(larger);
        buffer = std::move(larger);
    }
    // Frees the shared buffer (no animation drawing on a parent is left).
    static void ReleaseBuffer() { Buffer().Reset(); }

    static void Draw(const Entry& entry) {
        HWND parent = entry.Button().Parent();
        CButtonStage* stage = Find(parent);
        if (!stage) return;
        stage->AddDirty(ButtonRect(entry.Button()));
        if (stage->m_bFlushPending) return;
        CAnimationHeartbeat* heartbeat = CAnimationHeartbeat::Current();
        if (!heartbeat) {
            stage->Flush();
            return;
        }
        stage->m_bFlushPending = true;
        // The stage may be gone by then (its last button ended in the same tick): it is looked up again.
        heartbeat->CallAfterTick([parent] {
            if (CButtonStage* current = Find(parent)) current->Flush();
        });
    }

private:
    static constexpr UINT_PTR kSubclassId = 0x5442;

    explicit CButtonStage(HWND parent) : m_parent(parent) {}

    static std::vector<std::unique_ptr<CButtonStage>>& Stages() {
        static std::vector<std::unique_ptr<CButtonStage>> stages;  // the user-interface thread's only
        return stages;
    }
    static CBitmapDC& Buffer() {
        static CBitmapDC buffer;  // the user-interface thread's only
        return buffer;
    }
    static CButtonStage* Find(HWND parent) {
        for (const auto& stage : Stages()) {
            if (stage->m_parent == parent) return stage.get();
        }
        return nullptr;
    }
    static RECT ButtonRect(const CTransparentButton& button) { return button.Place(); }

    static LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        return CallGuarded(L"CButtonStage::PaintProc", LRESULT{0}, [&]() -> LRESULT {
            if (message == WM_NCDESTROY) {
                // The parent goes while buttons are staged: they are drawn nowhere from now on.
                ::RemoveWindowSubclass(window, PaintProc, kSubclassId);
                auto& stages = Stages();
                stages.erase(std::remove_if(stages.begin(), stages.end(),
                                            [window](const auto& stage) { return stage->m_parent == window; }),
                             stages.end());
                return ::DefSubclassProc(window, message, wParam, lParam);
            }
            const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
            if (message == WM_PAINT || message == WM_ERASEBKGND) {
                auto* stage = reinterpret_cast<CButtonStage*>(data);
                for (const Entry* entry : stage->m_entries) stage->AddDirty(ButtonRect(entry->Button()));
                stage->Flush();
            }
            return result;
        });
    }

    // The staged buttons, bottom of the z-order first. Found again only when a button joins or leaves (a
    // button takes its place in the z-order before it joins): walking the windows costs a call to the
    // window system for each.
    const std::vector<const Entry*>& InZOrder() {
        if (!m_bOrderKnown) {
            m_ordered.clear();
            for (HWND child = ::GetWindow(m_parent, GW_CHILD); child && m_ordered.size() < m_entries.size();
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                for (const Entry* entry : m_entries) {
                    if (entry->Button().GetSafeHwnd() == child) m_ordered.push_back(entry);
                }
            }
            std::reverse(m_ordered.begin(), m_ordered.end());
            m_bOrderKnown = true;
        }
        return m_ordered;
    }

    void AddDirty(const RECT& rect) {
        for (const RECT& dirty : m_dirty) {
            if (::EqualRect(&dirty, &rect)) return;
        }
        m_dirty.push_back(rect);
    }
    void Flush() {
        m_bFlushPending = false;
        std::vector<RECT> dirty;
        dirty.swap(m_dirty);
        for (const RECT& area : dirty) DrawArea(area);
    }

    void DrawArea(const RECT& area) {
        const int width = area.right - area.left, height = area.bottom - area.top;
        if (width <= 0 || height <= 0) return;
        // A frame uses the buffer's top-left part.
        Reserve(width, height);
        CBitmapDC& buffer = Buffer();
        if (!buffer.Dc()) return;
        HDC background = m_entries.empty() ? nullptr : m_entries.front()->Button().Background();
        if (background) {
            ::BitBlt(buffer.Dc(), 0, 0, width, height, background, area.left, area.top, SRCCOPY);
        } else {
            ClearDibPixels(buffer);
        }
        ::GdiFlush();
        const PixelRows target = DibRowsOf(buffer.Dc());
        for (const Entry* entry : InZOrder()) {
            const CTransparentButton& button = entry->Button();
            const RECT place = ButtonRect(button);
            RECT overlap{};
            if (!::IntersectRect(&overlap, &place, &area)) continue;
            // At its full size the button is its own picture over the parent's (what its window shows), so
            // the last frame is what the window paints; smaller, its drawing alone is zoomed.
            const AnimationRect& drawn = entry->Rect();
            const bool whole = drawn == AnimationRect{0, 0, button.Width(), button.Height()};
            const PixelRows compose = whole ? DibRowsOf(button.GetComposeDC()) : PixelRows{};
            const PixelRows picture = compose.bits ? compose : DibRowsOf(entry->Picture().Dc());
            const AnimationRect rect{place.left - area.left + drawn.x, place.top - area.top + drawn.y, drawn.width,
                                     drawn.height};
            ComposeZoomFrame(target, PixelRows{}, picture, rect, entry->Alpha());
        }
        const CWindowDC dc(m_parent, ::GetDCEx(m_parent, nullptr, DCX_CACHE | DCX_CLIPCHILDREN | DCX_CLIPSIBLINGS));
        if (!dc) {
            LogMessage(L"GetDCEx failed", L"CButtonStage", false, ::GetLastError());
            return;
        }
        ::BitBlt(dc.Get(), area.left, area.top, width, height, buffer.Dc(), 0, 0, SRCCOPY);
    }

    HWND m_parent;
    std::vector<Entry*> m_entries;  // in the order they joined
    std::vector<RECT> m_dirty;      // the rectangles to draw at the end of the tick, each once
    std::vector<const Entry*> m_ordered;
    bool m_bOrderKnown = false;
    bool m_bFlushPending = false;
};

}  // namespace

// Frames on the parent

int CButtonFramesOnParent::s_nInstances = 0;

CButtonFramesOnParent::CButtonFramesOnParent(CTransparentButton& button, const CBitmapDC& picture)
    : m_button(button), m_picture(picture) {
    ++s_nInstances;
    if (button.GetSafeHwnd() && !IsLayered(button.GetSafeHwnd()) && button.Width() > 0 && button.Height() > 0) {
        CButtonStage::Reserve(button.Width(), button.Height());
    }
}

CButtonFramesOnParent::~CButtonFramesOnParent() {
    End(false);
    if (--s_nInstances == 0) CButtonStage::ReleaseBuffer();
}

void CButtonFramesOnParent::Begin() {
    HWND window = m_button.GetSafeHwnd();
    if (m_bStaged || !window || !m_button.Parent()) return;
    if (::IsWindowVisible(window)) {
        ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
    m_bStaged = true;
    CButtonStage::Join(*this);
}

void CButtonFramesOnParent::ShowFrame(uint8_t alpha, const AnimationRect& rect) {
    m_nAlpha = alpha;
    m_rect = rect;
    if (m_bStaged) CButtonStage::Draw(*this);
}

void CButtonFramesOnParent::End(bool showWindow) {
    if (!m_bStaged) return;
    m_bStaged = false;
    CButtonStage::Leave(*this);
    if (showWindow && m_button.GetSafeHwnd()) {
        // Its picture is the last frame: the window paints what the parent shows there already.
        ::SetWindowPos(m_button.GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

// Button animations

CTransparentButtonAlphaAnimation::CTransparentButtonAlphaAnimation(CTransparentButton& button,
                                                                   const CAnimationConfiguration& configuration)
    : CTapforgeAlphaAnimationBase(&configuration),
      m_button(button),
      m_picture(button.DrawButtonPicture()),
      m_onParent(button, m_picture),
      m_nFinalAlpha(ToAlpha(configuration.m_dFinalValue)) {
    const BYTE first = ToAlpha(configuration.m_dInitialValue);
    if (IsLayered(m_button.GetSafeHwnd()) && first != 255 && m_picture.Dc()) {
        PresentLayered(m_button.GetSafeHwnd(), m_picture.Dc(), m_button.Width(), m_button.Height(), first,
                       L"CTransparentButtonAlphaAnimation");
    }
}

void CTransparentButtonAlphaAnimation::OnUnitStart() {
    if (IsLayered(m_button.GetSafeHwnd()) || !m_picture.Dc()) {
        RestoreButton(m_button);
        return;
    }
    // Above its siblings as a shown button would be, but drawn on the parent until the fade ends.
    ::SetWindowPos(m_button.GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_onParent.Begin();
    m_onParent.ShowFrame(ToAlpha(m_pAlphaConfiguration->m_dInitialValue),
                         AnimationRect{0, 0, m_button.Width(), m_button.Height()});
}

void CTransparentButtonAlphaAnimation::OnUnitEnd() { m_onParent.End(m_nFinalAlpha != 0); }

void CTransparentButtonAlphaAnimation::OnAlphaChanged(uint8_t current, uint8_t, uint8_t) {
    if (!m_picture.Dc()) return;
    if (IsLayered(m_button.GetSafeHwnd())) {
        PresentLayered(m_button.GetSafeHwnd(), m_picture.Dc(), m_button.Width(), m_button.Height(), current,
                       L"CTransparentButtonAlphaAnimation");
    } else {
        m_onParent.ShowFrame(current, AnimationRect{0, 0, m_button.Width(), m_button.Height()});
    }
}

CTransparentButtonAlphaAndRectScaleAnimationSet::CTransparentButtonAlphaAndRectScaleAnimationSet(
    CTransparentButton& button, const CAnimationConfiguration& alpha, const CAnimationConfiguration& scaleX,
    const CAnimationConfiguration& scaleY)
    : CTapforgeAlphaAndRectScaleAnimationSet(alpha, AnimationRect{0, 0, button.Width(), button.Height()}, scaleX,
                                             scaleY),
      m_button(button),
      m_picture(button.DrawButtonPicture()),
      m_onParent(button, m_picture),
      m_nFinalAlpha(CTapforgeAlphaAnimationBase::ToAlpha(alpha.m_dFinalValue)) {
    // A layered tab shows nothing until its first frame.
    if (IsLayered(m_button.GetSafeHwnd()) && CreateMemoryDC(button.Width(), button.Height(), m_frame, TRUE)) {
        ClearDibPixels(m_frame);
        PresentLayered(m_button.GetSafeHwnd(), m_frame.Dc(), m_button.Width(), m_button.Height(), 0,
                       L"CTransparentButtonAlphaAndRectScaleAnimationSet");
    }
}

void CTransparentButtonAlphaAndRectScaleAnimationSet::OnSetStart() {
    if (IsLayered(m_button.GetSafeHwnd()) || !m_picture.Dc()) {
        RestoreButton(m_button);
        return;
    }
    // Drawn on the parent until the set ends; nothing shows before the first frame.
    m_onParent.Begin();
}

void CTransparentButtonAlphaAndRectScaleAnimationSet::OnSetEnd() { m_onParent.End(m_nFinalAlpha != 0); }

void CTransparentButtonAlphaAndRectScaleAnimationSet::OnAlphaAndRectChanged(uint8_t alpha, uint8_t, uint8_t,
                                                                            const AnimationRect& rect,
                                                                            const AnimationRect&,
                                                                            const AnimationRect&) {
    if (!m_picture.Dc()) return;
    if (!IsLayered(m_button.GetSafeHwnd())) {
        m_onParent.ShowFrame(alpha, rect);
        return;
    }
    if (!m_frame.Dc()) return;
    ClearDibPixels(m_frame);
    if (alpha > 0) {
        BlendPicture(m_frame.Dc(), rect.x, rect.y, rect.width, rect.height, m_picture.Dc(), 0, 0, m_button.Width(),
                     m_button.Height(), alpha);
    }
    PresentLayered(m_button.GetSafeHwnd(), m_frame.Dc(), m_button.Width(), m_button.Height(), 255,
                   L"CTransparentButtonAlphaAndRectScaleAnimationSet");
}

// The start-up's children

// The window's picture zooming about its centre. Every frame shows the picture at the current scale (the
// window never stands empty): the window is cut to the picture's rectangle by a window region, so the
// desktop shows around it, and the frame, composed in memory, is copied into the window. A layered window
// would show the margin through its transparent pixels, but under Wine presenting a full-window layered
// picture costs some forty times the copy. While the zoom runs it paints the window itself: the window's
// own painting would show the picture at its full size.
//
// The first frame is shown before the window has built its controls, so it costs as little as can be: the window
// is shown cut to nothing and the frame buffer (the window's size of fresh memory) made and touched while the
// window's picture is being decoded by another thread; then the first frame is composed and copied in.
class CTapforgeDlgStartupAnimationSet::CTapforgeDlgScaleUpAnimation : public CTapforgeRectScaleAnimationBase {
public:
    CTapforgeDlgScaleUpAnimation(CTapforgeDlgStartupAnimationSet& set, double fromScale,
                                 const CAnimationConfiguration& scale, const CPivotValue& pivot)
        : CTapforgeRectScaleAnimationBase(AnimationRect{0, 0, set.m_view.width, set.m_view.height}, &scale, &scale,
                                          &pivot, &pivot),
          m_set(set) {
        const TapforgeDlgView& view = set.m_view;
        const int width = static_cast<int>(view.width * fromScale + 0.5);
        const int height = static_cast<int>(view.height * fromScale + 0.5);
        m_current = AnimationRect{(view.width - width) / 2, (view.height - height) / 2, width, height};
    }
    ~CTapforgeDlgScaleUpAnimation() override { ReleaseWindow(); }

    // Takes over the window's painting and cuts it to the current frame (to nothing while the window has no
    // picture yet); before the window is shown.
    void TakeWindow() {
        HWND dialog = m_set.m_view.dialog;
        if (m_bTaken || !::SetWindowSubclass(dialog, PaintProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
            return;
        }
        m_bTaken = true;
        CutWindow();
    }
    // Gives the window its own painting and its whole shape back.
    void ReleaseWindow() {
        if (!m_bTaken) return;
        m_bTaken = false;
        ::RemoveWindowSubclass(m_set.m_view.dialog, PaintProc, kSubclassId);
        ::SetWindowRgn(m_set.m_view.dialog, nullptr, FALSE);
    }
    // The window's region becomes the frame's rectangle, empty while there is no picture (the window owns the
    // region from then on).
    void CutWindow() {
        HRGN region = m_set.m_view.background ? ::CreateRectRgn(m_current.x, m_current.y, m_current.x + m_current.width,
                                                                m_current.y + m_current.height)
                                              : ::CreateRectRgn(0, 0, 0, 0);
        if (region && !::SetWindowRgn(m_set.m_view.dialog, region, FALSE)) ::DeleteObject(region);
    }
    // The frame buffer, touched once here (fresh memory costs most at its first touch): while the window's
    // picture is still being decoded elsewhere.
    void MakeFrameBuffer() {
        const TapforgeDlgView& view = m_set.m_view;
        if (m_frame.Dc() || !CreateMemoryDC(view.width, view.height, m_frame, TRUE)) return;
        ::GdiFlush();
        if (m_frame.Bits()) std::memset(m_frame.Bits(), 0, static_cast<size_t>(view.width) * view.height * 4);
    }
    // The first frame composed, once the window has its picture.
    void ComposeFirstFrame() {
        const TapforgeDlgView& view = m_set.m_view;
        if (!view.background) return;
        // The window's picture is read where it is when it is a DIB section of the window's size (the frame goes
        // to the window as it is, alpha and all, as the window's own painting copies the picture); otherwise
        // from a copy.
        m_source = DibRowsOf(view.background);
        if (!m_source.bits || m_source.width != view.width || m_source.height != view.height) {
            m_source = {};
            if (CreateMemoryDC(view.width, view.height, m_picture, TRUE)) {
                ::BitBlt(m_picture.Dc(), 0, 0, view.width, view.height, view.background, 0, 0, SRCCOPY);
                ::GdiFlush();
                m_source = DibRowsOf(m_picture.Dc());
            }
        }
        MakeFrameBuffer();
        if (m_frame.Dc()) Compose(m_current);
    }

protected:
    void OnRectChanged(const AnimationRect& current, const AnimationRect&, const AnimationRect&) override {
        if (!m_bComposed) ComposeFirstFrame();  // a set played without its first frame shown
        if (!m_frame.Dc()) return;
        Compose(current);
        if (m_bTaken) {
            CutWindow();
            if (const CWindowDC dc(m_set.m_view.dialog); dc) {
                PaintFrame(dc.Get());
            } else {
                LogMessage(L"GetDC failed", L"CTapforgeDlgScaleUpAnimation", false, ::GetLastError());
            }
        }
        if (CTapforgeDlgStartupAnimationSet::s_onZoomFrame) CTapforgeDlgStartupAnimationSet::s_onZoomFrame();
    }
    void OnUnitEnd() override {
        ReleaseWindow();
        ::RedrawWindow(m_set.m_view.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }

private:
    static constexpr UINT_PTR kSubclassId = 0x5A4F;

    static LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        return CallGuarded(L"CTapforgeDlgScaleUpAnimation::PaintProc", LRESULT{0}, [&]() -> LRESULT {
            auto* self = reinterpret_cast<CTapforgeDlgScaleUpAnimation*>(data);
            // The frame is painted once, in WM_PAINT; the erase that comes before it (and the one the system sends
            // at once when the window is shown) leaves the window as it is.
            if (message == WM_ERASEBKGND) return 1;
            if (message == WM_PAINT) {
                PAINTSTRUCT paint;
                if (HDC dc = ::BeginPaint(window, &paint)) {
                    self->PaintFrame(dc);
                    ::EndPaint(window, &paint);
                }
                return 0;
            }
            if (message == WM_NCDESTROY) {
                // The window goes before the zoom has ended.
                self->m_bTaken = false;
                ::RemoveWindowSubclass(window, PaintProc, kSubclassId);
            }
            return ::DefSubclassProc(window, message, wParam, lParam);
        });
    }

    // The frame at the picture's own size is the picture itself: it is painted from there.
    void Compose(const AnimationRect& rect) {
        m_current = rect;
        m_bComposed = true;
        m_bWhole = rect.x == 0 && rect.y == 0 && rect.width == m_source.width && rect.height == m_source.height;
        if (m_bWhole) return;
        m_copy.Prepare(DibRowsOf(m_frame.Dc()), m_source, rect);
        m_copy.CopyRows(m_copy.Top(), m_copy.Bottom());
    }
    void PaintFrame(HDC dc) {
        if (!m_bComposed) return;  // nothing to show yet: the window is cut to nothing
        HDC frame = m_bWhole ? (m_picture.Dc() ? m_picture.Dc() : m_set.m_view.background) : m_frame.Dc();
        ::BitBlt(dc, m_current.x, m_current.y, m_current.width, m_current.height, frame, m_current.x, m_current.y,
                 SRCCOPY);
    }
    CTapforgeDlgStartupAnimationSet& m_set;
    PixelRows m_source;  // the window's picture
    CBitmapDC m_picture, m_frame;
    CScaledPictureCopy m_copy;
    AnimationRect m_current{};
    bool m_bWhole = false;  // the current frame is the whole picture
    bool m_bTaken = false;
    bool m_bComposed = false;  // m_frame holds the frame of m_current
};

class CTapforgeDlgStartupAnimationSet::CTapforgeDlgTBtnAlphaFadeInAnimation : public CTransparentButtonAlphaAnimation {
public:
    using CTransparentButtonAlphaAnimation::CTransparentButtonAlphaAnimation;
};

class CTapforgeDlgStartupAnimationSet::CTapforgeDlgTBtnTabAlphaAndRectScaleAnimationSet
    : public CTransparentButtonAlphaAndRectScaleAnimationSet {
public:
    using CTransparentButtonAlphaAndRectScaleAnimationSet::CTransparentButtonAlphaAndRectScaleAnimationSet;

protected:
    void OnSetStart() override {
        // Tabs overlap: the one fading in goes under those already there (a tab drawn on the dialog while it
        // comes in takes its place before it is drawn; a layered one is shown on top first).
        ::SetWindowPos(m_button.GetSafeHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        CTransparentButtonAlphaAndRectScaleAnimationSet::OnSetStart();
        ::SetWindowPos(m_button.GetSafeHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
};

std::function<void()> CTapforgeDlgStartupAnimationSet::s_onZoomFrame;

CTapforgeDlgStartupAnimationSet::CTapforgeDlgStartupAnimationSet(TapforgeDlgView view) : m_view(std::move(view)) {
    const CPivotPercentageValue centre(0.5);
    auto zoom = std::make_unique<CTapforgeDlgScaleUpAnimation>(
        *this, kZoomFrom, CLinerConfiguration(kZoomFrom, 0, 1.0, kZoomSeconds), centre);
    m_zoom = zoom.get();
    AddAnimation(zoom.get());
    m_children.push_back(std::move(zoom));
}

void CTapforgeDlgStartupAnimationSet::AddControls(const TapforgeDlgView& controls) {
    m_view.minimize = controls.minimize;
    m_view.close = controls.close;
    m_view.downArrow = controls.downArrow;
    m_view.commands = controls.commands;
    m_view.profileTabs = controls.profileTabs;
    m_view.keyTabs = controls.keyTabs;
    m_view.onEnd = controls.onEnd;
    CAnimation* zoomPtr = m_zoom;

    auto addFade = [&](CTransparentButton* button, UI_ANIMATION_SECONDS seconds) -> CAnimation* {
        if (!button || !button->GetSafeHwnd()) return nullptr;
        auto fade =
            std::make_unique<CTapforgeDlgTBtnAlphaFadeInAnimation>(*button, CLinerConfiguration(0, 0, 255, seconds));
        CAnimation* raw = fade.get();
        AddAnimation(raw);
        m_children.push_back(std::move(fade));
        return raw;
    };
    CAnimation* minimize = addFade(m_view.minimize, kSmallFadeSeconds);
    CAnimation* close = addFade(m_view.close, kSmallFadeSeconds);
    std::vector<CAnimation*> commands;
    for (CTransparentButton* button : m_view.commands) {
        if (CAnimation* fade = addFade(button, kCommandFadeSeconds)) commands.push_back(fade);
    }
    auto addTabs = [&](const std::vector<CTransparentButton*>& tabs) {
        std::vector<CAnimation*> row;
        for (CTransparentButton* tab : tabs) {
            if (!tab || !tab->GetSafeHwnd()) continue;
            auto set = std::make_unique<CTapforgeDlgTBtnTabAlphaAndRectScaleAnimationSet>(
                *tab, CLinerConfiguration(0, 0, 255, kTabSeconds), CLinerConfiguration(0.5, 0, 1.0, kTabSeconds),
                CLinerConfiguration(0.5, 0, 1.0, kTabSeconds));
            row.push_back(set.get());
            m_children.push_back(std::move(set));
        }
        if (!row.empty()) AddStaggered(row, kTabStagger);
        return row;
    };
    const std::vector<CAnimation*> profileTabs = addTabs(m_view.profileTabs);
    const std::vector<CAnimation*> keyTabs = addTabs(m_view.keyTabs);
    CAnimation* downArrow = addFade(m_view.downArrow, kDownArrowSeconds);

    if (minimize) AddDependency(minimize, zoomPtr, 1);
    CAnimation* buttonsWith = minimize ? minimize : zoomPtr;
    const int withKind = minimize ? 0 : 1;
    if (close) AddDependency(close, buttonsWith, withKind);
    for (CAnimation* command : commands) AddDependency(command, buttonsWith, withKind);
    CAnimation* tabsAfter = close ? close : buttonsWith;
    if (!profileTabs.empty()) AddDependency(profileTabs.front(), tabsAfter, 1);
    if (!keyTabs.empty()) AddDependency(keyTabs.front(), tabsAfter, 1);
    if (downArrow) AddDependency(downArrow, keyTabs.empty() ? tabsAfter : keyTabs.front(), 1);
}

CTapforgeDlgStartupAnimationSet::~CTapforgeDlgStartupAnimationSet() = default;

void CTapforgeDlgStartupAnimationSet::ShowEmptyWindow() {
    ::EnableWindow(m_view.dialog, FALSE);
    // Without children and painted by the zoom: the window shows nothing but the zoom's frames (a window shown
    // with its own painting paints its whole picture and every child once, only to hide them again).
    for (HWND child = ::GetWindow(m_view.dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) ::ShowWindow(child, SW_HIDE);
    }
    if (m_zoom) m_zoom->TakeWindow();
    ShowDialog();
    if (m_zoom) m_zoom->MakeFrameBuffer();
}

void CTapforgeDlgStartupAnimationSet::ShowFirstFrame(HDC background) {
    if (!::IsWindowVisible(m_view.dialog)) {
        ShowEmptyWindow();
    } else if (m_zoom) {
        m_zoom->TakeWindow();
    }
    if (background) m_view.background = background;
    m_bFirstFrameShown = true;
    if (m_zoom) {
        m_zoom->ComposeFirstFrame();
        m_zoom->CutWindow();
    }
    ::RedrawWindow(m_view.dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The window's pixels go to the screen when its thread next waits for messages: the window builds its
    // controls first, so the first frame is sent now.
    ::GdiFlush();
    ::MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (s_onZoomFrame) s_onZoomFrame();
}

void CTapforgeDlgStartupAnimationSet::OnSetStart() {
    ::EnableWindow(m_view.dialog, FALSE);
    for (HWND child = ::GetWindow(m_view.dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) ::ShowWindow(child, SW_HIDE);
    }
    // A set played without its first frame shown shows it now (on a window shown or not): nothing shows
    // before the zoom's first frame.
    if (!m_bFirstFrameShown) ShowFirstFrame(nullptr);
    ShowDialog();
}

void CTapforgeDlgStartupAnimationSet::ShowDialog() {
    if (!::IsWindowVisible(m_view.dialog)) ::ShowWindow(m_view.dialog, SW_SHOW);
    ::SetForegroundWindow(m_view.dialog);
}

void CTapforgeDlgStartupAnimationSet::OnSetEnd() {
    ::EnableWindow(m_view.dialog, TRUE);
    if (m_view.onEnd) m_view.onEnd();
    if (m_view.downArrow) m_view.downArrow->UpdateButton(FALSE, 0);
}

void CTapforgeDlgStartupAnimationSet::RestoreWindow() {
    HWND dialog = m_view.dialog;
    if (m_zoom) m_zoom->ReleaseWindow();
    auto show = [](CTransparentButton* button) {
        if (button && button->GetSafeHwnd()) {
            ::ShowWindow(button->GetSafeHwnd(), SW_SHOWNA);
            button->UpdateButton(FALSE, 0);
        }
    };
    show(m_view.minimize);
    show(m_view.close);
    show(m_view.downArrow);
    for (CTransparentButton* button : m_view.commands) show(button);
    for (CTransparentButton* button : m_view.profileTabs) show(button);
    for (CTransparentButton* button : m_view.keyTabs) show(button);
    ::EnableWindow(dialog, TRUE);
    ShowDialog();
    if (m_view.onEnd) m_view.onEnd();
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void PlayTapforgeDlgStartupAnimation(TapforgeDlgView view) {
    auto set = std::make_unique<CTapforgeDlgStartupAnimationSet>(view);
    set->AddControls(view);
    PlayTapforgeDlgStartupAnimation(std::move(set));
}

void PlayTapforgeDlgStartupAnimation(std::unique_ptr<CTapforgeDlgStartupAnimationSet> owned) {
    if (!owned) return;
    const HRESULT result = CTapforgeAnimationPlayer::Play(owned);  // the player deletes it at its end
    if (FAILED(result)) {
        // The set could not start: the window it made layered and whose buttons it hid comes back whole.
        LogMessage(L"CTapforgeDlgStartupAnimationSet not started", L"OnInitDialog", false,
                   static_cast<uint32_t>(result));
        owned->RestoreWindow();
    }
}
