/*
 * Draws the fixed horizontal row of profile tabs, which shows a window of the profile list
 * starting at m_viewBegin. ShowNames fills the tabs from the list and hides the unused ones.
 * SetApplied and MarkApplied put the check-mark overlay and the applied styles on the applied
 * profile's tab, and Select and Focus move the focus. m_applied and m_selected are tab indexes,
 * not list positions; kProfileTabCount means none.
 */
#include "app/ProfileTabStrip.h"

#include <algorithm>

#include "core/log/Log.h"
#include "ui/main/MainDialogLayout.h"
#include "ui/toolkit/SkinScaling.h"

using namespace main_dialog;

namespace {

const int kTabStyles[button::kStateCount] = {31, 31, 32, 32, 32, 32, 31};
// The two tables agree in the middle states, so being applied changes the label's style only in
// the other states.
const int kAppliedTabStyles[button::kStateCount] = {33, 33, 32, 32, 32, 32, 33};
// Which check mark each state shows: the focused states the one for the selected tab.
const int kCheckMarkIndex[button::kStateCount] = {0, 0, 0, 1, 1, 1, 0};
// Shown by Create until ShowNames puts in the list's names.
const wchar_t* const kPlaceholderNames[kProfileTabCount] = {L"Battle", L"Point Blank",
                                                            L"Diablo Diablo Diablo Diablo Diablo", L"Temp1", L"Temp2"};

void SetName(CTransparentButton& tab, const wchar_t* name, bool marked, const int* styles) {
    tab.SetLabel(name, ScaleLayout(kProfileNameX), ScaleLayout(kProfileNameY), ScaleLayout(kProfileNameWidth),
                 ScaleLayout(marked ? kMarkedNameHeight : kProfileNameHeight), 0, styles);
}

}  // namespace

void CProfileTabStrip::Create(HWND parent, HDC background, const Pictures& pictures, ClickHandler onClick) {
    for (int i = 0; i < kProfileTabCount; ++i) {
        CTransparentButton& tab = m_tabs[i];
        ButtonCreation creation;
        creation.parent = parent;
        creation.background = background;
        std::copy(std::begin(pictures.states), std::end(pictures.states), creation.statePictures);
        creation.x = ScaleLayout(ProfileTabX(i));
        creation.y = ScaleLayout(kProfileTabY);
        creation.width = ScaleLayout(kProfileTabWidth);
        creation.height = ScaleLayout(kProfileTabHeight);
        creation.hidden = true;  // the start-up fades it in
        creation.fadeHeight = ScaleLayout(kProfileTabFadeHeight);
        // The hit area is dropped, so a profile tab reports only its index.
        creation.onClick = [onClick, i](int) { onClick(static_cast<unsigned>(i)); };
        tab.Create(creation);
        tab.SetOverlay(pictures.checkMarks, kCheckMarkIndex,
                       Gdiplus::Rect(ScaleLayout(kCheckMarkX), ScaleLayout(kCheckMarkY), ScaleLayout(kCheckMarkWidth),
                                     ScaleLayout(kCheckMarkHeight)));
        // m_selected and m_applied are used as they stand before Create; a value of
        // kProfileTabCount or more matches no tab.
        tab.SetFocused(static_cast<unsigned>(i) == m_selected);
        SetName(tab, kPlaceholderNames[i], false, kTabStyles);
        // SetApplied also draws the tab, so each tab is drawn once it is set up.
        SetApplied(static_cast<unsigned>(i), static_cast<unsigned>(i) == m_applied);
    }
}

void CProfileTabStrip::Release() {
    for (auto& tab : m_tabs) tab.ReleaseButton();
}

void CProfileTabStrip::SetApplied(unsigned tab, bool applied) {
    if (tab >= kProfileTabCount) return;
    CTransparentButton& button = m_tabs[tab];
    button.ShowOverlay(applied);
    button.SetLabelStyles(applied ? kAppliedTabStyles : kTabStyles);
    button.UpdateButton(FALSE, 0);
}

