// The main dialog's questions: the blurred backdrop and the message box shown over it. The dialog keeps one
// CPromptHost and calls ShowBlurBackdrop (rate 0.3, with the veil) and ShowPromptMessage when it asks, or when
// another window asks it with WM_ACTION_SHOWMESSAGE; on the answer (WM_ACTION_CLOSEMESSAGE) it calls
// HidePromptMessage and releases the box with CloseMessage. A failure the user must know of is told in the
// same box with ShowTellMessage and acknowledged the same way. The backdrop is the shared one of
// ui/toolkit/win32/BlurBackdrop.h, the same the apply progress and the profile window are shown over.
#pragma once

#include <windows.h>

#include <string>

#include "ui/main/win32/Overlays.h"
#include "ui/toolkit/win32/SkinImages.h"

class CPromptHost {
public:
    CPromptHost() = default;
    ~CPromptHost();
    CPromptHost(const CPromptHost&) = delete;
    CPromptHost& operator=(const CPromptHost&) = delete;

    // Loads the veil ("BLACK_MASK"), "MSGBOX_BG" and the four "BTN_" pictures at the DPI rate for the dialog.
    // Missing pictures are logged and left blank.
    void Attach(HWND dialog);

    // Captures the dialog as the screen shows it and makes the blurred backdrop (veiled when veil is set).
    BOOL ShowBlurBackdrop(float rate, BOOL veil);
    // Shows the message box over the whole dialog for owner with prompt number (0..3); FALSE, and nothing
    // changes, while a box is open or when it cannot be created (logged).
    BOOL ShowPromptMessage(HWND owner, int number);
    // The same box telling owner a message (text) with one acknowledging button; the acknowledgement comes
    // as WM_ACTION_CLOSEMESSAGE with kAnswerAcknowledged. FALSE, and nothing changes, as for a question.
    BOOL ShowTellMessage(HWND owner, const std::wstring& text);
    // Takes the box off the screen and shows the dialog as it was, in one step.
    void HidePromptMessage();
    // Releases the box after its answer.
    void CloseMessage();

    bool IsOpen() const { return m_message.IsCreated() != FALSE; }
    CMessageWnd& Message() { return m_message; }
    HWND Dialog() const { return m_hDialog; }

private:
    // A question (text null) or a told message.
    BOOL Open(HWND owner, int number, const std::wstring* text);

    HWND m_hDialog = nullptr;
    CBitmapDC m_veil;
    CBitmapDC m_box;
    CBitmapDC m_buttons[4];
    CMessageWnd m_message;
};
