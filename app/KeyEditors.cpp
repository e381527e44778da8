#include "app/KeyEditors.h"

#include "ui/launch/win32/LaunchappWnd.h"
#include "ui/launch/win32/WebsiteWnd.h"
#include "ui/macro/win32/MacroWnd.h"
#include "ui/toolkit/win32/OffscreenDraw.h"

namespace {

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

// Whether the control shows itself (its editor may be hidden while its picture is taken).
bool Shows(HWND control) { return control && (::GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// The pieces an editor's picture is made of: its back buffer, then each visible control at its place.
class CPictureComposer {
public:
    explicit CPictureComposer(HDC target) : m_target(target) {}

    // The editor's own picture over the whole target (the editor's size, whatever size its window has now: the
    // switch collapses it).
    void Back(HDC source) const {
        const SIZE size = PictureSize(m_target);
        Copy(source, 0, 0, size.cx, size.cy);
    }
    void Copy(HDC source, int x, int y, int width, int height) const {
        if (source && width > 0 && height > 0) ::BitBlt(m_target, x, y, width, height, source, 0, 0, SRCCOPY);
    }
    // A skinned box or bar: its own back buffer, as its window paints it.
    void Control(const CSkinnedChildWnd& control, HDC buffer) const {
        if (!Shows(control.GetSafeHwnd())) return;
        Copy(buffer, control.m_nX, control.m_nY, control.m_nWidth, control.m_nHeight);
    }
    // A skinned button: the picture it shows, blended at its place; drawn in its current state when it has
    // shown none yet.
    void Button(CTransparentButton& button) const {
        if (!Shows(button.GetSafeHwnd())) return;
        if (HDC composed = button.GetComposeDC()) {
            const BLENDFUNCTION shown{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ::AlphaBlend(m_target, button.X(), button.Y(), button.Width(), button.Height(), composed, 0, 0,
                         button.Width(), button.Height(), shown);
            return;
        }
        button.BlendButtonInto(m_target);
    }

private:
    HDC m_target;
};

class CMacroEditorSlot : public IKeyEditor {
public:
    bool Create(HWND dialog, HDC backgroundDC, const RECT& rect) override {
        m_wnd.m_bCreateHidden = true;
        return m_wnd.Create(dialog, backgroundDC, rect.left, rect.top, Width(rect), Height(rect)) != FALSE;
    }
    HWND Window() const override { return m_wnd.GetSafeHwnd(); }
    void Load(const KEY_ASSIGNMENT& key) override {
        m_wnd.m_vtKeyRecord = key.vtKeyRecord;
        m_wnd.LoadVectorData();
    }
    bool IsModified() const override { return m_wnd.m_bKeyDataModified != FALSE; }
    void ClearModified() override { m_wnd.ClearModified(); }
    void StoreInto(KEY_ASSIGNMENT& key) const override { key.vtKeyRecord = m_wnd.m_vtKeyRecord; }
    void Release() override {
        m_fadeBackground.Reset();
        m_fadeRows.Reset();
        m_wnd.Destroy();
    }
    void DrawPicture(HDC target) override {
        const CPictureComposer composer(target);
        composer.Back(m_wnd.BackBufferDC());
        composer.Control(m_wnd.m_EditWnd, m_wnd.m_EditWnd.m_hBackDC.Dc());
        composer.Control(m_wnd.m_ScrollWnd, m_wnd.m_ScrollWnd.m_hBufferDC.Dc());
        for (CTransparentButton* button : {&m_wnd.m_RecButton, &m_wnd.m_DeleteAllButton, &m_wnd.m_FixDelayButton})
            composer.Button(*button);
    }
    RECT ContentRect() const override {
        const macro::MacroLayout& layout = m_wnd.Layout();
        return RECT{layout.listLeft, layout.listTop, layout.listLeft + layout.listAreaWidth,
                    layout.listTop + layout.ListHeight()};
    }
    // The visible records, each row its own fade, read from the strip as the list will show them; the scroll
    // bar and the counter fade in with them. An empty list (the tutorial) fades in with the editor.
    bool TakeFadeRows(KeyEditorFadeRows& fade) override {
        const macro::CMacroList& list = m_wnd.List();
        const std::vector<macro::FadeInRow> rows =
            macro::KeyRecordFadeInRows(m_wnd.Layout(), list.Count(), list.ViewBegin());
        fade.rows.clear();
        fade.companions.clear();
        if (rows.empty()) return true;
        // The editor may stand collapsed while its picture is taken: the list background has its size.
        const CBitmapDC& listBackground = m_wnd.ListBackground();
        const int width = listBackground.Width(), height = listBackground.Height();
        // Kept from switch to switch: a picture of this size costs more to get from the system than to fill.
        if (!listBackground.Dc() || !KeepOrCreateDib(width, height, m_fadeBackground) ||
            !KeepOrCreateDib(width, height, m_fadeRows)) {
            return false;
        }
        ::BitBlt(m_fadeBackground.Dc(), 0, 0, width, height, listBackground.Dc(), 0, 0, SRCCOPY);
        ::BitBlt(m_fadeRows.Dc(), 0, 0, width, height, listBackground.Dc(), 0, 0, SRCCOPY);
        m_wnd.DrawRowsTo(m_fadeRows.Dc(), rows.front().stripY);
        // The strip has no selection: the selected row comes in as the editor shows it (its bar, its texts and
        // its buttons, in the back buffer), so that nothing changes when the editor takes over.
        const macro::MacroLayout& layout = m_wnd.Layout();
        if (list.IsSelectionVisible() && layout.rowHeight > 0 &&
            rows.front().stripY == list.ViewBegin() * layout.rowHeight) {
            const int index = list.Selection() - list.ViewBegin();
            if (index >= 0 && index < static_cast<int>(rows.size())) {
                const macro::FadeInRow& row = rows[static_cast<size_t>(index)];
                ::BitBlt(m_fadeRows.Dc(), row.x, row.y, row.width, row.height, m_wnd.BackBufferDC(), row.x, row.y,
                         SRCCOPY);
            }
        }
        const CPictureComposer composer(m_fadeRows.Dc());
        const CScrollWnd& bar = m_wnd.m_ScrollWnd;
        if (Shows(bar.GetSafeHwnd())) {
            composer.Control(bar, bar.m_hBufferDC.Dc());
            fade.companions.push_back(RECT{bar.m_nX, bar.m_nY, bar.m_nX + bar.m_nWidth, bar.m_nY + bar.m_nHeight});
        }
        const RECT& counter = m_wnd.CounterRect();
        ::BitBlt(m_fadeRows.Dc(), counter.left, counter.top, counter.right - counter.left, counter.bottom - counter.top,
                 m_wnd.BackBufferDC(), counter.left, counter.top, SRCCOPY);
        fade.companions.push_back(counter);
        ::GdiFlush();
        MakeDibOpaque(m_fadeBackground);
        MakeDibOpaque(m_fadeRows);
        fade.background = m_fadeBackground.Dc();
        fade.rowsPicture = m_fadeRows.Dc();
        for (const macro::FadeInRow& row : rows) {
            fade.rows.push_back({RECT{row.x, row.y, row.x + row.width, row.y + row.height}, row.delay});
        }
        return true;
    }

private:
    CMacroWnd m_wnd;
    CBitmapDC m_fadeBackground, m_fadeRows;
};

class CLaunchappEditorSlot : public IKeyEditor {
public:
    bool Create(HWND dialog, HDC backgroundDC, const RECT& rect) override {
        m_wnd.m_bCreateHidden = true;
        return m_wnd.Create(dialog, backgroundDC, rect.left, rect.top, Width(rect), Height(rect)) != FALSE;
    }
    HWND Window() const override { return m_wnd.GetSafeHwnd(); }
    // The installed applications are listed beside the profiles; the list is refreshed in the background.
    void SetIniFolder(const std::wstring& folder) override {
        m_wnd.SetIniDir(folder);
        m_wnd.StartRefresh();
    }
    void Load(const KEY_ASSIGNMENT& key) override {
        m_wnd.SetLaunchApp(key.tszPath, key.tszName);
        m_wnd.UpdateAppEdit();
    }
    bool IsModified() const override { return m_wnd.IsModified(); }
    void ClearModified() override { m_wnd.ClearModified(); }
    void StoreInto(KEY_ASSIGNMENT& key) const override {
        key.tszPath = m_wnd.GetLaunchPath();
        key.tszName = m_wnd.GetDisplayName();
    }
    void Release() override { m_wnd.Release(); }
    void DrawPicture(HDC target) override {
        const CPictureComposer composer(target);
        composer.Back(m_wnd.BackBufferDC());
        composer.Control(m_wnd.NameEdit(), m_wnd.NameEdit().m_hBackDC.Dc());
        composer.Control(m_wnd.ScrollBar(), m_wnd.ScrollBar().m_hBufferDC.Dc());
        composer.Button(m_wnd.BrowseButton());
    }
    RECT ContentRect() const override { return m_wnd.ListRect(); }

private:
    CLaunchappWnd m_wnd;
};

class CWebsiteEditorSlot : public IKeyEditor {
public:
    bool Create(HWND dialog, HDC backgroundDC, const RECT& rect) override {
        m_wnd = std::make_unique<CWebsiteWnd>();
        m_wnd->m_bCreateHidden = true;
        return m_wnd->Create(dialog, backgroundDC, rect.left, rect.top, Width(rect), Height(rect)) != FALSE;
    }
    HWND Window() const override { return m_wnd ? m_wnd->GetSafeHwnd() : nullptr; }
    // The remembered sites and their icons live in favicon.ini beside the profiles.
    void SetIniFolder(const std::wstring& folder) override {
        if (!m_wnd) return;
        m_wnd->m_tszIniDir = folder;
        m_wnd->LoadWebSiteInfo();
    }
    void Load(const KEY_ASSIGNMENT& key) override {
        if (!m_wnd) return;
        m_wnd->m_szUrl = key.tszURL;
        m_wnd->UpdateUrl();
    }
    bool IsModified() const override { return m_wnd && m_wnd->m_bModified; }
    // What the window holds now is the key's address as the main window took it.
    void ClearModified() override {
        if (!m_wnd) return;
        m_wnd->m_bModified = FALSE;
        m_wnd->m_szReference = m_wnd->m_szUrl;
    }
    void StoreInto(KEY_ASSIGNMENT& key) const override {
        if (m_wnd) key.tszURL = m_wnd->m_szUrl;
    }
    void Release() override { m_wnd.reset(); }
    void DrawPicture(HDC target) override {
        if (!m_wnd) return;
        const CPictureComposer composer(target);
        composer.Back(m_wnd->BackgroundDC());
        composer.Control(m_wnd->m_UrlEdit, m_wnd->m_UrlEdit.m_hBackDC.Dc());
        for (CTransparentButton& button : m_wnd->m_SiteButton) composer.Button(button);
    }
    // The site buttons, wherever they stand.
    RECT ContentRect() const override {
        RECT area{0, 0, 0, 0};
        if (!m_wnd) return area;
        bool any = false;
        for (const CTransparentButton& button : m_wnd->m_SiteButton) {
            if (!button.GetSafeHwnd()) continue;
            const RECT place = button.Place();
            if (!any) {
                area = place;
                any = true;
            } else {
                ::UnionRect(&area, &area, &place);
            }
        }
        return area;
    }

private:
    std::unique_ptr<CWebsiteWnd> m_wnd;
};

}  // namespace

std::unique_ptr<IKeyEditor> MakeMacroEditor() { return std::make_unique<CMacroEditorSlot>(); }
std::unique_ptr<IKeyEditor> MakeLaunchappEditor() { return std::make_unique<CLaunchappEditorSlot>(); }
std::unique_ptr<IKeyEditor> MakeWebsiteEditor() { return std::make_unique<CWebsiteEditorSlot>(); }
