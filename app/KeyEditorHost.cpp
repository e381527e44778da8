/*
 * Creates the three key editors lazily, one per slot, and passes the dialog's load, show,
 * take-changes and release calls on to them. Attach must come first: until a dialog is set, Ensure
 * returns whatever the slot holds without creating anything. m_tried makes creation a single
 * attempt per slot, m_released blocks creation after Release, and Attach clears m_released again.
 */
#include "app/KeyEditorHost.h"

#include "app/KeyEditors.h"
#include "core/log/Log.h"
#include "text/WideText.h"

// Ensure indexes its arrays with this value directly, so each editable type must map into
// 0..kSlots-1.
int CKeyEditorHost::SlotOf(KeyType type) { return IsEditableKeyType(type) ? ValueOfKeyType(type) : -1; }

void CKeyEditorHost::Attach(HWND dialog, HDC background, const RECT& place, HWND veil) {
    m_dialog = dialog;
    m_background = background;
    m_place = place;
    m_veil = veil;
    m_released = false;
}

void CKeyEditorHost::SetIniFolder(const std::wstring& folder) {
    m_iniFolder = folder;
    for (auto& editor : m_editors) {
        if (editor) editor->SetIniFolder(folder);
    }
}

IKeyEditor* CKeyEditorHost::Ensure(KeyType type) {
    const int slot = SlotOf(type);
    if (slot < 0) return nullptr;
    // An existing editor, an earlier failed try, no dialog yet or a released host all return the
    // slot as it is, which is null after a failure.
    if (m_editors[slot] || m_tried[slot] || !m_dialog || m_released) return m_editors[slot].get();
    // Marked before creating, so a Create that fails is never attempted again.
    m_tried[slot] = true;
    const DWORD started = ::GetTickCount();
    // Any editable type other than macro and application gets the website editor.
    std::unique_ptr<IKeyEditor> editor = type == KEYTYPE_MACRO       ? MakeMacroEditor()
                                         : type == KEYTYPE_LAUNCHAPP ? MakeLaunchappEditor()
                                                                     : MakeWebsiteEditor();
    if (!editor->Create(m_dialog, m_background, m_place)) {
        LogMessage(L"an editor could not be created", L"EnsureEditor", false, static_cast<uint32_t>(slot));
        return nullptr;
    }
    // Hidden (the editor's window shows itself), and just above the recording veil: the editors' place in the
    // z-order, as if made before the veil. It has drawn nothing yet, so nothing under it needs drawing again.
    HWND window = editor->Window();
    // The window just above the veil in the z-order; inserting after it puts the editor between
    // that window and the veil. With nothing above the veil, HWND_TOP is used.
    HWND above = m_veil ? ::GetWindow(m_veil, GW_HWNDPREV) : nullptr;
    UINT flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
    // Without a veil, or with the editor already right above it, the z-order is left alone and
    // only the hiding applies.
    if (!m_veil || above == window) flags |= SWP_NOZORDER;
    ::SetWindowPos(window, above ? above : HWND_TOP, 0, 0, 0, 0, flags);
    // A folder set before this editor existed is passed on now; an empty one means the profile
    // list has not been loaded yet.
    if (!m_iniFolder.empty()) editor->SetIniFolder(m_iniFolder);
    m_editors[slot] = std::move(editor);
    LogMessage(text::Format(L" !!!!!! the editor of key type %d takes %lu ms", slot,
                            static_cast<unsigned long>(::GetTickCount() - started)),
               L"EnsureEditor", true);
    return m_editors[slot].get();
}

HWND CKeyEditorHost::Window(KeyType type) const {
    const IKeyEditor* editor = Editor(SlotOf(type));
    return editor ? editor->Window() : nullptr;
}

void CKeyEditorHost::Load(KeyType type, const KEY_ASSIGNMENT& key) {
    if (IKeyEditor* editor = Ensure(type)) editor->Load(key);
}

void CKeyEditorHost::ShowOnTop(KeyType type) {
    Ensure(type);
    const int slot = SlotOf(type);
    // Every other existing editor is hidden first; the chosen one is then sized to m_place's width
    // and height.
    for (int t = 0; t < kSlots; ++t) {
        if (!m_editors[t] || t == slot) continue;
        ::ShowWindow(m_editors[t]->Window(), SW_HIDE);
    }
    if (IKeyEditor* editor = Editor(slot)) {
        // At its size and enabled, whatever an interrupted animation left.
        ::SetWindowPos(editor->Window(), HWND_TOP, 0, 0, m_place.right - m_place.left, m_place.bottom - m_place.top,
                       SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        ::EnableWindow(editor->Window(), TRUE);
    }
}

bool CKeyEditorHost::TakeChanges(KeyType type, KEY_ASSIGNMENT& key) {
    IKeyEditor* editor = Editor(SlotOf(type));
    // Changes are taken once: because ClearModified follows StoreInto, a second call returns false
    // until the editor is edited again.
    if (!editor || !editor->IsModified()) return false;
    editor->StoreInto(key);
    editor->ClearModified();
    return true;
}

void CKeyEditorHost::ClearModified() {
    for (auto& editor : m_editors) {
        if (editor) editor->ClearModified();
    }
}

void CKeyEditorHost::Release() {
    // Set before the editors are released, so no later Ensure creates one; the released editors
    // stay in their slots until the host is destroyed.
    m_released = true;
    for (auto& editor : m_editors) {
        if (editor) editor->Release();
    }
}
