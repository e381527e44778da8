// The main dialog of the program: the editor's top-level window of class "Tavik Tapforge App Class": five
// profile tabs over the profile list, one tab per macro key, the editor of the selected key, and Apply, Save
// and Restore.
//
// The dialog runs modeless in a message loop of its own, so that every message passes PreTranslateMessage
// (keyboard routing, accelerators) before it is dispatched. Its decisions are the plain code of
// ui/main/MainDialogRules.h.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "app/KeyEditorHost.h"
#include "app/KeyTabStrip.h"
#include "app/ProfileTabStrip.h"
#include "app/ProfileSession.h"
#include "app/TapforgeDlgAnimations.h"
#include "app/TapforgeDlgSwitchAnimations.h"
#include "core/device/ApplyRunner.h"
#include "ui/main/MainDialogRules.h"
#include "ui/main/win32/Overlays.h"
#include "ui/main/win32/PromptMessage.h"
#include "ui/toolkit/win32/SkinImages.h"
#include "ui/toolkit/win32/FadeDialogEffect.h"
#include "ui/toolkit/win32/ProgressWnd.h"
#include "ui/toolkit/win32/TransparentButton.h"

class CProfileWnd;
// Deletes the profile management window (TapforgeDlgProfiles.cpp, which alone sees its class).
struct ProfileWndDeleter {
    void operator()(CProfileWnd* window) const;
};

class CTapforgeDlg {
public:
    CTapforgeDlg();
    ~CTapforgeDlg();
    CTapforgeDlg(const CTapforgeDlg&) = delete;
    CTapforgeDlg& operator=(const CTapforgeDlg&) = delete;

    // Creates the dialog and runs it until it ends; -1 when it could not be created.
    INT_PTR DoModal(HINSTANCE instance);

    // Operations other windows of the program use.
    void LoadProfileInfo2UI(unsigned tab);
    void CopyModifiedSubWndData();
    void SetTabLabel(unsigned tab, bool marked);
    bool ShowBlurBackdrop(float rate, HDC veilDC);
    bool ShowPromptMessage(HWND owner, int number);
    void HidePromptMessage();
    void CancelProgram();

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    BOOL PreTranslateMessage(MSG* msg);
    void RunMessageLoop();
    void EndDialog();

    BOOL OnInitDialog();
    bool InitialImageDeviceContext();
    void InitialControlComponents();
    void FillTabPictures(int first, HDC (&pictures)[button::kStateCount]) const;
    void CreateProfileTabs();
    void CreateKeyTabs(int count);
    void CreateCommandButton(CTransparentButton& button, ButtonClickHandler onClick, const wchar_t* textKey, int j);
    void StartStartupApply();
    void ShowFirstFrame();
    void PlaceStartupWindow();
    void PlayStartupAnimation();

    // Profiles and keys.
    int SelectedPosition() const { return m_profileTabs.SelectedPosition(); }
    bool SelectedIsValid() const;
    void OnBnClickedTab(unsigned n);
    void OnBnClickedMTab(unsigned k, int region);
    void ChangeMTab(unsigned k, bool force);
    void SwitchSubWnd(unsigned k);

    void ShowKeyTypeMenu(unsigned k);
    bool OwnsKeyboard(HWND window);
    void ActionMenuChange(int value);
    void SetProfileModified();
    void ShowProfileModified();
    void SetCommandEnabled(CTransparentButton& button, bool enable);
    void OfferCommands();
    void OnBnClickedDownArrow();
    // The children the start-up leaves out (the editors of the other key types, the profile management
    // window) are created after its animation, one per timer message, or at their first need.
    void StartDeferredChildren();
    void CreateNextDeferredChild();
    // The profile management window (TapforgeDlgProfiles.cpp), created on first need; null when it cannot be.
    CProfileWnd* EnsureProfileWnd();
    void OpenProfileManagement();
    HWND ProfileManagementWindow() const;  // null while it is not shown
    void ActionCloseProfileManagement(bool commit);
    // Esc, Alt+F4 and the close while the profile management window is open: the window closes first the
    // way its up arrow closes it (its edits are committed). exit: what follows its closing (kExitNone for
    // Esc). False when no profile management window is open.
    enum ExitAfterProfiles { kExitNone, kExitAltF4, kExitClose };
    bool CloseProfileManagementFirst(ExitAfterProfiles exit);
    void ExitAfterProfileManagement(const PendingAction& exit);
    void UpdateProfile2(unsigned n);
    void OnBnClickedClose();
    void AskToSaveFirst(int action, unsigned tab = 0);
    void ActionCloseMessage(HWND asker, int answer);
    void RunPromptAction(const PendingAction& pending);
    void OnProfileApplied(uint32_t number);
    void OnRecordStateChange(bool started);

