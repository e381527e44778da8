#include "app/TapforgeDlg.h"

#include <algorithm>

#include "app/ProgramKeyboard.h"
#include "app/StartupState.h"
#include "app/TapforgeDlgAnimations.h"
#include "app/TapforgeDlgSwitchAnimations.h"
#include "app/UnattendedHandlers.h"
#include "core/log/CallGuarded.h"
#include "core/device/BiosSwitch.h"
#include "core/device/HidTransport.h"
#include "core/log/Log.h"
#include "core/profile/IniSync.h"
#include "core/profile/ProfileBroadcasts.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/WindowMessages.h"
#include "resources/resource.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/ApplicationMessages.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/ToolkitMessages.h"
#include "ui/toolkit/win32/SkinnedChildWnd.h"
#include "ui/macro/win32/MacroWnd.h"
#include "ui/main/MainDialogLayout.h"
#include "ui/main/win32/DialogStartup.h"
#include "ui/main/win32/MenuWndSwipeAnimation.h"
#include "ui/main/win32/ProfileWnd.h"
#include "ui/toolkit/win32/UIAnimationTimer.h"

using namespace main_dialog;

namespace {

constexpr UINT_PTR kProgressTimer = 2;
constexpr UINT_PTR kDownArrowTimer = 3;
// The creation of the children the start-up left out, one per tick. A timer's message comes only when no
// input and no painting waits (a posted message would come before them), so the window answers between two
// creations. A step blocks the window for as long as it takes (a tenth of a second and more; input that
// arrives meanwhile waits, and a click whose pointer moved on may miss), so it waits for a pause: no
// animation playing and no input for 1.5 s. A user in the middle of something goes on unhindered and what
// they need meanwhile is made at its first use; after 10 s of waiting a step runs anyway.
constexpr UINT_PTR kDeferredChildTimer = 4;
constexpr UINT kDeferredChildDelayMs = 50;
constexpr DWORD kDeferredChildQuietMs = 1500;
constexpr int kDeferredChildMaxWaits = 200;
constexpr UINT_PTR kSwitchPicturesTimer = 5;  // once the start-up is over and the window idle
// Posted by the apply runner's thread when an apply has ended.
constexpr UINT WM_APPLY_WORKER_ENDED = WM_APP + 17;

const int kCommandStyles[button::kStateCount] = {38, 38, 38, 38, 38, 38, 39};
HMODULE ProgramModule() { return ::GetModuleHandleW(nullptr); }

// The large pictures the start-up loads, in the order it asks for them: a worker decodes them while the UI thread
// shows the window and creates the windows. The veil and the message box picture are asked for by the message
// boxes of the dialog and of the profile window; the dialog's own veil is taken last.
const SkinPreloadItem kStartupPreload[] = {
    {L"MAIN_BG", false, 1},  // while the UI thread shows the window
    {L"TAPFORGE_LISTVIEW_BG_TOP", false, 1},
    {L"APP_LISTVIEW_BG_TOP", true, 1},
    {L"WEB_LISTVIEW_BG", true, 1},
    {L"BLACK_MASK", false, 3},
    {L"MSGBOX_BG", false, 2},
    {L"PROFILE_MANAGEMENT_BG", false, 1},
};

constexpr KeyType kEditorTypes[] = {KEYTYPE_MACRO, KEYTYPE_LAUNCHAPP, KEYTYPE_LAUNCHWEBSITE};

}  // namespace

// Construction: GDI+ first, then the skin set, before any window exists.
CTapforgeDlg::CTapforgeDlg() : m_applyRunner(ProgramKeyboard()) { ChooseSkinSet(g_bForce4K); }

// An apply still running here (the dialog ended without its close, as on uninstall) is stopped between two
// reports by the runner's destructor, which waits for it before any other member goes.
CTapforgeDlg::~CTapforgeDlg() {
    m_applyRunner.RequestStop();
    Teardown();
}

INT_PTR CTapforgeDlg::DoModal(HINSTANCE instance) {
    m_hInstance = instance;
    // The animations of the window run on this thread's heartbeat.
    CWin32AnimationHeartbeat heartbeat;
    CAnimationHeartbeatScope heartbeatScope(heartbeat);
    // A shared icon belongs to the system for the life of the module: it is never destroyed here.
    m_hIcon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    if (!m_hIcon) LogMessage(L"LoadImage of the window icon failed", L"CTapforgeDlg::DoModal", false, ::GetLastError());
    HWND window = ::CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_TAPFORGE_DIALOG), nullptr,
                                       &CTapforgeDlg::DialogProc, reinterpret_cast<LPARAM>(this));
    if (!window) return m_bEnded ? IDCANCEL : -1;
    if (!m_bEnded) RunMessageLoop();
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    return IDCANCEL;
}

void CTapforgeDlg::RunMessageLoop() {
    MSG msg;
    while (!m_bEnded) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for an outer loop, if any
            break;
        }
        if (got < 0) break;
        if (PreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// Ends the message loop; the window is destroyed when the loop has returned (never inside a handler, nor
// inside the initialisation of an unattended job).
void CTapforgeDlg::EndDialog() {
    m_bEnded = true;
    ::PostMessageW(nullptr, WM_NULL, 0, 0);  // wake the loop
}

INT_PTR CALLBACK CTapforgeDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallGuarded(L"CTapforgeDlg::DialogProc", INT_PTR{FALSE}, [&]() -> INT_PTR {
        if (message == WM_INITDIALOG) {
            auto* dialog = reinterpret_cast<CTapforgeDlg*>(lParam);
            ::SetWindowLongPtrW(window, DWLP_USER, lParam);
            dialog->m_hWnd = window;
            return dialog->OnInitDialog();
        }
        auto* dialog = reinterpret_cast<CTapforgeDlg*>(::GetWindowLongPtrW(window, DWLP_USER));
        if (!dialog) return FALSE;
        const INT_PTR result = dialog->OnMessage(message, wParam, lParam);
        if (message == WM_NCDESTROY) ::SetWindowLongPtrW(window, DWLP_USER, 0);
        return result;
    });
}

INT_PTR CTapforgeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == m_uiProfileModifyMessage && m_uiProfileModifyMessage != 0) {
        LogMessage(L"WM_PROFILEMODIFY_MESSAGE, wParam is", L"CTapforgeDlg::WindowProc", false,
                   static_cast<uint32_t>(wParam));
        if (wParam == kProfileApplied) OnProfileApplied(static_cast<uint32_t>(lParam));
        return TRUE;
    }
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case ID_ACCELERATOR_ESC: OnPressEsc(); return TRUE;
                case ID_ACCELERATOR_ENTER: OnPressEnter(); return TRUE;
                case ID_ACCELERATOR_ALTF4: OnPressAltF4(); return TRUE;
                case IDCANCEL: OnBnClickedClose(); return TRUE;
                default: break;
            }
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) {  // the taskbar's close
                OnBnClickedClose();
                return TRUE;
            }
            if ((wParam & 0xFFF0) == SC_RESTORE) {
                // Also while the window is disabled (its start-up animation), where the system's handler
                // would drop it: a second start of the program asks for this.
                ::ShowWindow(m_hWnd, SW_RESTORE);
                return TRUE;
            }
            break;
        case WM_CLOSE: OnBnClickedClose(); return TRUE;
        case WM_FADE_CANCEL: EndDialog(); return TRUE;
        case WM_ACTION_UNINSTALL:
            // The suite is being removed: quit at once, without the exit steps.
            LogMessage(L"WM_ACTION_UNINSTALL", L"CTapforgeDlg::WindowProc", true);
            HidePromptMessage();
            EndDialog();
            return TRUE;
        case WM_ACTION_RECORD: OnRecordStateChange(lParam != 0); return TRUE;
        case WM_ACTION_CLOSEMESSAGE:
            ActionCloseMessage(reinterpret_cast<HWND>(wParam), static_cast<int>(lParam));
            return TRUE;
        case WM_ACTION_MENUCHANGE: ActionMenuChange(static_cast<int>(lParam)); return TRUE;
        case WM_ACTION_CLOSEPROFILEMANAGEMENT: ActionCloseProfileManagement(lParam != 0); return TRUE;
        case WM_ACTION_SHOWMESSAGE: {
            const HWND asker = reinterpret_cast<HWND>(wParam);
            if (asker && asker == m_editors.Window(KEYTYPE_MACRO) && lParam == kShowMessageRecordFailed) {
                // Nothing to answer: the editor only tells why it does not record.
                ShowUserMessage(L"IDS_RECORD_FAIL",
                                L"Recording could not start: the keyboard cannot be watched. Close programs that "
                                L"capture the keyboard, then try again.");
                return TRUE;
            }
            ShowBlurBackdrop(0.3f, m_veilDC.Dc());
            ShowPromptMessage(asker, static_cast<int>(lParam));
            return TRUE;
        }
        case WM_ACTION_MODIFIED: SetProfileModified(); return TRUE;
        case WM_APPLY_WORKER_ENDED: OnApplyWorkerEnded(); return TRUE;
        case WM_TIMER: OnTimer(wParam); return TRUE;
        case WM_ERASEBKGND:
            OnEraseBackground(reinterpret_cast<HDC>(wParam));
            ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, TRUE);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            if (paint.fErase) OnEraseBackground(dc);
            ::EndPaint(m_hWnd, &paint);
            return TRUE;
        }
        case WM_HELP: return TRUE;
        case WM_LBUTTONDOWN: OnLButtonDown(lParam); return TRUE;
        case WM_DESTROY: Teardown(); return FALSE;
        default: break;
    }
    return FALSE;
}