void CProfileTabStrip::ShowNames(const std::vector<PROFILE_RECORD>& list, int appliedPosition, bool showWindows) {
    // Tabs from m_shown on are hidden, so only positions m_viewBegin to m_viewBegin + m_shown - 1
    // are read from list.
    m_shown = ShownProfileTabs(list.size(), m_viewBegin);
    m_applied = kProfileTabCount;  // none, until the applied profile is found on a tab
    for (int i = 0; i < kProfileTabCount; ++i) {
        CTransparentButton& tab = m_tabs[i];
        if (i < m_shown) {
            const int position = m_viewBegin + i;
            SetName(tab, list[position].tszName.c_str(), false, kTabStyles);
            tab.SetAccessibleName(list[position].tszName);
            // SW_SHOWNA shows the tab without activating it, so the keyboard focus stays where it
            // was.
            if (showWindows) ::ShowWindow(tab.GetSafeHwnd(), SW_SHOWNA);
            // Every filled tab loses its focus, but m_selected is left unchanged; Focus can put
            // the focus back without touching it.
            tab.SetFocused(false);
            const bool applied = position == appliedPosition;
            if (applied) m_applied = static_cast<unsigned>(i);
            SetApplied(static_cast<unsigned>(i), applied);
        } else {
            LogMessage(L"Hide window, i is", L"UpdateProfileTabName", false, static_cast<uint32_t>(i));
            ::ShowWindow(tab.GetSafeHwnd(), SW_HIDE);
        }
    }
}

void CProfileTabStrip::MarkApplied(int appliedPosition) {
    const int tab = TabOfPosition(appliedPosition, m_viewBegin, m_shown);
    // TabOfPosition gives a negative tab for a position off the visible tabs, and then no tab
    // carries the mark.
    m_applied = tab >= 0 ? static_cast<unsigned>(tab) : kProfileTabCount;  // off the strip: no tab
    for (int i = 0; i < m_shown; ++i) {
        // Only tabs whose overlay differs are redrawn: moving the mark from tab 1 to tab 3 redraws
        // just those two.
        if (m_tabs[i].IsOverlayShown() != (i == tab)) SetApplied(static_cast<unsigned>(i), i == tab);
    }
}

void CProfileTabStrip::ShowName(unsigned tab, const std::wstring& name, bool marked) {
    if (tab >= kProfileTabCount) return;
    // A marked name gets a "* " prefix, in the label and in the accessible name: Battle becomes "*
    // Battle".
    const std::wstring label = marked ? L"* " + name : name;
    CTransparentButton& button = m_tabs[tab];
    // The styles follow the overlay, so an applied tab keeps its applied look when its name
    // changes.
    SetName(button, label.c_str(), marked, button.IsOverlayShown() ? kAppliedTabStyles : kTabStyles);
    button.SetAccessibleName(label);
    button.UpdateButton(FALSE, 0);
}

void CProfileTabStrip::Select(unsigned tab) {
    // Selecting the current tab, or an index past the row, does nothing. Otherwise the old tab is
    // unfocused with a fade, and then the new one is focused with a fade.
    if (tab >= kProfileTabCount || tab == m_selected) return;
    if (m_selected < kProfileTabCount) {
        m_tabs[m_selected].SetFocused(false);
        m_tabs[m_selected].UpdateButton(TRUE, 0);
    }
    m_tabs[tab].SetFocused(true);
    m_tabs[tab].UpdateButton(TRUE, 0);
    m_selected = tab;
}

void CProfileTabStrip::Focus(unsigned tab) {
    if (tab >= kProfileTabCount) return;
    // Sets the focus without unfocusing any other tab or changing m_selected, and draws without a
    // fade.
    m_tabs[tab].SetFocused(true);
    m_tabs[tab].UpdateButton(FALSE, 0);
}
