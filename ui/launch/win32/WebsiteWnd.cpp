// The website editor window.
#include "ui/launch/win32/WebsiteWnd.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Clock.h"
#include "ui/launch/win32/WebsiteDeletionAnimation.h"
#include "ui/launch/win32/WebsiteIconFetcher.h"
#include "ui/toolkit/Language.h"
#include "ui/toolkit/SkinScaling.h"
#include "ui/toolkit/UiGlobals.h"
#include "ui/toolkit/ControlMessages.h"
#include "ui/toolkit/WorkerThread.h"
#include "ui/toolkit/win32/OffscreenDraw.h"
#include "ui/toolkit/win32/StyledText.h"

namespace {

constexpr wchar_t kWebsiteWndClass[] = L"Tapforge Website Window";
// Fetches running at once; the rest wait their turn.
constexpr size_t kMaxRunningFetches = 3;
constexpr int kIconSide = 16;

std::unique_ptr<Gdiplus::Bitmap> LoadIconPicture(const std::wstring& path) {
    if (path.empty()) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(path.c_str()));
    if (!picture || picture->GetLastStatus() != Gdiplus::Ok || picture->GetWidth() == 0) return nullptr;
    // Drawn 16 x 16 at the layout's scale: one scaled copy, so the button never stretches on its own.
    const int side = ScaleLayout(kIconSide);
    auto scaled = std::make_unique<Gdiplus::Bitmap>(side, side, PixelFormat32bppPARGB);
    Gdiplus::Graphics graphics(scaled.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(picture.get(), 0, 0, side, side);
    return scaled;
}

}  // namespace

namespace {
std::atomic<size_t> g_pendingFetches{0};
}  // namespace

struct CWebsiteWnd::FetchOutcome {
    FetchOutcome() { ++g_pendingFetches; }
    ~FetchOutcome() { --g_pendingFetches; }
    FetchOutcome(const FetchOutcome&) = delete;
    FetchOutcome& operator=(const FetchOutcome&) = delete;

    HWND window = nullptr;
    std::shared_ptr<CFetchMailbox> mailbox;
    std::wstring url;
    std::wstring basePath;
    std::wstring baseName;
    launch::FetchLimits limits;
    bool ok = false;
    int error = 0;
};

// Where the fetch workers leave their outcomes for the window. No pointer rides in a posted message: a
// message to a window destroyed before it is handled is dropped by the system, and what it pointed to
// would be lost with the icon file it names. A worker delivers its outcome here and then tells the window;
// the window takes what is there. When the window is destroyed the mailbox closes: what it holds, and
// what a worker brings later, is thrown away with its files.
class CWebsiteWnd::CFetchMailbox {
public:
    // False when the mailbox is closed: the outcome stays with the caller.
    bool Deliver(std::unique_ptr<FetchOutcome>& outcome) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bClosed) return false;
        m_outcomes.push_back(std::move(outcome));
        return true;
    }
    std::vector<std::unique_ptr<FetchOutcome>> Take() {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_outcomes, {});
    }
    // Closes the mailbox and throws away what it holds.
    void Close() {
        std::vector<std::unique_ptr<FetchOutcome>> left;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_bClosed = true;
            left = std::exchange(m_outcomes, {});
        }
        for (const std::unique_ptr<FetchOutcome>& outcome : left) Discard(*outcome);
    }
    // A fetch nobody records leaves nothing behind.
    static void Discard(const FetchOutcome& outcome) { launch::DeleteFetchFiles(outcome.basePath); }

private:
    std::mutex m_lock;
    bool m_bClosed = false;
    std::vector<std::unique_ptr<FetchOutcome>> m_outcomes;
};

size_t CWebsiteWnd::PendingFetches() { return g_pendingFetches.load(); }

CWebsiteWnd::CWebsiteWnd() : m_fetches(kMaxRunningFetches), m_mailbox(std::make_shared<CFetchMailbox>()) {}

CWebsiteWnd::~CWebsiteWnd() {
    CloseMailbox();
    for (CTransparentButton& button : m_SiteButton) button.ReleaseButton();
    m_UrlEdit.Release();
    DestroyChild();
}

