/*
 * Builds and redraws the key tabs down the dialog's left side. Create makes each tab button with
 * its menu-arrow sub-button, its "m1"-style caption and its type label. ShowTypes and SetType keep
 * m_types and the labels in step with the profile, while Select, Reselect and Arrange move the
 * focus and the stacking order. Every position and size passes through ScaleLayout, so the layout
 * constants stay in unscaled units. A click reaches the dialog through the handler given to
 * Create, tagged with the tab's index.
 */
#include "app/KeyTabStrip.h"

#include <algorithm>

#include "text/WideText.h"
#include "ui/main/MainDialogLayout.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"

using namespace main_dialog;

namespace {

// One style per button state, in the same order as the state pictures; the caption uses the first
// table and the type label the second.
const int kKeyLabelStyles[button::kStateCount] = {34, 34, 35, 35, 35, 35, 34};
const int kKeyTypeStyles[button::kStateCount] = {36, 36, 37, 37, 37, 37, 36};

// Any value other than the three editor types shows a fixed English word instead of a localized
// text. The other pointers belong to the global strings and stay valid only while those strings
// are not reassigned.
const wchar_t* KeyTypeName(KeyType type) {
    switch (type) {
        case KEYTYPE_MACRO: return g_tszMacroText.c_str();
        case KEYTYPE_LAUNCHAPP: return g_tszAppText.c_str();
        case KEYTYPE_LAUNCHWEBSITE: return g_tszWebText.c_str();
        default: return L"Unknown";
    }
}

}  // namespace

// Right of the name ("m1", up to x 72) and left of the menu arrow: one line, drawn smaller or cut when too
// wide, so that a long type never runs under the name.
void SetKeyTypeLabel(CTransparentButton& tab, KeyType type) {
    // The label is replaced but not redrawn; Create and SetType follow it with UpdateButton, and
    // ShowTypes leaves the drawing to Select or Reselect.
    tab.SetLabel(KeyTypeName(type), ScaleLayout(kKeyTypeX), ScaleLayout(kKeyTypeY), ScaleLayout(kKeyTypeWidth),
                 ScaleLayout(kKeyTypeHeight), 5, kKeyTypeStyles, true);
}

void CKeyTabStrip::Create(HWND parent, HDC background, int count, const Pictures& pictures, unsigned selected,
                          ClickHandler onClick) {
    // A negative count makes no tab, and a count above kKeyTabMax makes exactly kKeyTabMax, since
    // m_tabs is a fixed array.
    m_count = std::clamp(count, 0, kKeyTabMax);
    // Stored unchecked: a selected index at or past count focuses no tab here, and Select's
    // unfocus step then skips it through IsTab.
    m_selected = selected;
    for (int k = 0; k < m_count; ++k) {
        CTransparentButton& tab = m_tabs[k];
        ButtonCreation creation;
        creation.parent = parent;
        creation.background = background;
        std::copy(std::begin(pictures.states), std::end(pictures.states), creation.statePictures);
        creation.x = ScaleLayout(kKeyTabX);
        creation.y = ScaleLayout(KeyTabY(k));
        creation.width = ScaleLayout(kKeyTabWidth);
        creation.height = ScaleLayout(kKeyTabHeight);
        creation.hidden = true;  // the start-up fades it in
        creation.fadeHeight = ScaleLayout(kKeyTabFadeHeight);
        creation.focused = static_cast<unsigned>(k) == selected;
        // Each lambda captures its own k by value, so a click reports that tab's index rather than
        // the loop's last value.
        creation.onClick = [onClick, k](int hitArea) { onClick(static_cast<unsigned>(k), hitArea); };
        tab.Create(creation);
        // The menu arrow is sub-button 0 (hit area 0); the tab's body is the last hit area (1). The dialog owns
        // the arrow pictures: the tabs only borrow them.
        Gdiplus::Image* arrows[button::kSubPictureCount];
        std::copy(std::begin(pictures.arrows), std::end(pictures.arrows), arrows);
        tab.SetSubButton(FALSE, 0, arrows, ScaleLayout(kKeyArrowX), ScaleLayout(kKeyArrowY),
                         ScaleLayout(kKeyArrowWidth), ScaleLayout(kKeyArrowHeight), SubPictures::Lent);
        // Captions count from 1: tab 0 shows m1 and tab 4 shows m5. The accessible name uses a
        // capital M.
        tab.SetCaption(text::Format(L"m%d", k + 1).c_str(), ScaleLayout(kKeyNameX), ScaleLayout(kKeyNameY),
                       ScaleLayout(kKeyNameWidth), ScaleLayout(kKeyNameHeight), 3, kKeyLabelStyles);
        // Shows whatever type m_types already holds; ShowTypes replaces it once a profile is
        // loaded.
        SetKeyTypeLabel(tab, m_types[k]);
        tab.SetAccessibleName(text::Format(L"M%d", k + 1));
        tab.UpdateButton(FALSE, 0);
    }
}