void CTapforgeDlg::OnTimer(UINT_PTR id) {
    if (id == kExitFadeTimer || id == kExitFadeTimer + 1) {
        m_FadeEffect.OnFadeTimer();
    } else if (id == kProgressTimer) {
        OnProgressTimer();
    } else if (id == kSwitchPicturesTimer) {
        ::KillTimer(m_hWnd, kSwitchPicturesTimer);
        PrepareEditorSwitchPictures(m_editors.SwitchPictures(), m_editors.Place());
    } else if (id == kDownArrowTimer) {
        ::KillTimer(m_hWnd, kDownArrowTimer);
        OnBnClickedDownArrow();
    } else if (id == kDeferredChildTimer) {
        CreateNextDeferredChild();
    }
}

// Start-up

BOOL CTapforgeDlg::OnInitDialog() {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnInitDialog";
    LogMessage(L"I am called", kPlace, true);

    if (m_hIcon) {
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
        ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    }
    InitializeScalingAndLanguage(m_hWnd, kAppWindowTitle, g_dwDpiRate, g_dwAssignLangID);
    StartSkinPreload(ProgramModule(), g_tszSkinSet.c_str(), g_fDpiRateX,
                     std::vector<SkinPreloadItem>(std::begin(kStartupPreload), std::end(kStartupPreload)));
    m_hAccel = ::LoadAcceleratorsW(m_hInstance, MAKEINTRESOURCEW(IDR_ACCELERATOR));
    g_bLayeredChild = SystemHasLayeredChildWindows();
    m_uiProfileModifyMessage = ::RegisterWindowMessageW(WM_PROFILEMODIFY_MESSAGE_NAME);

    OpenCopyIniEvent(g_hCopyIniEvent, kPlace);

    // The window shows its start-up zoom's first frame as soon as its picture is loaded, and builds the rest
    // behind it.
    ShowFirstFrame();

    // The keyboard's interface and its number of macro keys.
    ClearHidDeviceState(ProgramKeyboard());
    GetHidDeviceHandle(ProgramKeyboard());

    const DWORD started = ::GetTickCount();
    InitialImageDeviceContext();
    InitialControlComponents();
    LogMessage(text::Format(L" !!!!!! InitialImageDeviceContext and InitialControlComponents takes %lu ms",
                            static_cast<unsigned long>(::GetTickCount() - started)),
               kPlace, true);

    m_bTornDown = false;
    // Outside /apply this refreshes the user's folder from the machine-wide copy first.
    m_session.Load();
    m_editors.SetIniFolder(m_session.IniDir());

    const int applyIndex = m_session.Applied();
    m_profileTabs.SetViewBegin(FirstShownProfile(applyIndex));
    m_profileTabs.ShowNames(m_session.Profiles(), m_session.Applied(), !m_pStartup);
    const StartupTabChoice choice = StartupTabSelection(applyIndex, m_profileTabs.ViewBegin());
    m_profileTabs.SetSelected(choice.presetSelected);
    OnBnClickedTab(choice.select);

    // The macro keys may be off in the BIOS: the worker switches them on, waits for the interface and
    // writes the applied profile again, once the list is complete.
    if (ProgramKeyboard().g_dwFeatureReportByteLength == 0 && ProgramKeyboard().g_dwInputReportByteLength == 0)
        StartStartupApply();

    if (!::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | WS_MINIMIZEBOX)) {
        LogMessage(L"SetWindowLong (WS_MINIMIZEBOX) failed", kPlace, false, ::GetLastError());
    }

    const DWORD animationStart = ::GetTickCount();
    PlayStartupAnimation();
    LogMessage(text::Format(L" !!!!!! CTapforgeDlgStartupAnimationSet takes %lu ms",
                            static_cast<unsigned long>(::GetTickCount() - animationStart)),
               kPlace, true);
    // The veil is first needed by a question or an apply: the start-up's preload worker has made it meanwhile.
    if (!LoadSkinImageToDC(ProgramModule(), L"BLACK_MASK", g_tszSkinSet.c_str(), g_fDpiRateX, m_veilDC))
        LogMessage(L"a skin picture is missing", L"InitialImageDeviceContext", false);
    // The preload ends when the children made after the start-up have taken their pictures.
    return TRUE;
}

// The window placed at its picture's size in the middle of the work area and shown with the first frame of its
// start-up zoom, before anything else is built: the window's start-up set keeps the rest out of sight until its
// animations show it (the children are made hidden, and while m_pStartup is there nothing shows them). The
// picture's size is read from its header: the preload worker decodes the picture while this thread shows the
// window (still empty), the two costliest steps before the first frame.
void CTapforgeDlg::ShowFirstFrame() {
    const HMODULE module = ProgramModule();
    const bool sized = ReadSkinImageSize(module, L"MAIN_BG", g_tszSkinSet.c_str(), g_fDpiRateX, m_nWidth, m_nHeight);
    if (sized) PlaceStartupWindow();
    if (!LoadSkinImageToDC(module, L"MAIN_BG", g_tszSkinSet.c_str(), g_fDpiRateX, m_bgDC))
        LogMessage(L"a skin picture is missing", L"InitialImageDeviceContext", false);
    if (!sized || m_bgDC.Width() != m_nWidth || m_bgDC.Height() != m_nHeight) {
        m_nWidth = m_bgDC.Width();
        m_nHeight = m_bgDC.Height();
        if (m_nWidth <= 0 || m_nHeight <= 0) {
            m_nWidth = ScaleLayout(main_dialog::kWidth);
            m_nHeight = ScaleLayout(main_dialog::kHeight);
        }
        // Placed again from the start, out of sight: the set gives the window its whole shape back.
        if (m_pStartup) ::ShowWindow(m_hWnd, SW_HIDE);
        m_pStartup.reset();
        PlaceStartupWindow();
    }
    m_pStartup->ShowFirstFrame(m_bgDC.Dc());
}

void CTapforgeDlg::PlaceStartupWindow() {
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int left = work.left + std::max(0, (static_cast<int>(work.right - work.left) - m_nWidth) / 2);
    const int top = work.top + std::max(0, (static_cast<int>(work.bottom - work.top) - m_nHeight) / 2);
    // No frame at all: the skin draws the window's edges.
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                        ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME));
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) &
                            ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    ::SetWindowPos(m_hWnd, nullptr, left, top, m_nWidth, m_nHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW);
    ::SetWindowTextW(m_hWnd, kAppWindowTitle);
    TapforgeDlgView view;
    view.dialog = m_hWnd;
    view.width = m_nWidth;
    view.height = m_nHeight;
    m_pStartup = std::make_unique<CTapforgeDlgStartupAnimationSet>(std::move(view));
    m_pStartup->ShowEmptyWindow();
}