BOOL CWebsiteWnd::Create(HWND hParent, HDC hParentBackDC, int x, int y, int width, int height) {
    m_hParent = hParent;
    m_nWidth = width;
    m_nHeight = height;
    if (!CreateChild(kWebsiteWndClass, hParent, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, x, y, width, height)) {
        LogMessage(L"CreateWindowEx failed", L"CWebsiteWnd::Create", false);
        return FALSE;
    }
    // The background: the parent's picture under the window, the list's background and the description.
    if (!CreateMemoryDC(width, height, m_back, FALSE)) return FALSE;
    if (hParentBackDC) ::BitBlt(m_back.Dc(), 0, 0, width, height, hParentBackDC, x, y, SRCCOPY);
    {
        Gdiplus::Graphics graphics(m_back.Dc());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        if (std::unique_ptr<Gdiplus::Bitmap> list = LoadControlSkin(L"WEB_LISTVIEW_BG")) {
            const float rate = g_fDpiRateX;
            graphics.DrawImage(list.get(), static_cast<float>(ScaleLayout(3)), 0.0f, list->GetWidth() * rate,
                               list->GetHeight() * rate);
        }
        std::wstring description;
        ReadLanguageText(L"IDS_WEB_DESC", &description);
        // The description's box reaches to the window's right edge rather than 500 units: the longer
        // translations wrap in 500 and a second line has no room above the URL box.
        DrawStyledText(graphics, description.c_str(),
                       Gdiplus::Rect(ScaleLayout(125), 0, ScaleLayout(566), ScaleLayout(31)), 6, 46);
    }
    if (!m_UrlEdit.Create(m_hWnd, m_back.Dc(), 2, ScaleLayout(100), ScaleLayout(31))) {
        LogMessage(L"URL box creation failed", L"CWebsiteWnd::Create", false);
    }
    m_UrlEdit.SetValueText(L"http://");

    ButtonCreation creation;
    creation.parent = m_hWnd;
    creation.background = m_back.Dc();
    const wchar_t* const names[6] = {L"WEB_TAB_NORMAL", L"WEB_TAB_HOVER",       nullptr,
                                     L"WEB_TAB_FOCUS",  L"WEB_TAB_FOCUS_HOVER", nullptr};
    std::copy(std::begin(names), std::end(names), creation.skinNames);
    creation.skinSet = g_tszSkinSet.c_str();
    creation.rate = g_fDpiRateX;
    creation.width = ScaleLayout(170);
    creation.height = ScaleLayout(91);
    for (int i = 0; i < kSiteButtons; ++i) {
        CTransparentButton& button = m_SiteButton[i];
        creation.x = ScaleLayout(57 + 129 * (i % 4));
        creation.y = ScaleLayout(i < 4 ? 80 : 190);
        creation.onClick = [this, i](int hitArea) { OnBnClickedWebsite(i, hitArea); };
        if (!button.Create(creation)) {
            LogMessage(text::Format(L"site button %d creation failed", i), L"CWebsiteWnd::Create", false);
            continue;
        }
        Gdiplus::Image* pictures[button::kSubPictureCount] = {LoadControlSkin(L"DELETE_WEB_NORMAL").release(),
                                                              LoadControlSkin(L"DELETE_WEB_HOVER").release(),
                                                              LoadControlSkin(L"DELETE_WEB_CLICK").release()};
        button.SetSubButton(TRUE, 0, pictures, ScaleLayout(139), ScaleLayout(3), ScaleLayout(12), ScaleLayout(14));
    }
    RefreshSiteButtons();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return TRUE;
}

void CWebsiteWnd::LoadWebSiteInfo() {
    m_sites.SetDirectory(m_tszIniDir);
    m_sites.Load();
    RefreshSiteButtons();
    m_fetches.ResetNewIcon();
    for (const launch::WEBSITE_ITEM& item : m_sites.Items()) m_fetches.Request(item.szUrl);
    StartWaitingFetches();
}

void CWebsiteWnd::UpdateUrl() {
    m_szReference = m_szUrl;
    m_bModified = FALSE;
    m_UrlEdit.SetValueText(m_szUrl.empty() ? L"http://" : m_szUrl);
}

