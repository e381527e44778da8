// The main dialog's side of the profile management window: opening it from the down arrow with the
// profile list's items, and on its closing committing the edited list (or discarding the files it imported),
// showing the new order on the tabs and telling other programs.
#include <algorithm>
#include <utility>

#include "app/TapforgeDlg.h"
#include "core/log/Log.h"
#include "core/profile/ProfileBroadcasts.h"
#include "core/profile/ProfileCommit.h"
#include "platform/WindowMessages.h"
#include "text/WideText.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/main/win32/ProfileWndAnimations.h"

namespace {

// Profile tabs shown before the selected one when the list is laid out again.
constexpr int kTabsBeforeSelected = 4;

}  // namespace

void ProfileWndDeleter::operator()(CProfileWnd* window) const { delete window; }

// Made hidden, once: after the start-up or at its first need. Until then nothing of it is shown or open.
CProfileWnd* CTapforgeDlg::EnsureProfileWnd() {
    if (m_pProfileWnd || m_bProfileWndTried || !m_hWnd || m_bTornDown) return m_pProfileWnd.get();
    m_bProfileWndTried = true;
    const DWORD started = ::GetTickCount();
    auto window = std::unique_ptr<CProfileWnd, ProfileWndDeleter>(new CProfileWnd());
    if (!window->Create(m_hWnd, m_bgDC.Dc(), m_nWidth, m_nHeight, &m_session.Store())) {
        LogMessage(L"profile management window not created", L"EnsureProfileWnd", false);
        return nullptr;
    }
    window->m_pDialogDownArrow = &m_btnDownArrow;
    m_pProfileWnd = std::move(window);
    LogMessage(text::Format(L" !!!!!! the profile management window takes %lu ms",
                            static_cast<unsigned long>(::GetTickCount() - started)),
               L"EnsureProfileWnd", true);
    return m_pProfileWnd.get();
}

void CTapforgeDlg::OpenProfileManagement() {
    LogMessage(L"opening", L"OnBnClickedDownArrow", true);
    if (ProfileManagementWindow()) return;
    CProfileWnd* made = EnsureProfileWnd();
    if (!made) return;
    CProfileWnd& window = *made;
    window.SetItems(MakeProfileItems(m_session.Profiles()), SelectedIsValid() ? SelectedPosition() : 0);
    window.SetDefaultApplication(DefaultApplicationForNewProfiles());
    m_btnDownArrow.SuppressPresent(true);
    PlayProfileWndStartup(m_hWnd, m_bgDC.Dc(), m_btnDownArrow, window);
}

HWND CTapforgeDlg::ProfileManagementWindow() const {
    HWND window = m_pProfileWnd ? m_pProfileWnd->GetSafeHwnd() : nullptr;
    return window && ::IsWindowVisible(window) ? window : nullptr;
}

bool CTapforgeDlg::CloseProfileManagementFirst(ExitAfterProfiles exit) {
    if (!ProfileManagementWindow()) return false;
    // While the window cannot close (its own question or a rename box is open, an animation plays) the key
    // does nothing: the user finishes there first.
    if (m_pProfileWnd->RequestClose() && exit != kExitNone) {
        m_pending = PendingAction::ExitAfterProfileWindow(exit == kExitAltF4);
    }
    return true;
}

void CTapforgeDlg::ActionCloseProfileManagement(bool commit) {
    const PendingAction exit = m_pending.Take(PendingAction::Until::ProfileWindowClosed);
    if (!m_pProfileWnd) return;
    CProfileWnd& window = *m_pProfileWnd;
    // Hidden in one step: the dialog composes off screen meanwhile.
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, 0, 255, LWA_ALPHA);
    ::ShowWindow(window.GetSafeHwnd(), SW_HIDE);
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) & ~WS_EX_LAYERED);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Files imported in the window and not kept (all of them without a commit) are removed.
    m_session.DiscardProfileItems(window.RemovedImports());
    if (!commit) {
        m_session.DiscardProfileItems(window.m_vtProfileItemList);
        LogMessage(L"closed without changes", L"ActionCloseProfileManagement", true);
        ExitAfterProfileManagement(exit);
        return;
    }
    const ProfileCommitResult result =
        m_session.CommitProfileList(window.m_vtProfileItemList, window.m_nSelected, DefaultApplicationForNewProfiles());
    if (!result.indexWritten) {
        // The old list stays, matching the old index; the user makes the changes again once it can be written.
        ShowUserMessage(L"IDS_SAVE_LIST_FAIL",
                        L"The changes to the profile list could not be saved, so the list stays as it was. Check "
                        L"that the profile folder can be written to, then make the changes again.");
    }
    const int count = static_cast<int>(m_session.Profiles().size());
    const int selected = std::clamp(result.nSelected, 0, std::max(count - 1, 0));
    m_profileTabs.SetViewBegin(selected > kTabsBeforeSelected ? selected - kTabsBeforeSelected : 0);
    UpdateProfile2(static_cast<unsigned>(std::min(selected, kTabsBeforeSelected)));
    if (m_keyTabs.Selected() != kKeyTabMax - 1) m_keyTabs.Arrange(m_keyTabs.Selected());
    platform::SystemWindowMessages().BroadcastRegistered(WM_PROFILEMODIFY_MESSAGE_NAME, kProfileListChanged, 0);
    LogMessage(L"profile list committed", L"ActionCloseProfileManagement", true);
    // After a failed save the program stays open: the user was told and may try again.
    if (result.indexWritten) ExitAfterProfileManagement(exit);
}

// The exit asked for while the window was open, now that it has closed.
void CTapforgeDlg::ExitAfterProfileManagement(const PendingAction& exit) {
    if (exit.action != kPromptExit) return;
    if (exit.asAltF4) {
        CancelProgram();
    } else {
        OnBnClickedClose();
    }
}

// The tabs over the new list with tab n selected and its profile loaded.
void CTapforgeDlg::UpdateProfile2(unsigned n) {
    m_profileTabs.ShowNames(m_session.Profiles(), m_session.Applied(), !m_pStartup);  // clears every focus
    if (n == m_profileTabs.Selected()) m_profileTabs.Focus(n);
    LoadProfileInfo2UI(n);  // moves the focus from the tab selected before
    SetTabLabel(m_profileTabs.Selected(), false);
    OfferCommands();
}