// The window's picture zooms in, then its buttons and tabs appear; at the end the editors come back with the
// selected key's on top, and the children the start-up left out are made while the window waits for input.
void CTapforgeDlg::PlayStartupAnimation() {
    TapforgeDlgView view;
    view.minimize = &m_btnMinimize;
    view.close = &m_btnClose;
    view.downArrow = &m_btnDownArrow;
    view.commands = {&m_btnApply, &m_btnSave, &m_btnRestore};
    for (int i = 0; i < m_profileTabs.Shown(); ++i)
        view.profileTabs.push_back(&m_profileTabs.Tab(static_cast<unsigned>(i)));
    for (int k = 0; k < m_keyTabs.Count(); ++k) view.keyTabs.push_back(&m_keyTabs.Tab(static_cast<unsigned>(k)));
    view.onEnd = [this] {
        m_keyTabs.Arrange(m_keyTabs.Selected());
        m_editors.ShowOnTop(m_session.Working().stKey[m_keyTabs.Selected()].nKeyType);
        ::SetForegroundWindow(m_hWnd);
        // The first editor switch's pictures, made when nothing else waits (a timer's turn comes last).
        ::SetTimer(m_hWnd, kSwitchPicturesTimer, 0, nullptr);
        StartDeferredChildren();
    };
    if (!m_pStartup) {
        TapforgeDlgView window;
        window.dialog = m_hWnd;
        window.background = m_bgDC.Dc();
        window.width = m_nWidth;
        window.height = m_nHeight;
        m_pStartup = std::make_unique<CTapforgeDlgStartupAnimationSet>(std::move(window));
    }
    m_pStartup->AddControls(view);
    PlayTapforgeDlgStartupAnimation(std::move(m_pStartup));  // shows the window when it is not shown yet
}

void CTapforgeDlg::StartDeferredChildren() {
    if (m_bDeferredStarted || m_bTornDown) return;
    m_bDeferredStarted = true;
    ::SetTimer(m_hWnd, kDeferredChildTimer, kDeferredChildDelayMs, nullptr);
}

// One child per tick: the editors of the other key types in type order, then the profile management window;
// anything made meanwhile at its first need is skipped. At the end the start-up's picture preload ends.
void CTapforgeDlg::CreateNextDeferredChild() {
    ::KillTimer(m_hWnd, kDeferredChildTimer);
    if (m_bTornDown || m_bEnded) return;
    const CAnimationHeartbeat* heartbeat = CAnimationHeartbeat::Current();
    LASTINPUTINFO input{sizeof(LASTINPUTINFO), 0};
    const bool userActive = ::GetLastInputInfo(&input) && ::GetTickCount() - input.dwTime < kDeferredChildQuietMs;
    if (((heartbeat && heartbeat->IsRunning()) || userActive) && m_nDeferredWaits < kDeferredChildMaxWaits) {
        ++m_nDeferredWaits;
        ::SetTimer(m_hWnd, kDeferredChildTimer, kDeferredChildDelayMs, nullptr);
        return;
    }
    m_nDeferredWaits = 0;
    bool made = false;
    for (KeyType type : kEditorTypes) {
        if (made || m_editors.Tried(CKeyEditorHost::SlotOf(type))) continue;
        m_editors.Ensure(type);
        made = true;
    }
    if (!made && !m_bProfileWndTried) {
        EnsureProfileWnd();
        made = true;
    }
    if (made) {
        ::SetTimer(m_hWnd, kDeferredChildTimer, kDeferredChildDelayMs, nullptr);
        return;
    }
    EndSkinPreload();  // every window that takes a preloaded picture exists now
}

bool CTapforgeDlg::InitialImageDeviceContext() {
    const HMODULE module = ProgramModule();
    const wchar_t* set = g_tszSkinSet.c_str();
    const float rate = g_fDpiRateX;
    // The background is there already when the window showed its first frame.
    bool complete = m_bgDC.Dc() || LoadSkinImageToDC(module, L"MAIN_BG", set, rate, m_bgDC);
    if (m_bgDC.Dc()) {
        m_nWidth = m_bgDC.Width();
        m_nHeight = m_bgDC.Height();
    }
    static const wchar_t* const kTabNames[kTabPictureCount] = {
        L"TAB_NORMAL", L"TAB_HOVER",        L"TAB_FOCUS",  L"TAB_FOCUS_HOVER", L"MTAB_NORMAL", L"MTAB_HOVER",
        L"MTAB_FOCUS", L"MTAB_FOCUS_HOVER", L"BTN_NORMAL", L"BTN_HOVER",       L"BTN_CLICK",   L"BTN_DISABLE"};
    for (int i = 0; i < kTabPictureCount; ++i)
        complete &= LoadSkinImageToDC(module, kTabNames[i], set, rate, m_tabDC[i]);
    static const wchar_t* const kMarkNames[kMarkPictureCount] = {
        L"HOOK_IN_NORMAL_TAB",        L"HOOK_IN_FOCUS_TAB",         L"ARROW_NORMAL_IN_NORMAL_TAB",
        L"ARROW_HOVER_IN_NORMAL_TAB", L"ARROW_NORMAL_IN_FOCUS_TAB", L"ARROW_HOVER_IN_FOCUS_TAB",
        L"ARROW_CLICK_IN_BOTH_TABS"};
    for (int i = 0; i < kMarkPictureCount; ++i) {
        m_marks[i] = LoadSkinImage(module, kMarkNames[i], set);
        complete &= m_marks[i] != nullptr;
    }
    if (!complete) LogMessage(L"a skin picture is missing", L"InitialImageDeviceContext", false);
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        m_nWidth = ScaleLayout(main_dialog::kWidth);
        m_nHeight = ScaleLayout(main_dialog::kHeight);
    }
    return complete;
}

void CTapforgeDlg::InitialControlComponents() {
    // The editors are made at their first need: the selected key's by the start-up's first switch, the others
    // after the start-up (CreateNextDeferredChild).
    // The recording veil covers what lies above the editors.
    if (!m_MaskWnd.Create(m_hWnd, 0, 0, m_nWidth, ScaleLayout(kEditorY), g_fDpiRateX))
        LogMessage(L"no recording mask", L"InitialControlComponents", false);
    m_editors.Attach(
        m_hWnd, m_bgDC.Dc(),
        RECT{ScaleLayout(kEditorX), ScaleLayout(kEditorY), ScaleLayout(kEditorX) + ScaleLayout(kEditorWidth),
             ScaleLayout(kEditorY) + ScaleLayout(kEditorHeight)},
        m_MaskWnd.GetSafeHwnd());
    if (!m_MenuWnd.Create(m_hWnd, ScaleLayout(kKeyMenuWidth), ScaleLayout(kKeyMenuHeight)))
        LogMessage(L"no key-type menu", L"InitialControlComponents", false);
    m_PromptHost.Attach(m_hWnd);

    CreateProfileTabs();
    CreateKeyTabs(KeyTabCount(ProgramKeyboard().g_nKeyCount));

    struct Small {
        CTransparentButton& button;
        ButtonClickHandler onClick;
        const wchar_t* names[6];
        int x, y, w, h;
    } smalls[] = {
        {m_btnMinimize,
         [this](int) { ::ShowWindow(m_hWnd, SW_MINIMIZE); },
         {L"MINI_NORMAL", L"MINI_HOVER", L"MINI_CLICK", nullptr, nullptr, nullptr},
         kMinimizeX,
         kCaptionButtonY,
         kCaptionButtonSize,
         kCaptionButtonSize},
        {m_btnClose,
         [this](int) { OnBnClickedClose(); },
         {L"CLOSE_NORMAL", L"CLOSE_HOVER", L"CLOSE_CLICK", nullptr, nullptr, nullptr},
         kCloseX,
         kCaptionButtonY,
         kCaptionButtonSize,
         kCaptionButtonSize},
        {m_btnDownArrow,
         [this](int) { OnBnClickedDownArrow(); },
         {L"DOWN_ARROW_NORMAL", L"DOWN_ARROW_HOVER", L"DOWN_ARROW_CLICK", nullptr, nullptr, nullptr},
         kDownArrowX,
         kDownArrowY,
         kDownArrowWidth,
         kDownArrowHeight},
    };
    for (Small& s : smalls) {
        ButtonCreation creation;
        creation.parent = m_hWnd;
        creation.background = m_bgDC.Dc();
        std::copy(std::begin(s.names), std::end(s.names), creation.skinNames);
        creation.skinSet = g_tszSkinSet.c_str();
        creation.rate = g_fDpiRateX;
        creation.x = ScaleLayout(s.x);
        creation.y = ScaleLayout(s.y);
        creation.width = ScaleLayout(s.w);
        creation.height = ScaleLayout(s.h);
        creation.hidden = true;  // the start-up fades it in
        creation.onClick = std::move(s.onClick);
        s.button.Create(creation);
    }
    CreateCommandButton(
        m_btnApply, [this](int) { OnBnClickedApply(); }, L"IDS_APPLY", 0);
    CreateCommandButton(
        m_btnSave, [this](int) { OnBnClickedSave(); }, L"IDS_SAVE", 1);
    CreateCommandButton(
        m_btnRestore, [this](int) { OnBnClickedRestore(); }, L"IDS_RESTORE", 2);
    SetCommandEnabled(m_btnSave, false);
    SetCommandEnabled(m_btnRestore, false);
    // The profile management window follows after the start-up, or at the down arrow's first click.
}

