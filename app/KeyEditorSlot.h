// What the main window needs of each of its three key editors (macro, application, website). Each editor
// window is wrapped by a small adapter of this interface when it joins the program; a slot without an
// editor stays empty and the main window shows nothing for keys of that type.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/profile/ProfileTypes.h"
#include "platform/win32/Win32Owners.h"

// The rows of an editor's content that fade in one after another, and the pictures they fade between.
struct KeyEditorFadeRows {
    struct Row {
        RECT rect{};       // in the editor's client coordinates
        double delay = 0;  // seconds the row holds before it fades
    };
    std::vector<Row> rows;         // top to bottom; none: the content fades in with the rest of the editor
    std::vector<RECT> companions;  // parts that fade in with the rows (a scroll bar, a counter)
    // Editor-sized opaque pictures that belong to the editor, valid until its next TakeFadeRows: what lies under
    // the content and the companions, and the rows and the companions as the editor shows them.
    HDC background = nullptr;
    HDC rowsPicture = nullptr;
};

class IKeyEditor {
public:
    virtual ~IKeyEditor() = default;
    // Creates the editor in rect of the dialog, over the dialog's background picture. Its window shows itself:
    // the dialog hides it until its key is selected.
    virtual bool Create(HWND dialog, HDC backgroundDC, const RECT& rect) = 0;
    virtual HWND Window() const = 0;
    // The profile INI folder, for editors that keep lists beside the profiles; called once after Create.
    virtual void SetIniFolder(const std::wstring& folder) { (void)folder; }
    // Takes the key's assignment (the fields of its type) and redraws.
    virtual void Load(const KEY_ASSIGNMENT& key) = 0;
    // The editor holds changes the dialog has not taken yet.
    virtual bool IsModified() const = 0;
    virtual void ClearModified() = 0;
    // Writes the editor's fields of its type into key.
    virtual void StoreInto(KEY_ASSIGNMENT& key) const = 0;
    virtual void Release() = 0;
    // The editor as it looks now, its controls included, drawn opaque at (0, 0) of target (a 32-bit picture
    // of the editor's size): the editor switch fades these pictures.
    virtual void DrawPicture(HDC target) = 0;
    // The part of the editor that shows the key's data (the list, the tiles, the site buttons), in the
    // editor's client coordinates: it fades in after the rest.
    virtual RECT ContentRect() const = 0;
    // The content as rows that fade in one after another (filled in fade); false when the content fades in
    // as one block.
    virtual bool TakeFadeRows(KeyEditorFadeRows& fade) {
        (void)fade;
        return false;
    }
};
