// The main window's key tabs: one per macro key of the keyboard, stacked like cards down the left side,
// each showing its key ("m1") and the type of its assignment, with a menu arrow that opens the key-type
// menu. The strip owns the tab buttons, the type each shows and which one is selected; the dialog decides
// what a click does.
#pragma once

#include <windows.h>

#include <functional>

#include "core/profile/ProfileTypes.h"
#include "ui/main/MainDialogRules.h"
#include "ui/toolkit/win32/TransparentButton.h"

class CKeyTabStrip {
public:
    // Called with the clicked tab and hit area (0 the menu arrow, 1 the tab's body).
    using ClickHandler = std::function<void(unsigned tab, int hitArea)>;

    struct Pictures {
        HDC states[button::kStateCount] = {};                   // lent, shared by every tab
        Gdiplus::Image* arrows[button::kSubPictureCount] = {};  // the menu arrow's, lent
    };
    // Makes count tabs (at most kKeyTabMax), hidden: the start-up fades them in. selected is focused.
    void Create(HWND parent, HDC background, int count, const Pictures& pictures, unsigned selected,
                ClickHandler onClick);
    void Release();

    int Count() const { return m_count; }
    CTransparentButton& Tab(unsigned k) { return m_tabs[k]; }
    bool IsTab(unsigned k) const { return static_cast<int>(k) < m_count; }
    unsigned Selected() const { return m_selected; }
    KeyType Type(unsigned k) const { return m_types[k]; }

    // Every tab shows the type of its key in profile; none is focused until Select.
    void ShowTypes(const PROFILE_RECORD& profile);
    // Tab k shows type.
    void SetType(unsigned k, KeyType type);
    // Tab k is the selected one: the focus moves to it (faded when fade) and it goes on top of the stack.
    void Select(unsigned k, bool fade);
    // Selects tab k without drawing, then draws only the tabs whose type or focus differs from before
    // (the profile behind the tabs changed: ShowTypes came first, with the types shown before in shownTypes).
    // The order is not arranged.
    void Reselect(unsigned k, const KeyType (&shownTypes)[kKeyTabMax], const bool (&shownFocus)[kKeyTabMax]);
    // The tabs overlap like cards: tab k above its neighbours, those above it stacked downwards and those
    // below it upwards. Only the z-order changes.
    void Arrange(unsigned k);

private:
    CTransparentButton m_tabs[kKeyTabMax];
    KeyType m_types[kKeyTabMax] = {};
    int m_count = 0;
    unsigned m_selected = 0;
};

// The type under a key tab's name, right of the name and left of the menu arrow.
void SetKeyTypeLabel(CTransparentButton& tab, KeyType type);