void CKeyTabStrip::Release() {
    for (auto& tab : m_tabs) tab.ReleaseButton();
}

void CKeyTabStrip::ShowTypes(const PROFILE_RECORD& profile) {
    for (int k = 0; k < m_count; ++k) {
        // Only the first m_count keys are read. Every tab loses its focus here without being
        // redrawn, so a following Select or Reselect draws them.
        m_types[k] = profile.stKey[k].nKeyType;
        m_tabs[k].SetFocused(false);
        SetKeyTypeLabel(m_tabs[k], m_types[k]);
    }
}

void CKeyTabStrip::SetType(unsigned k, KeyType type) {
    // An index past the created tabs is ignored.
    if (!IsTab(k)) return;
    m_types[k] = type;
    SetKeyTypeLabel(m_tabs[k], type);
    m_tabs[k].UpdateButton(FALSE, 0);
}

void CKeyTabStrip::Select(unsigned k, bool fade) {
    if (!IsTab(k)) return;
    // Selecting the tab that is already selected unfocuses it and then focuses it again, so it is
    // redrawn twice.
    if (IsTab(m_selected)) {
        m_tabs[m_selected].SetFocused(false);
        m_tabs[m_selected].UpdateButton(fade ? TRUE : FALSE, 0);
    }
    m_tabs[k].SetFocused(true);
    m_tabs[k].UpdateButton(fade ? TRUE : FALSE, 0);
    Arrange(k);
    m_selected = k;
}

void CKeyTabStrip::Reselect(unsigned k, const KeyType (&shownTypes)[kKeyTabMax], const bool (&shownFocus)[kKeyTabMax]) {
    for (int i = 0; i < m_count; ++i) {
        // k is not checked: with k past count, every tab ends up unfocused and k is still stored
        // as the selection.
        m_tabs[i].SetFocused(static_cast<unsigned>(i) == k);
        // Only tabs whose type or focus differs from what was shown are redrawn. For example, tab
        // 2 going from macro to website is redrawn, as are the old and the new selected tab.
        if (m_types[i] != shownTypes[i] || m_tabs[i].IsFocused() != shownFocus[i]) m_tabs[i].UpdateButton(FALSE, 0);
    }
    m_selected = k;
}

void CKeyTabStrip::Arrange(unsigned k) {
    if (!IsTab(k)) return;
    HWND above = HWND_TOP;
    auto place = [&](int index) {
        HWND window = m_tabs[index].GetSafeHwnd();
        // A tab without a window is skipped and does not become the anchor for the next one.
        if (!window) return;
        ::SetWindowPos(window, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = window;
    };
    // Each SetWindowPos puts a window just below the one placed before it. With 5 tabs and k = 2,
    // the order from the top is 2, 1, 3, 0, 4.
    place(static_cast<int>(k));
    // Nearer neighbours above farther ones, alternating so each side keeps its own stacking.
    for (int distance = 1; distance < m_count; ++distance) {
        if (static_cast<int>(k) - distance >= 0) place(static_cast<int>(k) - distance);
        if (static_cast<int>(k) + distance < m_count) place(static_cast<int>(k) + distance);
    }
}