// A tab's state pictures from its family's four (normal, hover, focus, focus and hover, in that order from
// first), the other states falling back as a button's do.
void CTapforgeDlg::FillTabPictures(int first, HDC (&pictures)[button::kStateCount]) const {
    const HDC family[button::kStateCount] = {m_tabDC[first].Dc(),
                                             m_tabDC[first + 1].Dc(),
                                             nullptr,
                                             m_tabDC[first + 2].Dc(),
                                             m_tabDC[first + 3].Dc(),
                                             nullptr,
                                             nullptr};
    std::copy(std::begin(family), std::end(family), pictures);
    button::FillStateFallbacks(pictures);
}

void CTapforgeDlg::CreateProfileTabs() {
    CProfileTabStrip::Pictures pictures;
    FillTabPictures(kTabNormal, pictures.states);
    pictures.checkMarks[0] = m_marks[kHookNormal].get();
    pictures.checkMarks[1] = m_marks[kHookFocus].get();
    m_profileTabs.Create(m_hWnd, m_bgDC.Dc(), pictures, [this](unsigned tab) { OnBnClickedTab(tab); });
}

// The key tabs share the dialog's tab pictures and menu arrows; a click on a tab's arrow opens its menu.
void CTapforgeDlg::CreateKeyTabs(int count) {
    CKeyTabStrip::Pictures pictures;
    FillTabPictures(kMTabNormal, pictures.states);
    const int arrows[button::kSubPictureCount] = {kArrowNormalNormal, kArrowHoverNormal, kArrowClick, kArrowNormalFocus,
                                                  kArrowHoverFocus,   kArrowClick,       -1,          -1};
    for (int i = 0; i < button::kSubPictureCount; ++i) {
        pictures.arrows[i] = arrows[i] >= 0 ? m_marks[arrows[i]].get() : nullptr;
    }
    m_keyTabs.Create(m_hWnd, m_bgDC.Dc(), count, pictures, 0,
                     [this](unsigned k, int hitArea) { OnBnClickedMTab(k, hitArea); });
}

void CTapforgeDlg::CreateCommandButton(CTransparentButton& button, ButtonClickHandler onClick, const wchar_t* textKey,
                                       int j) {
    HDC pictures[button::kStateCount] = {
        m_tabDC[kBtnNormal].Dc(), m_tabDC[kBtnHover].Dc(), m_tabDC[kBtnClick].Dc(), nullptr, nullptr, nullptr,
        m_tabDC[kBtnDisable].Dc()};
    button::FillStateFallbacks(pictures);
    ButtonCreation creation;
    creation.parent = m_hWnd;
    creation.background = m_bgDC.Dc();
    std::copy(std::begin(pictures), std::end(pictures), creation.statePictures);
    creation.x = ScaleLayout(CommandX(j));
    creation.y = ScaleLayout(kCommandY);
    creation.width = ScaleLayout(kCommandWidth);
    creation.height = ScaleLayout(kCommandHeight);
    creation.hidden = true;  // the start-up fades it in
    creation.fadeHeight = ScaleLayout(kCommandFadeHeight);
    creation.onClick = std::move(onClick);
    button.Create(creation);
    std::wstring label;
    ReadLanguageText(textKey, &label);
    button.SetLabel(label.c_str(), ScaleLayout(kCommandLabelX), ScaleLayout(kCommandLabelY),
                    ScaleLayout(kCommandLabelWidth), ScaleLayout(kCommandLabelHeight), 4, kCommandStyles);
    button.SetAccessibleName(label);
    button.UpdateButton(FALSE, 0);
}

// Profile tabs

bool CTapforgeDlg::SelectedIsValid() const {
    const int position = SelectedPosition();
    return position >= 0 && position < static_cast<int>(m_session.Profiles().size());
}

void CTapforgeDlg::SetTabLabel(unsigned tab, bool marked) {
    if (!SelectedIsValid()) return;
    m_profileTabs.ShowName(tab, m_session.Profiles()[SelectedPosition()].tszName, marked);
}

void CTapforgeDlg::OnBnClickedTab(unsigned n) {
    if (n == m_profileTabs.Selected()) return;
    if (static_cast<int>(n) >= m_profileTabs.Shown() && !m_session.Profiles().empty()) return;
    if (m_session.Modified()) {
        LogMessage(L"m_bProfileModified! MessageBox Save", L"OnBnClickedTab", true);
        AskToSaveFirst(kPromptSwitchTab, n);
        return;
    }
    LoadProfileInfo2UI(n);
}

void CTapforgeDlg::LoadProfileInfo2UI(unsigned n) {
    constexpr const wchar_t* kPlace = L"LoadProfileInfo2UI";
    if (n >= kProfileTabCount) {
        LogMessage(L"nIndex out of bound !", kPlace, false, n);
        return;
    }
    if (m_profileTabs.Selected() >= kProfileTabCount) {
        LogMessage(L"m_uiTabSelected out of bound !", kPlace, false, m_profileTabs.Selected());
        return;
    }
    if (n != m_profileTabs.Selected()) {
        LogMessage(L"!!!! switch !!!!", kPlace, true);
        m_profileTabs.Select(n);
    }
    // What each key tab shows now: only those whose type or selection changes are drawn again.
    KeyType shownTypes[kKeyTabMax] = {};
    bool shownFocus[kKeyTabMax] = {};
    for (int k = 0; k < m_keyTabs.Count(); ++k) {
        shownTypes[k] = m_keyTabs.Type(static_cast<unsigned>(k));
        shownFocus[k] = m_keyTabs.Tab(static_cast<unsigned>(k)).IsFocused();
    }
    // The profile is shown afresh: changes not saved by now were dropped by the caller's decision (the
    // questions come before), and the session refuses a selection while any remain.
    if (!m_session.Select(SelectedPosition())) {
        m_session.Restore();
        m_session.Select(SelectedPosition());
    }
    m_keyTabs.ShowTypes(m_session.Working());
    m_editors.ClearModified();
    // Select key M1, dropping what the editors held for the old profile.
    m_keyTabs.Reselect(0, shownTypes, shownFocus);
    m_keyTabs.Arrange(0);
    SwitchSubWnd(0);
    SetCommandEnabled(m_btnSave, false);
    SetCommandEnabled(m_btnRestore, false);
}

// Key tabs and editors

void CTapforgeDlg::OnBnClickedMTab(unsigned k, int region) {
    if (!m_keyTabs.IsTab(k)) return;
    if (region == 0) {
        ShowKeyTypeMenu(k);
        return;
    }
    ChangeMTab(k, false);
}

