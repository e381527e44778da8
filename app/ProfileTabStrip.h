// The main window's profile tabs: up to five tabs over the profile list, from its first shown position on,
// one of them selected and the applied profile's marked with a check. The strip owns the tab buttons and
// which tab is selected and marked; the session decides what the profiles are, the dialog what a click does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/profile/ProfileTypes.h"
#include "ui/main/MainDialogRules.h"
#include "ui/toolkit/win32/TransparentButton.h"

class CProfileTabStrip {
public:
    using ClickHandler = std::function<void(unsigned tab)>;
    struct Pictures {
        HDC states[button::kStateCount] = {};  // lent, shared by every tab
        Gdiplus::Image* checkMarks[3] = {};    // the applied mark, normal and on the selected tab; lent
    };
    // Makes the tabs hidden (the start-up fades them in) with placeholder names.
    void Create(HWND parent, HDC background, const Pictures& pictures, ClickHandler onClick);
    void Release();

    CTransparentButton& Tab(unsigned tab) { return m_tabs[tab]; }
    // The list position the first tab shows, and how many tabs show a profile.
    int ViewBegin() const { return m_viewBegin; }
    void SetViewBegin(int position) { m_viewBegin = position; }
    int Shown() const { return m_shown; }
    unsigned Selected() const { return m_selected; }
    // The selected tab, not drawn (the start-up's choice before the first profile is shown).
    void SetSelected(unsigned tab) { m_selected = tab; }
    int SelectedPosition() const { return m_viewBegin + static_cast<int>(m_selected); }
    // The tab with the check mark, or kProfileTabCount when the applied profile is on none.
    unsigned AppliedTab() const { return m_applied; }

    // The names of the profiles from ViewBegin on, the check mark on the applied position's tab; the tabs past
    // the list are hidden. No tab is focused afterwards. showWindows: the tabs with a profile are shown (not
    // during the start-up, whose fade-in shows them).
    void ShowNames(const std::vector<PROFILE_RECORD>& list, int appliedPosition, bool showWindows);
    // The check mark moves to the tab of appliedPosition (none when it is not shown).
    void MarkApplied(int appliedPosition);
    // The tab's name, with "* " while its profile is modified.
    void ShowName(unsigned tab, const std::wstring& name, bool marked);
    // The focus moves to tab, faded.
    void Select(unsigned tab);
    // Tab shows the focus at once (the list behind the tabs was replaced).
    void Focus(unsigned tab);

private:
    void SetApplied(unsigned tab, bool applied);

    CTransparentButton m_tabs[kProfileTabCount];
    int m_viewBegin = 0;
    int m_shown = 0;
    unsigned m_selected = 0;
    unsigned m_applied = 2;
};