    // Keyboard.
    void OnPressEsc();
    void OnPressEnter();
    void OnPressAltF4();
    HWND FinddFirstPostMessageWindow() const;
    bool PostEditKey(LPARAM key);

    // Apply, Save and Restore.
    void OnBnClickedApply();
    bool OnBnClickedSave();
    void OnBnClickedRestore();
    bool StartApplyWorker(const PROFILE_RECORD& profile, bool startup);
    void OnApplyWorkerEnded();
    void OnProgressTimer();
    void CloseProgressDisplay();
    void ApplyCompletionSteps();
    // The user's apply reached the keyboard: the mark and Profile.ini follow it, then the tabs show it.
    void RecordUserApply(const ApplyResult& result);
    void ShowUserMessage(const wchar_t* textKey, const wchar_t* fallback);

    // Drawing.
    void OnEraseBackground(HDC dc);
    void OnLButtonDown(LPARAM lParam);
    void Teardown();

    // Members, in the order the window uses them.
    CGdiplusSession m_gdiplus;  // first: every picture below needs it
    HICON m_hIcon = nullptr;
    HACCEL m_hAccel = nullptr;
    CFadeDialogEffect m_FadeEffect;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    bool m_bEnded = false;

    CBitmapDC m_bgDC, m_veilDC;
    enum TabPicture {
        kTabNormal,
        kTabHover,
        kTabFocus,
        kTabFocusHover,
        kMTabNormal,
        kMTabHover,
        kMTabFocus,
        kMTabFocusHover,
        kBtnNormal,
        kBtnHover,
        kBtnClick,
        kBtnDisable,
        kTabPictureCount
    };
    CBitmapDC m_tabDC[kTabPictureCount];
    enum MarkPicture {
        kHookNormal,
        kHookFocus,
        kArrowNormalNormal,
        kArrowHoverNormal,
        kArrowNormalFocus,
        kArrowHoverFocus,
        kArrowClick,
        kMarkPictureCount
    };
    std::unique_ptr<Gdiplus::Bitmap> m_marks[kMarkPictureCount];
    int m_nWidth = 0, m_nHeight = 0;

    CTransparentButton m_btnMinimize, m_btnClose, m_btnDownArrow, m_btnApply, m_btnSave, m_btnRestore;
    CProfileTabStrip m_profileTabs;
    CKeyTabStrip m_keyTabs;
    CKeyEditorHost m_editors;  // the key editors, made at their first need
    CMaskWnd m_MaskWnd;
    CMenuWnd m_MenuWnd;
    CPromptHost m_PromptHost;  // the message box over the blurred backdrop
    CProgressWnd m_ProgressWnd;
    std::unique_ptr<CProfileWnd, ProfileWndDeleter> m_pProfileWnd;  // through EnsureProfileWnd
    bool m_bProfileWndTried = false;
    bool m_bDeferredStarted = false;  // the idle creation of the children left out at start-up has begun
    int m_nDeferredWaits = 0;         // its next step put off (an animation played, the user was busy)
    UINT m_uiProfileModifyMessage = 0;

    // The profiles, the working copy of the selected one, its modification and the applied mark; every
    // profile file the dialog changes is written through it.
    CProfileSession m_session;
    bool m_bRestore = false;
    bool m_bTornDown = false;
    bool m_bFirstSwitch = true;

    // The start-up set from the window's first frame until it is played: while it is here the window is being
    // built behind that frame and nothing of it is shown.
    std::unique_ptr<CTapforgeDlgStartupAnimationSet> m_pStartup;

    // The apply: one at a time, on the runner's thread (m_applyRunner, last below). The progress display
    // follows the runner's percentage.
    bool m_bStartupApply = false;  // the running apply is the start-up one (no progress display)
    DWORD m_dwApplyStartTick = 0;
    bool m_bProgressActive = false;  // an apply's progress runs (timer 2), with or without its display
    bool m_bProgressShown = false;   // its display exists
    ApplyOutcome m_lastFailure = ApplyOutcome::Applied;
    bool m_bShowFailure = false;
    // What follows the question, the apply, the profile window's closing or the stop that is waited for.
    PendingAction m_pending;
    uint32_t m_applyingNumber = 0;  // Profile.ini number of the profile the user's apply writes
    // The progress display gave up on the user's apply (its time ran out) while it still runs: its outcome,
    // when it comes, is recorded then, so that Profile.ini keeps saying what the keyboard holds.
    bool m_bLateApplyResult = false;

    // Last, so that it goes first: its destructor stops a running apply and waits for it before anything
    // the apply uses is torn down.
    CApplyRunner m_applyRunner;
};