// The key-type menu beside key tab k, revealed from the left; its choice comes as WM_ACTION_MENUCHANGE.
void CTapforgeDlg::ShowKeyTypeMenu(unsigned k) {
    if (!m_MenuWnd.IsCreated() || m_MenuWnd.IsShown()) return;
    m_MenuWnd.Show(ScaleLayout(kKeyMenuX), ScaleLayout(KeyTabY(static_cast<int>(k))), static_cast<int>(k),
                   ValueOfKeyType(m_keyTabs.Type(k)));
    auto swipe = std::make_unique<CMenuWndSwipeAnimation>(m_MenuWnd);
    if (FAILED(CTapforgeAnimationPlayer::Play(swipe))) {
        LogMessage(L"CMenuWndSwipeAnimation not started", L"OnBnClickedMTab", false);
        swipe.reset();
        m_MenuWnd.Redraw();
    }
}

void CTapforgeDlg::ChangeMTab(unsigned k, bool force) {
    constexpr const wchar_t* kPlace = L"ChangeMTab";
    if (!m_keyTabs.IsTab(k)) {
        LogMessage(L"nIndex out of bound !", kPlace, false, k);
        return;
    }
    if (k != m_keyTabs.Selected()) {
        CopyModifiedSubWndData();
        m_keyTabs.Select(k, true);
        SwitchSubWnd(k);
    } else if (force) {
        SwitchSubWnd(k);
    }
}

// Shows the editor of key k's type with the key's data. The first switch happens before the window is first
// shown (its start-up animation shows the editors), and a reload of the profile (the restore flag) switches
// without animation; otherwise the editors fade.
void CTapforgeDlg::SwitchSubWnd(unsigned k) {
    const KeyType type = m_session.Working().stKey[k].nKeyType;
    const bool atOnce = m_bFirstSwitch || m_bRestore;
    if (m_bFirstSwitch) {
        m_bFirstSwitch = false;
        m_bRestore = false;
    }
    if (atOnce) {
        m_editors.Load(type, m_session.Working().stKey[k]);
        if (!m_pStartup) m_editors.ShowOnTop(type);  // at start-up the end of its animation shows it
        return;
    }
    EditorSwitchView view;
    view.dialog = m_hWnd;
    view.background = m_bgDC.Dc();
    view.editorRect = m_editors.Place();
    m_editors.Ensure(type);
    for (int t = 0; t < CKeyEditorHost::kSlots; ++t) view.editors[t] = m_editors.Editor(t);
    view.type = ValueOfKeyType(type);
    view.arrangeKeyTabs = [this] {
        if (m_keyTabs.Selected() != kKeyTabMax - 1) m_keyTabs.Arrange(m_keyTabs.Selected());
    };
    view.loadKey = [this, type, k] { m_editors.Load(type, m_session.Working().stKey[k]); };
    view.showAtOnce = [this, type] { m_editors.ShowOnTop(type); };
    view.pictures = &m_editors.SwitchPictures();
    PlayTapforgeDlgWndSwitch(std::move(view));
}

void CTapforgeDlg::CopyModifiedSubWndData() {
    const unsigned k = m_keyTabs.Selected();
    if (k >= kKeyTabMax) return;
    const KeyType type = m_session.Working().stKey[k].nKeyType;
    const int slot = CKeyEditorHost::SlotOf(type);
    if (slot < 0 || !m_editors.Editor(slot) || !m_editors.Editor(slot)->IsModified()) return;
    m_editors.TakeChanges(type, m_session.EditKey(k));
    static const wchar_t* const kLines[3] = {L"set m_bProfileModified true (macro)!",
                                             L"set m_bProfileModified true! (app)",
                                             L"set m_bProfileModified true! (web site)"};
    LogMessage(kLines[slot], L"CopyModifiedSubWndData", true);
}

void CTapforgeDlg::ActionMenuChange(int value) {
    const int k = value / 10;
    // The menu's value names the type by its number: one that names none is ignored.
    const std::optional<KeyType> chosen = KeyTypeFromValue(value % 10);
    if (!chosen || k < 0 || !m_keyTabs.IsTab(static_cast<unsigned>(k))) {
        LogMessage(L"not a key tab and type, ignored", L"ActionMenuChange", false, static_cast<uint32_t>(value));
        return;
    }
    const KeyType t = *chosen;
    if (t != m_keyTabs.Type(static_cast<unsigned>(k))) {
        LogMessage(L"Memu item changed, call CopyModifiedSubWndData", L"ActionMenuChange", true);
        CopyModifiedSubWndData();
        const bool wasModified = m_session.Modified();
        m_session.SetKeyType(static_cast<size_t>(k), t);
        m_keyTabs.SetType(static_cast<unsigned>(k), t);
        if (!wasModified && m_session.Modified()) ShowProfileModified();
    }
    ChangeMTab(static_cast<unsigned>(k), true);
    LogMessage(L"set m_bProfileModified true!", L"ActionMenuChange", true);
}

void CTapforgeDlg::SetCommandEnabled(CTransparentButton& button, bool enable) {
    if (!button.GetSafeHwnd()) return;
    button.SetEnabled(enable);
}

// Save and Restore follow the modification; Apply waits for a running worker.
void CTapforgeDlg::OfferCommands() {
    const CommandOffer offer =
        CommandsWhenModified(m_session.Modified(), m_profileTabs.Selected(), m_profileTabs.AppliedTab());
    SetCommandEnabled(m_btnSave, offer.save);
    SetCommandEnabled(m_btnRestore, offer.restore);
    SetCommandEnabled(m_btnApply, !m_applyRunner.Busy());
}

void CTapforgeDlg::SetProfileModified() {
    if (m_session.MarkModified()) ShowProfileModified();
}

// The "* " on the selected tab and the commands a modified profile offers.
void CTapforgeDlg::ShowProfileModified() {
    SetTabLabel(m_profileTabs.Selected(), true);
    OfferCommands();
}

void CTapforgeDlg::OnBnClickedDownArrow() {
    if (m_session.Modified()) {
        LogMessage(L"m_bProfileModified! MessageBox Save", L"OnBnClickedDownArrow", true);
        m_pending = PendingAction::AskFirst(kPromptOpenProfiles);
        ShowBlurBackdrop(0.3f, m_veilDC.Dc());
        ShowPromptMessage(m_hWnd, PromptNumberFor(kPromptOpenProfiles));
        return;
    }
    OpenProfileManagement();
}

void CTapforgeDlg::OnBnClickedClose() {
    if (CloseProfileManagementFirst(kExitClose)) return;
    if (m_session.Modified()) {
        LogMessage(L"m_bProfileModified! MessageBox Save", L"OnBnClickedClose", true);
        AskToSaveFirst(kPromptExit);
        return;
    }
    CancelProgram();
}

// Asks whether to save the changes before the action; the answer arrives as WM_ACTION_CLOSEMESSAGE. When the
// skinned box cannot be made the system's box asks instead, so that no change is dropped unasked.
void CTapforgeDlg::AskToSaveFirst(int action, unsigned tab) {
    m_pending = PendingAction::AskFirst(action, tab);
    ShowBlurBackdrop(0.3f, m_veilDC.Dc());
    const int number = PromptNumberFor(action);
    if (ShowPromptMessage(m_hWnd, number) || m_PromptHost.IsOpen()) return;  // asked, or a box is open already
    const std::wstring key = text::Format(L"IDS_PROMPT_%d", PromptTextNumber(number));
    const std::wstring question = LanguageText(key.c_str(), L"The profile has unsaved changes. Save them first?");
    const int pressed = ::MessageBoxW(m_hWnd, question.c_str(), kAppWindowTitle, MB_YESNOCANCEL | MB_ICONQUESTION);
    ActionCloseMessage(m_hWnd, pressed == IDYES ? kAnswerYes : pressed == IDNO ? kAnswerNo : kAnswerClosed);
}

