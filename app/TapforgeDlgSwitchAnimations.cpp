#include "app/TapforgeDlgSwitchAnimations.h"

#include <cstring>
#include <vector>

#include "core/log/Log.h"
#include "ui/toolkit/PictureResample.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/WindowPictures.h"

namespace {

// The editor as it looks now, opaque, in a picture of its size (kept when it has that size already).
bool TakeEditorPicture(IKeyEditor& editor, int width, int height, CBitmapDC& picture) {
    if (!KeepOrCreateDib(width, height, picture)) return false;
    ClearDibPixels(picture);
    editor.DrawPicture(picture.Dc());
    MakeDibOpaque(picture);
    return true;
}

// Into part of frame (editor-sized): what under holds at the part moved by offset, with over (editor-sized,
// opaque) mixed in at the part by alpha; under alone without over. On the pictures' memory when all are
// 32-bit DIB sections, else through GDI.
void MixPart(HDC frame, const RECT& part, HDC under, POINT offset, HDC over, BYTE alpha) {
    const int w = RectWidth(part), h = RectHeight(part);
    if (w <= 0 || h <= 0 || !frame || !under) return;
    if (!over) alpha = 0;
    ::GdiFlush();
    PixelPlane target, from, to;
    if (DibPlaneOf(frame, target) && DibPlaneOf(under, from) && (!over || DibPlaneOf(over, to))) {
        const PixelPlane into = PlanePart(target, part.left, part.top, w, h);
        const PixelPlane base = PlanePart(from, part.left + offset.x, part.top + offset.y, w, h);
        if (alpha == 0 && into.pixels && base.pixels) {
            for (int y = 0; y < h; ++y) std::memcpy(into.Row(y), base.Row(y), static_cast<size_t>(w) * 4);
            return;
        }
        if (alpha != 0 && MixPictures(base, PlanePart(to, part.left, part.top, w, h), alpha, into)) return;
    }
    ::BitBlt(frame, part.left, part.top, w, h, under, part.left + offset.x, part.top + offset.y, SRCCOPY);
    if (alpha == 0) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
    ::AlphaBlend(frame, part.left, part.top, w, h, over, part.left, part.top, w, h, blend);
}

// The part of an editor-sized picture over the same part of the dialog's background, with a constant alpha.
void BlendPart(HDC frame, HDC background, const RECT& editorRect, HDC picture, const RECT& part, BYTE alpha) {
    MixPart(frame, part, background, POINT{editorRect.left, editorRect.top}, picture, alpha);
}

// The part of an opaque picture over the same part of another (both of the editor's size), with a constant alpha.
void FadePart(HDC frame, HDC under, HDC over, const RECT& part, BYTE alpha) {
    MixPart(frame, part, under, POINT{0, 0}, over, alpha);
}

}  // namespace

