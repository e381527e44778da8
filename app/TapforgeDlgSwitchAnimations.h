// The main window's editor switch: the editor shown before fades out (0.05 s, 0.05 s after the switch was
// asked for), then the editor of the selected key's type fades in with the key's data: its frame and
// controls first (0.05 s), then the part that shows the key's data (the list, the tiles, the site buttons;
// 0.4 s, accelerating then decelerating). Every frame blends prepared pictures in a helper window that lies
// over the editors; the dialog takes no input meanwhile.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "app/KeyEditorSlot.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/animation/TapforgeAnimation.h"
#include "ui/toolkit/win32/AnimatedWnd.h"

inline constexpr UI_ANIMATION_SECONDS kEditorSwitchDelay = 0.05;
inline constexpr UI_ANIMATION_SECONDS kEditorFadeOutSeconds = 0.05;
inline constexpr UI_ANIMATION_SECONDS kEditorBackgroundFadeInSeconds = 0.05;
inline constexpr UI_ANIMATION_SECONDS kEditorContentFadeInSeconds = 0.4;

// The editor-sized pictures a switch draws with, kept by the main window from one switch to the next: at the
// 4k size a new one costs more (about 18 ms under Wine, its memory touched for the first time) than filling
// it does.
struct EditorSwitchPictures {
    CBitmapDC frame;    // what the helper window shows
    CBitmapDC shown;    // the editor shown before
    CBitmapDC next;     // the new editor
    bool busy = false;  // a switch draws with them now
};

// What the switch needs of the main window.
struct EditorSwitchView {
    HWND dialog = nullptr;
    HDC background = nullptr;  // the dialog's picture
    RECT editorRect{};         // where the editors stand, in the dialog's client coordinates
    IKeyEditor* editors[3] = {};
    int type = 0;                              // the new editor's key type (another type shows no editor)
    std::function<void()> arrangeKeyTabs;      // when the switch starts
    std::function<void()> loadKey;             // gives the new editor the key's data
    std::function<void()> showAtOnce;          // the editor of type on top, as it is (no animation)
    EditorSwitchPictures* pictures = nullptr;  // null (or busy): the switch makes its own
};

class CTapforgeDlgWndSwitchAnimationSet : public CTapforgeAnimationSetBase {
public:
    // Takes the shown editor's picture, covers the editors with it (the shown editor collapsed under it),
    // loads the key and takes the new editor's picture. The dialog is disabled from here to the end.
    explicit CTapforgeDlgWndSwitchAnimationSet(EditorSwitchView view);
    ~CTapforgeDlgWndSwitchAnimationSet() override;

    // For a set that could not be played: the editor of the new type shown at once, the dialog enabled.
    void RestoreWindows();
    bool HasFadeOut() const { return m_fadeOut != nullptr; }
    bool HasFadeIn() const { return m_fadeIn != nullptr; }

    class CEditorAlphaFadeOutAnimation;
    class CEditorAlphaFadeInAnimationSet;

protected:
    void OnSetStart() override;
    void OnSetEnd() override;

private:
    void Finish();

    EditorSwitchView m_view;
    IKeyEditor* m_shown = nullptr;  // the editor shown before, if any
    EditorSwitchPictures m_ownPictures;
    EditorSwitchPictures* m_pictures = &m_ownPictures;  // the main window's, or m_ownPictures
    CAnimatedWnd m_animated;                            // shows m_pictures->frame
    std::unique_ptr<CAnimation> m_fadeOut;
    std::unique_ptr<CAnimation> m_fadeIn;
    bool m_bFinished = false;
};

// Plays the switch with its delay; when it cannot be played the new editor is shown at once.
void PlayTapforgeDlgWndSwitch(EditorSwitchView view);

// Makes the switch's pictures at the editors' size and touches their memory, ahead of the first switch: at
// the 4k size new pictures cost the first switch several times its drawing. Pictures in use are left.
void PrepareEditorSwitchPictures(EditorSwitchPictures& pictures, const RECT& editorRect);