// The questions: the blurred, veiled copy of the window behind the skinned message box.
bool CTapforgeDlg::ShowBlurBackdrop(float rate, HDC veilDC) {
    if (m_PromptHost.IsOpen()) return false;  // the open box keeps its backdrop
    return m_PromptHost.ShowBlurBackdrop(rate, veilDC ? TRUE : FALSE) != FALSE;
}

bool CTapforgeDlg::ShowPromptMessage(HWND owner, int number) {
    LogMessage(text::Format(L"IDS_PROMPT_%d", PromptTextNumber(number)), L"ShowPromptMessage", true);
    return m_PromptHost.ShowPromptMessage(owner, number) != FALSE;
}

// Takes the box off the window and releases it: a box serves one question.
void CTapforgeDlg::HidePromptMessage() {
    if (!m_PromptHost.IsOpen()) return;
    m_PromptHost.HidePromptMessage();
    m_PromptHost.CloseMessage();
}

void CTapforgeDlg::ActionCloseMessage(HWND asker, int answer) {
    constexpr const wchar_t* kPlace = L"ActionCloseMessage";
    const bool own = asker == m_hWnd;
    if (own) {
        LogMessage(L"uiResult is", kPlace, false, static_cast<uint32_t>(answer));
        LogMessage(L"m_nPromptTabIndex is", kPlace, false, m_pending.tab);
        LogMessage(L"m_uiTabApply is", kPlace, false, m_profileTabs.AppliedTab());
        LogMessage(L"m_uiTabSelected is", kPlace, false, m_profileTabs.Selected());
    }
    if (answer == kAnswerAcknowledged) {
        // A failure the dialog told: nothing to decide.
        HidePromptMessage();
        return;
    }
    const bool selectedIsApplied = m_profileTabs.Selected() == m_profileTabs.AppliedTab() && SelectedIsValid();
    const PromptDecision decision =
        DecidePromptAnswer(own, answer, m_session.Modified(), m_pending.action, selectedIsApplied);
    if (!own || answer == kAnswerClosed) {
        if (own) m_pending.Take(PendingAction::Until::Answer);  // dismissed: nothing follows
        HidePromptMessage();
        return;
    }
    PendingAction next = m_pending.Take(PendingAction::Until::Answer);
    next.action = decision.action;
    if (decision.save) {
        // The question goes first, so that a save that fails tells why in the same box.
        HidePromptMessage();
        // Nothing is lost when it fails: the changes stay, the user is told, and the pending action is dropped.
        if (!OnBnClickedSave()) return;
        if (decision.applyThenAct) {
            // The applied profile's changes go to the keyboard through the worker and the progress display,
            // like Apply; the pending action runs when the display has closed.
            m_pending = PendingAction::AfterApply(next.action, next.tab);
            OnBnClickedApply();
            return;
        }
    } else if (decision.discard) {
        HidePromptMessage();
        OnBnClickedRestore();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    } else {
        HidePromptMessage();
    }
    LogMessage(L"m_nPromptAction is", kPlace, false, static_cast<uint32_t>(next.action));
    if (decision.unknownAction) {
        LogMessage(L"Unknown m_nPromptAction", kPlace, true);
        return;
    }
    RunPromptAction(next);
}

void CTapforgeDlg::RunPromptAction(const PendingAction& pending) {
    switch (pending.action) {
        case kPromptSwitchTab: LoadProfileInfo2UI(pending.tab); break;
        case kPromptOpenProfiles: ::SetTimer(m_hWnd, kDownArrowTimer, 10, nullptr); break;
        case kPromptExit:
            HidePromptMessage();
            CancelProgram();
            break;
        default: break;
    }
}

// Another program (or this one) applied profile number n of Profile.ini: move the mark to the profile that
// carries that number. Numbers no loaded profile carries are ignored.
void CTapforgeDlg::OnProfileApplied(uint32_t number) {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::WindowProc";
    LogMessage(L"WM_PROFILEMODIFY_MESSAGE,wParam 0, profile applied !!, lParam is", kPlace, false, number);
    const int position = m_session.MoveAppliedMark(number);
    if (position < 0) return;
    LogMessage(L"WM_PROFILEMODIFY_MESSAGE,wParam 0, profile applied !!, m_nApplyIndex is", kPlace, false,
               static_cast<uint32_t>(position));
    m_profileTabs.MarkApplied(position);
    if (m_session.Modified()) SetTabLabel(m_profileTabs.Selected(), true);
    OfferCommands();
}

// While a macro is recorded the veil covers the tabs and buttons above the editors.
void CTapforgeDlg::OnRecordStateChange(bool started) {
    if (!m_MaskWnd.IsCreated()) return;
    if (started) {
        m_MaskWnd.Show();
    } else {
        m_MaskWnd.Hide();
    }
}

// Keyboard

// The key-type menu and the message boxes (the dialog's and the profile window's) take every key while they
// are open (Enter, Esc, the arrows and Tab are theirs, not the dialog's).
bool CTapforgeDlg::OwnsKeyboard(HWND window) {
    CPromptHost* profilePrompt = m_pProfileWnd ? &m_pProfileWnd->m_Prompt : nullptr;
    for (HWND overlay : {m_MenuWnd.IsShown() ? m_MenuWnd.GetSafeHwnd() : nullptr,
                         m_PromptHost.IsOpen() ? m_PromptHost.Message().GetSafeHwnd() : nullptr,
                         profilePrompt && profilePrompt->IsOpen() ? profilePrompt->Message().GetSafeHwnd() : nullptr}) {
        if (overlay && (window == overlay || ::IsChild(overlay, window))) return true;
    }
    return false;
}

BOOL CTapforgeDlg::PreTranslateMessage(MSG* msg) {
    // The dialog's windows: its children and the pop-ups it owns (the rename boxes of the profile rows).
    if (!m_hWnd || !msg->hwnd || ::GetAncestor(msg->hwnd, GA_ROOTOWNER) != m_hWnd) return FALSE;
    if (OwnsKeyboard(msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
        if (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) {
            const SHORT shift = ::GetKeyState(VK_SHIFT), control = ::GetKeyState(VK_CONTROL),
                        menu = ::GetKeyState(VK_MENU);
            LogMessage(text::Format(L"GetKeyState(VK_SHIFT): %d, GetKeyState(VK_CONTROL): %d, GetKeyState(VK_MENU): %d",
                                    shift, control, menu),
                       L"PreTranslateMessage", true);
            if ((shift | control | menu) & 0x8000) {
                LogMessage(L"had special key pressed, skip", L"PreTranslateMessage", true);
                return TRUE;
            }
            LogMessage(L"no special key", L"PreTranslateMessage", true);
        }
    }
    if (m_hAccel && ::TranslateAcceleratorW(m_hWnd, m_hAccel, msg)) return TRUE;
    if (msg->message == WM_KEYDOWN) {
        UINT post = 0;
        WPARAM wParam = 0;
        switch (msg->wParam) {
            case VK_PRIOR: post = WM_SCROLL_PAGEUP; break;
            case VK_NEXT: post = WM_SCROLL_PAGEDOWN; break;
            case VK_UP: post = WM_ARROW_ACTION, wParam = 1; break;
            case VK_DOWN: post = WM_ARROW_ACTION, wParam = 2; break;
            case VK_RIGHT: post = WM_ARROW_ACTION, wParam = 3; break;
            case VK_LEFT: post = WM_ARROW_ACTION, wParam = 4; break;
            default: break;
        }
        if (post) {
            if (HWND target = FinddFirstPostMessageWindow()) ::PostMessageW(target, post, wParam, 0);
        }
    } else if (msg->message == WM_MOUSEWHEEL) {
        const short delta = GET_WHEEL_DELTA_WPARAM(msg->wParam);
        LogMessage(L"nDelta is", L"PreTranslateMessage", false, static_cast<uint32_t>(static_cast<int>(delta)));
        if (delta != 0) {
            if (HWND target = FinddFirstPostMessageWindow()) {
                ::PostMessageW(target, delta > 0 ? WM_SCROLL_PAGEUP : WM_SCROLL_PAGEDOWN, 1, 0);
            }
        }
    }
    return ::IsDialogMessageW(m_hWnd, msg);
}

HWND CTapforgeDlg::FinddFirstPostMessageWindow() const {
    if (m_PromptHost.IsOpen()) {
        LogMessage(L"m_MessageWnd exist, return null", L"FinddFirstPostMessageWindow", true);
        return nullptr;
    }
    if (HWND profiles = ProfileManagementWindow()) return profiles;
    HWND macro = m_editors.Window(KEYTYPE_MACRO);
    HWND app = m_editors.Window(KEYTYPE_LAUNCHAPP);
    HWND web = m_editors.Window(KEYTYPE_LAUNCHWEBSITE);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;  // only the editor on screen takes the keys
        if (child == web && web) return nullptr;  // keyboard scrolling never goes to the website editor
        if ((child == macro && macro) || (child == app && app)) return child;
    }
    return nullptr;
}