// Shows the parts of the frame (the helper window's own picture) that changed.
class CEditorFrameTarget {
public:
    explicit CEditorFrameTarget(CAnimatedWnd& animated) : m_animated(animated) {}
    void Present(const RECT& part) const {
        if (HWND window = m_animated.GetSafeHwnd()) {
            ::RedrawWindow(window, &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    // Several parts in one repaint of their region.
    void Present(const std::vector<RECT>& parts) const {
        HWND window = m_animated.GetSafeHwnd();
        if (!window || parts.empty()) return;
        CGdiObject<HRGN> region(::CreateRectRgn(0, 0, 0, 0));
        for (const RECT& part : parts) {
            CGdiObject<HRGN> piece(::CreateRectRgnIndirect(&part));
            if (region.Get() && piece.Get()) ::CombineRgn(region.Get(), region.Get(), piece.Get(), RGN_OR);
        }
        ::RedrawWindow(window, nullptr, region.Get(), RDW_INVALIDATE | RDW_UPDATENOW);
    }

private:
    CAnimatedWnd& m_animated;
};

// The editor shown before: its picture fades to the dialog's background.
class CTapforgeDlgWndSwitchAnimationSet::CEditorAlphaFadeOutAnimation : public CTapforgeAlphaAnimationBase {
public:
    // The editor's picture is the set's (shown), taken before.
    CEditorAlphaFadeOutAnimation(CTapforgeDlgWndSwitchAnimationSet& set, IKeyEditor& editor,
                                 const CAnimationConfiguration& configuration)
        : CTapforgeAlphaAnimationBase(&configuration), m_set(set), m_editor(editor) {}

protected:
    void OnUnitStart() override {
        ::EnableWindow(m_editor.Window(), FALSE);
        Collapse(m_editor.Window());
    }
    void OnAlphaChanged(uint8_t current, uint8_t, uint8_t) override {
        const RECT& rect = m_set.m_view.editorRect;
        const RECT whole{0, 0, RectWidth(rect), RectHeight(rect)};
        BlendPart(m_set.m_pictures->frame.Dc(), m_set.m_view.background, rect, m_set.m_pictures->shown.Dc(), whole,
                  current);
        CEditorFrameTarget(m_set.m_animated).Present(whole);
    }

private:
    CTapforgeDlgWndSwitchAnimationSet& m_set;
    IKeyEditor& m_editor;
};

// The new editor: its frame and controls fade in quickly, then the part showing the key's data: as one block,
// or row by row for an editor whose content is rows (the macro editor's records).
class CTapforgeDlgWndSwitchAnimationSet::CEditorAlphaFadeInAnimationSet : public CTapforgeAnimationSetBase {
public:
    CEditorAlphaFadeInAnimationSet(CTapforgeDlgWndSwitchAnimationSet& set, IKeyEditor& editor)
        : m_set(set), m_editor(editor), m_picture(set.m_pictures->next) {
        const RECT& rect = set.m_view.editorRect;
        if (!TakeEditorPicture(editor, RectWidth(rect), RectHeight(rect), m_picture)) m_picture.Reset();
        const RECT whole{0, 0, RectWidth(rect), RectHeight(rect)};
        const RECT content = editor.ContentRect();
        if (!::IntersectRect(&m_content, &content, &whole)) m_content = RECT{0, 0, 0, 0};
        m_background = std::make_unique<CBackgroundAlphaFadeInAnimation>(
            *this, CLinerConfiguration(0, 0, 255, kEditorBackgroundFadeInSeconds));
        AddAnimation(m_background.get());
        const CAccelerateDecelerateConfiguration contentFade(0, 0, 255, kEditorContentFadeInSeconds, 0.5, 0.5);
        if (editor.TakeFadeRows(m_rows)) {
            // Everything but the rows and what fades with them comes in with the background; with no rows
            // the content too.
            m_content = RECT{0, 0, 0, 0};
            if (m_rows.rows.empty()) return;
            MakeBase();
            m_records = std::make_unique<CKeyRecordsAlphaFadeInAnimation>(*this, contentFade);
            AddAnimation(m_records.get());
            AddDependency(m_records.get(), m_background.get(), 1);
        } else if (!::IsRectEmpty(&m_content)) {
            m_contentFade = std::make_unique<CContentAlphaFadeInAnimation>(*this, contentFade);
            AddAnimation(m_contentFade.get());
            AddDependency(m_contentFade.get(), m_background.get(), 1);
        }
    }

protected:
    void OnSetStart() override {
        ::EnableWindow(m_editor.Window(), FALSE);
        Collapse(m_editor.Window());
    }
    void OnSetEnd() override {
        const RECT& rect = m_set.m_view.editorRect;
        ::ShowWindow(m_set.m_animated.GetSafeHwnd(), SW_HIDE);
        Restore(m_editor.Window(), RectWidth(rect), RectHeight(rect));
        ::EnableWindow(m_editor.Window(), TRUE);
        ::RedrawWindow(m_editor.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

private:
    // The editor's picture becomes what the background fade brings in: the rows' area and their companions as
    // they are before the rows come in.
    void MakeBase() {
        if (!m_picture.Dc() || !m_rows.background) return;
        std::vector<RECT> parts = m_rows.companions;
        parts.push_back(m_editor.ContentRect());
        for (const RECT& part : parts) {
            ::BitBlt(m_picture.Dc(), part.left, part.top, RectWidth(part), RectHeight(part), m_rows.background,
                     part.left, part.top, SRCCOPY);
        }
    }

    class CBackgroundAlphaFadeInAnimation : public CTapforgeAlphaAnimationBase {
    public:
        CBackgroundAlphaFadeInAnimation(CEditorAlphaFadeInAnimationSet& owner,
                                        const CAnimationConfiguration& configuration)
            : CTapforgeAlphaAnimationBase(&configuration), m_owner(owner) {}

    protected:
        // Everything but the content, which stays the dialog's background until its own fade.
        void OnAlphaChanged(uint8_t current, uint8_t, uint8_t) override {
            const CTapforgeDlgWndSwitchAnimationSet& set = m_owner.m_set;
            const RECT& rect = set.m_view.editorRect;
            const RECT whole{0, 0, RectWidth(rect), RectHeight(rect)};
            HDC frame = set.m_pictures->frame.Dc();
            BlendPart(frame, set.m_view.background, rect, m_owner.m_picture.Dc(), whole, current);
            BlendPart(frame, set.m_view.background, rect, nullptr, m_owner.m_content, 0);
            CEditorFrameTarget(m_owner.m_set.m_animated).Present(whole);
        }

    private:
        CEditorAlphaFadeInAnimationSet& m_owner;
    };

    class CContentAlphaFadeInAnimation : public CTapforgeAlphaAnimationBase {
    public:
        CContentAlphaFadeInAnimation(CEditorAlphaFadeInAnimationSet& owner,
                                     const CAnimationConfiguration& configuration)
            : CTapforgeAlphaAnimationBase(&configuration), m_owner(owner) {}

    protected:
        void OnAlphaChanged(uint8_t current, uint8_t, uint8_t) override {
            const CTapforgeDlgWndSwitchAnimationSet& set = m_owner.m_set;
            BlendPart(set.m_pictures->frame.Dc(), set.m_view.background, set.m_view.editorRect, m_owner.m_picture.Dc(),
                      m_owner.m_content, current);
            CEditorFrameTarget(m_owner.m_set.m_animated).Present(m_owner.m_content);
        }

    private:
        CEditorAlphaFadeInAnimationSet& m_owner;
    };

    // One value per visible row, each held a little longer than the row above it. An update draws only
    // the rows whose alpha changed (their background, then the row blended over it) and the companions when
    // the first row's alpha changed, and repaints just those parts.
    class CKeyRecordsAlphaFadeInAnimation : public CTapforgeIntMapAnimationBase {
    public:
        CKeyRecordsAlphaFadeInAnimation(CEditorAlphaFadeInAnimationSet& owner,
                                        const CAccelerateDecelerateConfiguration& configuration)
            : m_owner(owner), m_drawn(owner.m_rows.rows.size(), 0) {
            for (size_t i = 0; i < owner.m_rows.rows.size(); ++i) {
                CAccelerateDecelerateConfiguration row = configuration;
                row.m_dDelay = owner.m_rows.rows[i].delay;
                SetValue(static_cast<int32_t>(i), row);
            }
        }

    protected:
        void OnValuesUpdate(const IntMap& current, const IntMap&, const IntMap&) override {
            const KeyEditorFadeRows& rows = m_owner.m_rows;
            HDC frame = m_owner.m_set.m_pictures->frame.Dc();
            std::vector<RECT> changed;
            for (const auto& [row, value] : current) {
                if (row < 0 || static_cast<size_t>(row) >= m_drawn.size()) continue;
                const uint8_t alpha = CTapforgeAlphaAnimationBase::ToAlpha(value);
                if (alpha == m_drawn[static_cast<size_t>(row)]) continue;
                m_drawn[static_cast<size_t>(row)] = alpha;
                const RECT& rect = rows.rows[static_cast<size_t>(row)].rect;
                FadePart(frame, rows.background, rows.rowsPicture, rect, alpha);
                changed.push_back(rect);
            }
            if (changed.empty()) return;
            if (m_drawn.front() != m_companionAlpha) {
                m_companionAlpha = m_drawn.front();
                for (const RECT& part : rows.companions) {
                    FadePart(frame, rows.background, rows.rowsPicture, part, m_companionAlpha);
                    changed.push_back(part);
                }
            }
            CEditorFrameTarget(m_owner.m_set.m_animated).Present(changed);
        }

    private:
        CEditorAlphaFadeInAnimationSet& m_owner;
        std::vector<uint8_t> m_drawn;  // the alpha each row shows
        uint8_t m_companionAlpha = 0;
    };

    CTapforgeDlgWndSwitchAnimationSet& m_set;
    IKeyEditor& m_editor;
    CBitmapDC& m_picture;  // the set's (next)
    RECT m_content{};
    KeyEditorFadeRows m_rows;
    std::unique_ptr<CBackgroundAlphaFadeInAnimation> m_background;
    std::unique_ptr<CContentAlphaFadeInAnimation> m_contentFade;
    std::unique_ptr<CKeyRecordsAlphaFadeInAnimation> m_records;
};

CTapforgeDlgWndSwitchAnimationSet::CTapforgeDlgWndSwitchAnimationSet(EditorSwitchView view) : m_view(std::move(view)) {
    const RECT& rect = m_view.editorRect;
    const int width = RectWidth(rect), height = RectHeight(rect);
    // No input from here on: a second switch must not start under this one.
    ::EnableWindow(m_view.dialog, FALSE);
    if (m_view.pictures && !m_view.pictures->busy) m_pictures = m_view.pictures;
    m_pictures->busy = true;

    // The editor shown last: the first of the three from the top of the z-order that is on screen.
    for (HWND child = ::GetWindow(m_view.dialog, GW_CHILD); child && !m_shown;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        for (IKeyEditor* editor : m_view.editors) {
            if (editor && editor->Window() == child) m_shown = editor;
        }
    }
    CBitmapDC& frame = m_pictures->frame;
    if (!KeepOrCreateDib(width, height, frame)) frame.Reset();
    m_animated.CreateOver(m_view.dialog, rect, frame.Dc());
    m_animated.m_bOpaque = TRUE;
    // The helper window covers the editors from now on: with the shown editor's picture, or the dialog's
    // background where there is none.
    if (m_shown) {
        if (!TakeEditorPicture(*m_shown, width, height, m_pictures->shown)) m_pictures->shown.Reset();
        m_fadeOut = std::make_unique<CEditorAlphaFadeOutAnimation>(
            *this, *m_shown, CLinerConfiguration(255, 0, 0, kEditorFadeOutSeconds));
        for (IKeyEditor* editor : m_view.editors) {
            if (editor && editor != m_shown) ::ShowWindow(editor->Window(), SW_HIDE);
        }
    }
    const RECT whole{0, 0, width, height};
    if (m_shown && m_pictures->shown) {
        FadePart(frame.Dc(), m_pictures->shown.Dc(), nullptr, whole, 0);
    } else {
        BlendPart(frame.Dc(), m_view.background, rect, nullptr, whole, 0);
    }
    Restore(m_animated.GetSafeHwnd(), width, height);
    if (HWND window = m_animated.GetSafeHwnd()) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }

    // Under the helper window the shown editor takes no room: what it draws while it takes the new key's
    // data (the same editor) reaches no screen.
    if (m_shown) Collapse(m_shown->Window());
    if (m_view.loadKey) m_view.loadKey();
    IKeyEditor* next = m_view.type >= 0 && m_view.type < 3 ? m_view.editors[m_view.type] : nullptr;
    if (next && next->Window()) m_fadeIn = std::make_unique<CEditorAlphaFadeInAnimationSet>(*this, *next);

    if (m_fadeOut) AddAnimation(m_fadeOut.get());
    if (m_fadeIn) {
        AddAnimation(m_fadeIn.get());
        if (m_fadeOut) AddDependency(m_fadeIn.get(), m_fadeOut.get(), 1);
    }
}

CTapforgeDlgWndSwitchAnimationSet::~CTapforgeDlgWndSwitchAnimationSet() {
    m_animated.Destroy();
    m_pictures->busy = false;
}

void CTapforgeDlgWndSwitchAnimationSet::OnSetStart() {
    ::EnableWindow(m_view.dialog, FALSE);
    if (m_view.arrangeKeyTabs) m_view.arrangeKeyTabs();
}

void CTapforgeDlgWndSwitchAnimationSet::OnSetEnd() { Finish(); }

// One editor stays on screen, at its size: the new one (none for another type).
void CTapforgeDlgWndSwitchAnimationSet::Finish() {
    if (m_bFinished) return;
    m_bFinished = true;
    const RECT& rect = m_view.editorRect;
    IKeyEditor* next = m_view.type >= 0 && m_view.type < 3 ? m_view.editors[m_view.type] : nullptr;
    for (IKeyEditor* editor : m_view.editors) {
        if (!editor || editor == next || !editor->Window()) continue;
        ::ShowWindow(editor->Window(), SW_HIDE);
        ::SetWindowPos(editor->Window(), nullptr, 0, 0, RectWidth(rect), RectHeight(rect),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        ::EnableWindow(editor->Window(), TRUE);
    }
    m_animated.Destroy();
    ::EnableWindow(m_view.dialog, TRUE);
    if (!next) ::RedrawWindow(m_view.dialog, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CTapforgeDlgWndSwitchAnimationSet::RestoreWindows() {
    m_animated.Destroy();
    if (m_view.showAtOnce) m_view.showAtOnce();
    m_bFinished = false;
    Finish();
}

void PlayTapforgeDlgWndSwitch(EditorSwitchView view) {
    auto set = std::make_unique<CTapforgeDlgWndSwitchAnimationSet>(std::move(view));
    const HRESULT result = CTapforgeAnimationPlayer::Play(set, kEditorSwitchDelay);
    if (FAILED(result)) {
        LogMessage(L"CTapforgeDlgWndSwitchAnimationSet not started", L"SwitchSubWnd", false,
                   static_cast<uint32_t>(result));
        set->RestoreWindows();
    }
}

void PrepareEditorSwitchPictures(EditorSwitchPictures& pictures, const RECT& editorRect) {
    if (pictures.busy) return;
    for (CBitmapDC* picture : {&pictures.frame, &pictures.shown, &pictures.next}) {
        if (!picture->Dc() && KeepOrCreateDib(RectWidth(editorRect), RectHeight(editorRect), *picture)) {
            ClearDibPixels(*picture);
        }
    }
}