void CWebsiteWnd::MarkModifiedIfChanged() {
    if (m_bModified || text::EqualsIgnoreCase(m_szUrl, m_szReference)) return;
    m_bModified = TRUE;
    ::PostMessageW(m_hParent, WM_ACTION_MODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CWebsiteWnd::ActionEditDone() {
    const std::wstring text = m_UrlEdit.m_PopupEdit.GetText();
    if (text.empty()) {
        m_szUrl.clear();
        m_UrlEdit.SetValueText(L"http://");
        if (!m_bModified && !m_szReference.empty()) {
            m_bModified = TRUE;
            ::PostMessageW(m_hParent, WM_ACTION_MODIFIED, reinterpret_cast<WPARAM>(m_hWnd), 0);
        }
        return;
    }
    const std::wstring address = text::CutToUtf16Units(launch::CompleteTypedAddress(text), kTextUnits - 1);
    if (address != text) m_UrlEdit.SetValueText(address);
    m_szUrl = address;
    MarkModifiedIfChanged();
    if (m_sites.Find(address) >= 0) {
        LogMessage(L"the site is already listed: " + address, L"CWebsiteWnd::ActionEditDone", true);
        return;
    }
    m_sites.AddNewest(address);
    RefreshSiteButtons();
    RequestFetch(address);
}

void CWebsiteWnd::OnBnClickedWebsite(int index, LPARAM part) {
    if (index < 0 || index >= kSiteButtons) return;
    if (part == 1) {
        if (m_nSelected >= 0 && m_nSelected != index) {
            m_SiteButton[m_nSelected].SetFocused(false);
            m_SiteButton[m_nSelected].UpdateButton(TRUE, 0);
        }
        m_nSelected = index;
        m_SiteButton[index].SetFocused(true);
        m_SiteButton[index].UpdateButton(TRUE, 0);
        if (static_cast<size_t>(index) < m_sites.Size()) {
            m_szUrl = m_sites.Items()[static_cast<size_t>(index)].szUrl;
            m_UrlEdit.SetValueText(m_szUrl);
            MarkModifiedIfChanged();
        }
        return;
    }
    // The animation takes its pictures now; the buttons change below while the editor is hidden under it.
    const int shown = static_cast<int>(std::min<size_t>(m_sites.Size(), kSiteButtons));
    if (index < shown) {
        auto animation = std::make_unique<CWebsiteWndTBtnWebsiteDeletionAnimationSet>(*this, m_back.Dc(), index, shown);
        if (!animation->Ready() || FAILED(CTapforgeAnimationPlayer::Play(animation))) {
            LogMessage(L"the deletion animation cannot play", L"CWebsiteWnd::OnBnClickedWebsite", false);
        }
    }
    if (static_cast<size_t>(index) < m_sites.Size()) m_sites.Remove(static_cast<size_t>(index));
    if (m_nSelected == index) {
        m_SiteButton[index].SetFocused(false);
        m_nSelected = -1;
    }
    RefreshSiteButtons();
}

void CWebsiteWnd::RefreshSiteButtons() {
    const auto& items = m_sites.Items();
    for (int i = 0; i < kSiteButtons; ++i) {
        CTransparentButton& button = m_SiteButton[i];
        if (!button.IsCreated()) continue;
        const int styles[button::kStateCount] = {47, 47, 47, 47, 47, 47, 47};
        if (static_cast<size_t>(i) < items.size()) {
            const launch::WEBSITE_ITEM& item = items[static_cast<size_t>(i)];
            button.SetEnabled(true, false);
            button.SetSubButtonEnabled(0, true);
            const std::wstring& caption = item.szTitle.empty() ? item.szUrl : item.szTitle;
            button.SetLabel(caption.c_str(), ScaleLayout(22), ScaleLayout(36), ScaleLayout(116), ScaleLayout(28), 4,
                            styles);
            std::unique_ptr<Gdiplus::Image> icon = LoadIconPicture(item.szIconPath);
            Gdiplus::Rect place(ScaleLayout(43), ScaleLayout(5), ScaleLayout(kIconSide), ScaleLayout(kIconSide));
            if (!icon) {
                icon = LoadControlSkin(L"DEFAULT_ICON");
                const int w = icon ? static_cast<int>(icon->GetWidth() * g_fDpiRateX) : 0;
                const int h = icon ? static_cast<int>(icon->GetHeight() * g_fDpiRateX) : 0;
                place = Gdiplus::Rect(ScaleLayout(43), ScaleLayout(5), w, h);
            }
            button.ShowOverlay(icon != nullptr);
            button.SetOwnedOverlay(std::move(icon), place);
        } else {
            button.SetEnabled(false, false);
            button.SetFocused(false);
            button.SetSubButtonEnabled(0, false);
            button.SetLabel(L"", ScaleLayout(22), ScaleLayout(36), ScaleLayout(116), ScaleLayout(28), 4, styles);
            button.SetOwnedOverlay(nullptr, Gdiplus::Rect());
            button.ShowOverlay(false);
            if (m_nSelected == i) m_nSelected = -1;
        }
        button.UpdateButton(FALSE, 0);
    }
}

void CWebsiteWnd::RequestFetch(const std::wstring& url) {
    m_fetches.Request(url);
    StartWaitingFetches();
}

void CWebsiteWnd::StartWaitingFetches() {
    std::wstring url;
    while (m_fetches.TakeNext(url)) {
        auto outcome = std::make_unique<FetchOutcome>();
        outcome->window = m_hWnd;
        outcome->mailbox = m_mailbox;
        outcome->url = url;
        // The moment the fetch starts names its icon; two fetches in one millisecond get the next number.
        static std::wstring lastName;
        std::wstring name = launch::IconBaseName(platform::CurrentLocalTime());
        for (int n = 1; name <= lastName && n < 1000; ++n) {
            name = launch::IconBaseName(platform::CurrentLocalTime()) + text::Format(L"-%d", n);
        }
        lastName = name;
        outcome->baseName = name;
        outcome->basePath = m_tszIniDir + L"\\" + name;
        outcome->limits = m_FetchLimits;
        struct IconFetch {
            std::unique_ptr<FetchOutcome> outcome;
            void operator()() { RunIconFetch(std::move(outcome)); }
        };
        CWorkerThread worker;
        if (!worker.Start(std::make_unique<IconFetch>(IconFetch{std::move(outcome)}), L"GetIconThread")) {
            // A fetch that cannot start counts as ended, so the stamp is still written when the others end.
            if (m_fetches.Ended(false)) m_sites.WriteTimestamp();
            continue;
        }
        worker.Detach();  // the fetch owns all it uses and ends by its own deadline
    }
}

void CWebsiteWnd::RunIconFetch(std::unique_ptr<FetchOutcome> outcome) {
    // A fetch that throws still ends as a failure, so that the window starts the waiting ones.
    outcome->error = launch::kFetchSystemFailure;
    outcome->ok = CallGuarded(L"GetIconThread", false, [&] {
        return launch::DownloadWebSiteIcon(outcome->url, outcome->basePath, outcome->error, outcome->limits);
    });
    const HWND window = outcome->window;
    const std::shared_ptr<CFetchMailbox> mailbox = outcome->mailbox;
    if (mailbox->Deliver(outcome)) {
        // Should the window be destroyed before it takes the outcome, closing the mailbox throws the
        // outcome away and this message goes nowhere. Should the message not be posted at all, the
        // outcome waits for the next fetch's notice.
        if (!::PostMessageW(window, WM_ICON_FETCHED, 0, 0)) {
            LogMessage(L"PostMessage failed", L"GetIconThread", false, ::GetLastError());
        }
    } else {
        CFetchMailbox::Discard(*outcome);
    }
}

void CWebsiteWnd::CloseMailbox() {
    if (m_mailbox) m_mailbox->Close();
}

void CWebsiteWnd::OnFetchesArrived() {
    for (std::unique_ptr<FetchOutcome>& outcome : m_mailbox->Take()) OnFetchDone(std::move(outcome));
}

void CWebsiteWnd::OnFetchDone(std::unique_ptr<FetchOutcome> outcome) {
    bool gotIcon = false;
    if (outcome->ok) {
        if (std::optional<launch::FetchResult> result = launch::TakeFetchResult(outcome->basePath)) {
            const std::wstring iconName = launch::FileNameOfPath(result->iconPath);
            gotIcon = true;
            if (m_sites.SetFetched(outcome->url, iconName, result->title) >= 0) RefreshSiteButtons();
        } else {
            LogMessage(L"the fetch result cannot be read: " + outcome->basePath, L"GetIconThread", false);
            CFetchMailbox::Discard(*outcome);
        }
    } else {
        LogMessage(text::Format(L"DownloadWebSiteIcon failed for %ls, error %d", outcome->url.c_str(), outcome->error),
                   L"GetIconThread", false, static_cast<uint32_t>(outcome->error));
    }
    if (m_fetches.Ended(gotIcon)) m_sites.WriteTimestamp();
    StartWaitingFetches();
}

LRESULT CWebsiteWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTION_EDITDONE: ActionEditDone(); return 0;
        case WM_REFRESHLIST: RefreshSiteButtons(); return 0;
        case WM_ICON_FETCHED: OnFetchesArrived(); return 0;
        case WM_DESTROY: CloseMailbox(); break;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: PaintFromBuffer(m_back); return 0;
        default: break;
    }
    return CSkinnedChildWnd::WindowProc(message, wParam, lParam);
}