bool CTapforgeDlg::PostEditKey(LPARAM key) {
    HWND focus = ::GetFocus();
    wchar_t className[16] = {};
    if (!focus || !::GetClassNameW(focus, className, 16) || ::lstrcmpiW(className, L"Edit") != 0) return false;
    ::PostMessageW(::GetParent(focus), WM_ACTION_EDITKEY, reinterpret_cast<WPARAM>(m_hWnd), key);
    return true;
}

void CTapforgeDlg::OnPressEsc() {
    LogMessage(L"I am called!", L"OnPressEsc", true);
    if (PostEditKey(0)) return;
    if (CloseProfileManagementFirst(kExitNone)) return;  // Esc closes the profile window only
    OnBnClickedClose();
}

void CTapforgeDlg::OnPressEnter() { PostEditKey(1); }

void CTapforgeDlg::OnPressAltF4() {
    LogMessage(L"I am called!", L"OnPressAltF4", true);
    if (CloseProfileManagementFirst(kExitAltF4)) return;
    CancelProgram();
}

// Exit

void CTapforgeDlg::CancelProgram() {
    // A running apply is asked to stop at its next report; the close comes back when it has ended, so that
    // nothing it uses (the ACPI device above all) is closed under it.
    if (m_applyRunner.Busy()) {
        LogMessage(L"an apply is running, stopping it before closing", L"CancelProgram", true);
        m_pending = PendingAction::ExitWhenApplyStopped();
        m_applyRunner.RequestStop();
        return;
    }
    // The exit waits while something covers the window (the progress of an apply, above all): a close then
    // does nothing at all, rather than close the device and the copy event under a window that stays open.
    const bool masked = m_MaskWnd.GetSafeHwnd() && ::IsWindowVisible(m_MaskWnd.GetSafeHwnd());
    if (m_bProgressActive || m_FadeEffect.m_hWnd || m_PromptHost.IsOpen() || masked || ProfileManagementWindow()) {
        LogMessage(L"an overlay is shown, not closing", L"CancelProgram", true);
        return;
    }
    m_FadeEffect.StartFadeOut(m_hWnd);

    // Tell the service whose INI folder to mirror, then wake it.
    m_session.RecordUserFolder(L"CancelProgram");
    LogMessage(g_tszUserPathIni, L"g_tszUserPathIni @ CancelProgram", true);
    LogMessage(m_session.IniDir(), L"m_tszIniDir @ CancelProgram", true);
    if (g_hCopyIniEvent.IsOpen()) {
        g_hCopyIniEvent.Signal();
        LogMessage(L"g_hCopyIniEvent done !!", L"CancelProgram", true);
        g_hCopyIniEvent.Close();
    } else {
        LogMessage(L"g_hCopyIniEvent NULL!!", L"CancelProgram", true);
    }
    CKeyboardDevice* keyboard = m_applyRunner.IdleDevice();
    if (keyboard && !CloseAcpiDevice(*keyboard))
        LogMessage(L"UninitializeZEPACPIDevice failed !!", L"CancelProgram", false);
}

void CTapforgeDlg::Teardown() {
    EndSkinPreload();  // a dialog that ends during its start-up, or before its children made after it
    if (m_bTornDown) return;
    m_bTornDown = true;
    if (m_hWnd) ::KillTimer(m_hWnd, kDeferredChildTimer);
    if (m_bProgressActive) CloseProgressDisplay();
    m_PromptHost.CloseMessage();
    m_MenuWnd.Hide();
    m_MaskWnd.Hide();
    m_pProfileWnd.reset();
    m_editors.Release();
    m_profileTabs.Release();
    m_keyTabs.Release();
    for (CTransparentButton* button :
         {&m_btnMinimize, &m_btnClose, &m_btnDownArrow, &m_btnApply, &m_btnSave, &m_btnRestore}) {
        button->ReleaseButton();
    }
    for (auto& mark : m_marks) mark.reset();
    for (auto& dc : m_tabDC) dc.Reset();
    m_veilDC.Reset();
    m_bgDC.Reset();
}

// Drawing and the drag band

void CTapforgeDlg::OnEraseBackground(HDC dc) {
    if (!m_bgDC.Dc()) return;
    ::BitBlt(dc, 0, 0, m_nWidth, m_nHeight, m_bgDC.Dc(), 0, 0, SRCCOPY);
}

void CTapforgeDlg::OnLButtonDown(LPARAM lParam) {
    const int y = static_cast<short>(HIWORD(lParam));
    if (y >= 0 && y < ScaleLayout(main_dialog::kDragBandHeight)) {
        // The band along the top moves the window as a caption would.
        ::ReleaseCapture();
        ::PostMessageW(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, lParam);
    }
}

// Apply, Save and Restore

bool CTapforgeDlg::OnBnClickedSave() {
    if (!m_session.Modified()) return m_session.Save();  // nothing to write
    CopyModifiedSubWndData();
    if (!m_session.Save()) {
        // The edits stay in the working copy, still marked as unsaved. A selection outside the list has
        // nothing to tell.
        if (m_session.SelectedIsValid()) {
            ShowUserMessage(
                L"IDS_SAVE_FAIL",
                L"The profile could not be saved. Check that its folder can be written to, then try again.");
        }
        return false;
    }
    SetTabLabel(m_profileTabs.Selected(), false);
    OfferCommands();
    return true;
}

void CTapforgeDlg::OnBnClickedRestore() {
    m_session.Restore();
    m_bRestore = true;
    LoadProfileInfo2UI(m_profileTabs.Selected());
    m_keyTabs.Arrange(m_keyTabs.Selected());
    SetTabLabel(m_profileTabs.Selected(), false);
    m_bRestore = false;
}

void CTapforgeDlg::OnBnClickedApply() {
    constexpr const wchar_t* kPlace = L"OnBnClickedApply";
    if (m_applyRunner.Busy() || m_bProgressActive || m_pending.Waits(PendingAction::Until::ApplyStopped)) {
        // One apply at a time: the previous worker still talks to the keyboard.
        LogMessage(L"an apply is still running", kPlace, true);
        m_pending.Take(PendingAction::Until::ApplyEnd);  // nothing was applied: what would follow is dropped
        return;
    }
    if (!SelectedIsValid()) {
        LogMessage(L"last selected < vector size", kPlace, true);
        m_pending.Take(PendingAction::Until::ApplyEnd);  // nothing was applied: what would follow is dropped
        return;
    }
    LogMessage(L"+++++++ m_uiTabSelected is (be4 save)", kPlace, false, m_profileTabs.Selected());
    if (!OnBnClickedSave()) {
        m_pending.Take(PendingAction::Until::ApplyEnd);  // nothing was applied: what would follow is dropped
        return;
    }
    LogMessage(L"+++++++ m_uiTabSelected is 2 (aft save)", kPlace, false, m_profileTabs.Selected());

    m_bProgressActive = true;
    m_bShowFailure = false;
    m_applyRunner.Percentage().store(0);
    m_ProgressWnd.SetPercentageSource(&m_applyRunner.Percentage());
    m_bProgressShown = m_ProgressWnd.Create(m_hWnd, m_veilDC.Dc(), m_nWidth, m_nHeight) != FALSE;
    if (!m_bProgressShown) LogMessage(L"progress display not created", kPlace, false);
    m_applyingNumber = m_session.Profiles()[SelectedPosition()].dwIndex;
    m_bLateApplyResult = false;
    if (!StartApplyWorker(m_session.Profiles()[SelectedPosition()], false)) {
        // Nothing was sent: the display closes at once and says so (no result: not opened).
        m_applyRunner.Percentage().store(kProgressDone);
    }
    ::SetTimer(m_hWnd, kProgressTimer, kProgressTimerMs, nullptr);
}

