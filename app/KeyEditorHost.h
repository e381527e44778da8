// The main window's three key editors (macro, application, website) in their place beside the key tabs:
// each made at its first need, kept hidden until its key type is selected, shown on top when it is, and
// released with the window. The host alone owns the editors; the dialog asks it for the one a key type
// needs and hands it the working copy's keys.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/KeyEditorSlot.h"
#include "app/TapforgeDlgSwitchAnimations.h"
#include "core/profile/ProfileTypes.h"

class CKeyEditorHost {
public:
    static constexpr int kSlots = 3;
    // The editors' slot of a key type, or -1 for a type no editor shows.
    static int SlotOf(KeyType type);

    // The editors' window, background picture and place (dialog client coordinates), and the recording
    // veil, above which the editors keep their place in the z-order.
    void Attach(HWND dialog, HDC background, const RECT& place, HWND veil);
    const RECT& Place() const { return m_place; }
    // The INI folder the editors that keep lists use, from now on and for those made later.
    void SetIniFolder(const std::wstring& folder);

    // The editor of a key type, made on first need (null for another type, after Release, or when it cannot
    // be made; a failed one is not tried again).
    IKeyEditor* Ensure(KeyType type);
    // Whether an editor of the slot was made or tried.
    bool Tried(int slot) const { return slot >= 0 && slot < kSlots && m_tried[slot]; }
    IKeyEditor* Editor(int slot) const { return slot >= 0 && slot < kSlots ? m_editors[slot].get() : nullptr; }
    // The editor's window when the editor exists (never makes it).
    HWND Window(KeyType type) const;

    // The key into the editor of its type.
    void Load(KeyType type, const KEY_ASSIGNMENT& key);
    // Shows the editor of type on top at its full size and enabled, and hides the others.
    void ShowOnTop(KeyType type);
    // The changes the editor of type holds, written into key; false when it holds none.
    bool TakeChanges(KeyType type, KEY_ASSIGNMENT& key);
    void ClearModified();
    // Releases every editor; none is made afterwards.
    void Release();

    // The editor switch's pictures, kept from switch to switch.
    EditorSwitchPictures& SwitchPictures() { return m_switchPictures; }

private:
    HWND m_dialog = nullptr;
    HDC m_background = nullptr;
    HWND m_veil = nullptr;
    RECT m_place{};
    std::wstring m_iniFolder;  // empty until the profile list is loaded
    bool m_released = false;
    std::unique_ptr<IKeyEditor> m_editors[kSlots];
    bool m_tried[kSlots] = {};
    EditorSwitchPictures m_switchPictures;
};
