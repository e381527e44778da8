// CWebsiteWnd: the child window in which the user sets the web address a macro key opens. A URL box and
// eight site buttons with the newest remembered sites, their icons and titles; a delete button on each.
//
// The remembered sites (CWebsiteList) and favicon.ini are changed only on this window's thread. Icons and
// titles are fetched on worker threads from a small pool (CIconFetchQueue): a worker only fetches and
// posts its outcome back; the window records it, refreshes the buttons and, when the last fetch of a busy
// period has ended with a new icon, writes the change stamp.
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

    CEditWnd m_UrlEdit;
    CTransparentButton m_SiteButton[kSiteButtons];

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct FetchOutcome;
    void ActionEditDone();
    void OnBnClickedWebsite(int index, LPARAM part);
    void RefreshSiteButtons();
    void MarkModifiedIfChanged();
    void RequestFetch(const std::wstring& url);
    void StartWaitingFetches();
    void OnFetchDone(FetchOutcome* outcome);
    static DWORD WINAPI GetIconThread(LPVOID parameter);

    HWND m_hParent = nullptr;
    CBitmapDC m_back;  // the window's background: parent's picture, list background and description
    launch::CWebsiteList m_sites;
    launch::CIconFetchQueue m_fetches;
    int m_nSelected = -1;
    int m_nWidth = 0, m_nHeight = 0;
};