bool CTapforgeDlg::StartApplyWorker(const PROFILE_RECORD& profile, bool startup) {
    const HWND window = m_hWnd;
    m_dwApplyStartTick = ::GetTickCount();
    if (!m_applyRunner.Start(
            profile, [window] { ::PostMessageW(window, WM_APPLY_WORKER_ENDED, 0, 0); }, L"OnBnClickedApply")) {
        return false;
    }
    m_bStartupApply = startup;
    SetCommandEnabled(m_btnApply, false);
    return true;
}

// The start-up apply: the profile recorded as applied, after the list is loaded. It shows nothing; Apply
// waits for it.
void CTapforgeDlg::StartStartupApply() {
    const auto& list = m_session.Profiles();
    const int position = m_session.Applied();
    if (position < 0 || position >= static_cast<int>(list.size()) || !list[position].bApply) {
        LogMessage(L"no applied profile to restore", L"OnInitDialog", true);
        return;
    }
    StartApplyWorker(list[position], true);
}

// The runner's thread has ended its apply: it is joined here, and a close that waited for it goes on (after
// the progress display, when one shows, has closed).
void CTapforgeDlg::OnApplyWorkerEnded() {
    if (!m_applyRunner.Busy() || !m_applyRunner.Finish()) return;
    if (m_bStartupApply) {
        m_bStartupApply = false;
        const std::optional<ApplyResult> result = m_applyRunner.Result();
        LogMessage(L"start-up apply ended", L"OnInitDialog", false,
                   static_cast<uint32_t>(result ? result->outcome : ApplyOutcome::NoProfile));
    }
    if (m_bProgressActive) return;
    if (m_bLateApplyResult) {
        m_bLateApplyResult = false;
        const std::optional<ApplyResult> result = m_applyRunner.Result();
        const ApplyOutcome outcome = result ? result->outcome : ApplyOutcome::NotOpened;
        LogMessage(L"the apply that timed out has ended", L"CTapforgeDlg::OnTimer", false,
                   static_cast<uint32_t>(outcome));
        if (outcome == ApplyOutcome::Applied) RecordUserApply(*result);
    }
    OfferCommands();
    if (m_pending.Take(PendingAction::Until::ApplyStopped).action == kPromptExit) CancelProgram();
}

void CTapforgeDlg::OnProgressTimer() {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnTimer";
    if (!m_bProgressActive) {
        LogMessage(L"++++++ m_iPercentage is but window not exist ++++++", kPlace, true);
        ::KillTimer(m_hWnd, kProgressTimer);
        return;
    }
    std::atomic<int32_t>& percentage = m_applyRunner.Percentage();
    int value = percentage.load();
    LogMessage(L"++++++ m_iPercentage is and window exist ++++++", kPlace, false, static_cast<uint32_t>(value));
    const ProgressTick tick = NextProgressTick(value, ::GetTickCount() - m_dwApplyStartTick);
    if (tick.complete) ApplyCompletionSteps();
    if (tick.shown >= 0 && m_bProgressShown) m_ProgressWnd.UpdateProgress();
    // The worker may set 100 between the read and this write: only a value nobody changed moves on.
    if (!percentage.compare_exchange_strong(value, tick.next)) return;
    if (tick.timeout) {
        LogMessage(L"!!!!!!++++++ ApplyProfile Timeout !!!!!", kPlace, false, ::GetTickCount() - m_dwApplyStartTick);
        m_pending.Take(PendingAction::Until::ApplyEnd);  // nothing was recorded: the pending action is dropped
        m_bLateApplyResult = true;                       // recorded when the apply ends after all
        // The box runs its own loop; this timer keeps firing and closes the display behind it.
        ::MessageBoxW(m_hWnd, L"Apply profile timeout !!", kAppWindowTitle, MB_OK);
        return;
    }
    if (tick.close) {
        LogMessage(L"++++++ kill timer ++++++", kPlace, true);
        CloseProgressDisplay();
    }
}

void CTapforgeDlg::CloseProgressDisplay() {
    ::KillTimer(m_hWnd, kProgressTimer);
    if (!m_bProgressActive) return;
    m_bProgressActive = false;
    if (m_bProgressShown) {
        ::ShowWindow(m_ProgressWnd.GetSafeHwnd(), SW_HIDE);
        m_ProgressWnd.Release();
        m_bProgressShown = false;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    // An apply that timed out keeps running: Apply waits for it.
    OfferCommands();
    if (m_bTornDown) return;
    if (m_pending.Waits(PendingAction::Until::ApplyStopped)) {
        // The close that stopped the apply: no failure to tell; it closes once the apply has ended.
        m_bShowFailure = false;
        if (!m_applyRunner.Busy()) {
            m_pending = PendingAction();
            CancelProgram();
        }  // else the runner's end closes
        return;
    }
    if (m_bShowFailure) {
        m_bShowFailure = false;
        m_pending.Take(PendingAction::Until::ApplyEnd);  // the user decides again after reading why
        ShowUserMessage(ApplyFailureTextKey(m_lastFailure),
                        L"The profile could not be applied to the keyboard. Check that the macro keys are on, then "
                        L"try again.");
        return;
    }
    const PendingAction next = m_pending.Take(PendingAction::Until::ApplyEnd);
    if (next.action != kPromptNone) RunPromptAction(next);
}

void CTapforgeDlg::ApplyCompletionSteps() {
    constexpr const wchar_t* kPlace = L"CTapforgeDlg::OnTimer";
    m_bLateApplyResult = false;  // the outcome is taken here
    const std::optional<ApplyResult> result = m_applyRunner.Result();
    const ApplyOutcome outcome = result ? result->outcome : ApplyOutcome::NotOpened;
    if (outcome == ApplyOutcome::Stopped) {
        // Stopped for the close: the keyboard keeps the image it had, and nothing is recorded.
        LogMessage(L"apply stopped, nothing recorded !", kPlace, false, static_cast<uint32_t>(outcome));
        return;
    }
    if (!result || outcome != ApplyOutcome::Applied) {
        // The keyboard does not hold the profile: the mark, Profile.ini, the broadcast and the listener stay
        // as they were, and the user is told why once the display has closed.
        LogMessage(L"profile not applied to the keyboard, nothing recorded !", kPlace, false,
                   static_cast<uint32_t>(outcome));
        m_lastFailure = outcome;
        m_bShowFailure = true;
        return;
    }
    RecordUserApply(*result);
}

void CTapforgeDlg::RecordUserApply(const ApplyResult& result) {
    m_bLateApplyResult = false;
    m_session.MarkApplied(m_applyingNumber, result.needListen);
    m_profileTabs.MarkApplied(m_session.Applied());
    if (m_session.Applied() == SelectedPosition()) SetCommandEnabled(m_btnSave, false);
}

// Tells a failure in the skinned box over the blurred backdrop, as the questions are asked; the
// acknowledgement arrives as WM_ACTION_CLOSEMESSAGE. When that box cannot be shown (or another one is open)
// the system's box tells instead, so that the user is always told.
void CTapforgeDlg::ShowUserMessage(const wchar_t* textKey, const wchar_t* fallback) {
    const std::wstring text = LanguageText(textKey ? textKey : L"", fallback);
    LogMessage(text, L"CTapforgeDlg message", true);
    if (!m_PromptHost.IsOpen()) {
        ShowBlurBackdrop(0.3f, m_veilDC.Dc());
        if (m_PromptHost.ShowTellMessage(m_hWnd, text)) return;
    }
    ::MessageBoxW(m_hWnd, text.c_str(), kAppWindowTitle, MB_OK | MB_ICONWARNING);
}
