// CWebsiteWnd: the child window in which the user sets the web address a macro key opens. A URL box and
// eight site buttons with the newest remembered sites, their icons and titles; a delete button on each.
//
// The remembered sites (CWebsiteList) and favicon.ini are changed only on this window's thread. Icons and
// titles are fetched on worker threads from a small pool (CIconFetchQueue): a worker only fetches and
// leaves its outcome in the window's mailbox; the window records it, refreshes the buttons and, when the
// last fetch of a busy period has ended with a new icon, writes the change stamp. A fetch that ends after
// the window is gone deletes its own files.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/launch/IconFetchQueue.h"
#include "ui/launch/SiteHead.h"
#include "ui/launch/WebsiteList.h"
#include "platform/win32/Win32Owners.h"
#include "ui/toolkit/ApplicationMessages.h"
#include "ui/toolkit/win32/EditWnd.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

class CWebsiteWnd : public CSkinnedChildWnd {
public:
    static constexpr int kSiteButtons = 8;
    // Posted by a fetch worker that left its outcome in the window's mailbox.
    static constexpr UINT WM_ICON_FETCHED = WM_USER + 1010;

    CWebsiteWnd();
    ~CWebsiteWnd() override;

    // Creates the visible child at (x, y) of the parent (design units already scaled by the caller);
    // hParentBackDC is the parent's background picture, copied under the window.
    BOOL Create(HWND hParent, HDC hParentBackDC, int x, int y, int width, int height);
    // Reads favicon.ini of m_tszIniDir, shows the sites and fetches their icons again.
    void LoadWebSiteInfo();
    // Takes m_szUrl as the reference, clears the modified flag and shows the address in the URL box.
    void UpdateUrl();

    std::wstring m_tszIniDir;
    std::wstring m_szUrl;        // the key's address
    std::wstring m_szReference;  // the key's address when the main window last fed it
    BOOL m_bModified = FALSE;
    // The bounds of every fetch (tests shorten them).
    launch::FetchLimits m_FetchLimits;

    const launch::CWebsiteList& Sites() const { return m_sites; }
    int SelectedButton() const { return m_nSelected; }
    // The window's background without its controls (the deletion animation draws on it).
    HDC BackgroundDC() const { return m_back.Dc(); }
    // Fetches of every website window whose outcome is not yet recorded or thrown away (running, or
    // waiting in a mailbox): 0 once every fetch worker has ended and its outcome is freed.
    static size_t PendingFetches();

    CEditWnd m_UrlEdit;
    CTransparentButton m_SiteButton[kSiteButtons];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FetchOutcome;
    class CFetchMailbox;
    void ActionEditDone();
    void OnBnClickedWebsite(int index, LPARAM part);
    void RefreshSiteButtons();
    void MarkModifiedIfChanged();
    void RequestFetch(const std::wstring& url);
    void StartWaitingFetches();
    void OnFetchesArrived();
    void OnFetchDone(std::unique_ptr<FetchOutcome> outcome);
    void CloseMailbox();
    // One fetch, on a worker thread of its own; its outcome goes to the window through the mailbox.
    static void RunIconFetch(std::unique_ptr<FetchOutcome> outcome);

    HWND m_hParent = nullptr;
    CBitmapDC m_back;  // the window's background: parent's picture, list background and description
    launch::CWebsiteList m_sites;
    launch::CIconFetchQueue m_fetches;
    std::shared_ptr<CFetchMailbox> m_mailbox;  // shared with the running workers
    int m_nSelected = -1;
};
