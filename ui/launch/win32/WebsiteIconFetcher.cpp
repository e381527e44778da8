// The website icon fetcher. Every network wait is bounded: connection and receive time-outs on the
// session, a deadline for the whole fetch enforced by closing its handles, a cap on the page bytes read for
// its head and on the icon's size (refused from its Content-Length before anything is read when it says so).
//
// A page is untrusted: its requests carry no cookies and no sign-in and never show a dialog, and its
// redirects are followed here rather than by the system, at most kMaxRedirects of them, each to an http or
// https address.
#include "ui/launch/win32/WebsiteIconFetcher.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/log/CallGuarded.h"
#include "platform/FileSystem.h"
#include "platform/win32/SystemFunction.h"
#include "platform/win32/Win32Owners.h"
#include "text/WideText.h"
#include "ui/launch/WebsiteList.h"
#include "ui/toolkit/WorkerThread.h"

namespace launch {

namespace {

// The WinINet handles of one fetch and its end, shared by the thread that asked for the fetch and the
// worker that does it.
//
// A blocking call (sending a request and waiting for the answer's headers, a read) returns when data comes
// or when the receive time-out passes without any; a server that sends a byte now and then would hold it
// for ever. So the asking thread waits for the worker only until the deadline. Then it closes the fetch's
// handles, which makes the blocked call fail at once on Windows, and returns a failure whatever the worker
// does; a worker still blocked (Wine keeps a call running on a closed handle until its data ends) finds
// on its return that it was given up, and removes what it made. The handles are closed there only while a
// blocking call is in progress, after which the worker touches none of them again; between calls the
// worker sees that it was given up before the next one. A handle is never closed twice, and never used
// once closed (its value may already name another fetch's).
//
// The wait uses the system's own lock and event: on a thread the system started (CreateThread), a timed
// wait on the C++ library's condition variable, as this toolchain builds it, was seen under Wine to miss
// its notification and its time-out both, so that a fetch done in a second ended only at its deadline or
// never.
class CFetchHandles {
public:
    CFetchHandles() : m_ended(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) { ::InitializeCriticalSection(&m_lock); }
    ~CFetchHandles() {
        CloseAll();
        ::DeleteCriticalSection(&m_lock);
    }
    CFetchHandles(const CFetchHandles&) = delete;
    CFetchHandles& operator=(const CFetchHandles&) = delete;

    // False when the end event could not be made: the fetch cannot be waited for.
    bool IsReady() const { return static_cast<bool>(m_ended); }

    // Takes a new handle (null passes through); it is closed by Close, by the deadline or at the end.
    HINTERNET Adopt(HINTERNET handle) {
        if (handle) {
            CLocked lock(m_lock);
            m_open.push_back(handle);
        }
        return handle;
    }
    // Closes a handle unless the deadline already has.
    void Close(HINTERNET handle) {
        {
            CLocked lock(m_lock);
            auto found = std::find(m_open.begin(), m_open.end(), handle);
            if (found == m_open.end()) return;
            m_open.erase(found);
        }
        ::InternetCloseHandle(handle);
    }
    // Runs a blocking WinINet call; false when it failed or the fetch was given up before or during it (the
    // last error is then ERROR_INTERNET_TIMEOUT, and no handle of the fetch may be used again).
    template <typename Call>
    bool Blocking(Call call) {
        {
            CLocked lock(m_lock);
            if (m_bGivenUp) return TimedOut();
            m_bInCall = true;
        }
        const BOOL ok = call();
        const DWORD error = ::GetLastError();
        CLocked lock(m_lock);
        m_bInCall = false;
        if (m_bGivenUp) return TimedOut();
        ::SetLastError(error);
        return ok != FALSE;
    }
    bool GivenUp() {
        CLocked lock(m_lock);
        return m_bGivenUp;
    }

    // The worker's end; false when the fetch was given up before (what the worker made is then its own to
    // remove).
    bool Finish() {
        bool givenUp;
        {
            CLocked lock(m_lock);
            m_bDone = true;
            givenUp = m_bGivenUp;
        }
        ::SetEvent(m_ended.Get());
        return !givenUp;
    }
    // The asking thread: true when the worker finished within waitMs; otherwise the fetch is given up.
    bool WaitFor(DWORD waitMs) {
        ::WaitForSingleObject(m_ended.Get(), waitMs);
        std::vector<HINTERNET> blocked;
        {
            CLocked lock(m_lock);
            if (m_bDone) return true;
            m_bGivenUp = true;
            // Taken out under the lock, closed outside it: the worker's own closing then skips them.
            if (m_bInCall) blocked = std::exchange(m_open, {});
        }
        CloseNewestFirst(blocked);
        return false;
    }

private:
    class CLocked {
    public:
        explicit CLocked(CRITICAL_SECTION& lock) : m_lock(lock) { ::EnterCriticalSection(&m_lock); }
        ~CLocked() { ::LeaveCriticalSection(&m_lock); }
        CLocked(const CLocked&) = delete;
        CLocked& operator=(const CLocked&) = delete;

    private:
        CRITICAL_SECTION& m_lock;
    };

    static bool TimedOut() {
        ::SetLastError(ERROR_INTERNET_TIMEOUT);
        return false;
    }
    void CloseAll() {
        std::vector<HINTERNET> open;
        {
            CLocked lock(m_lock);
            open = std::exchange(m_open, {});
        }
        CloseNewestFirst(open);
    }
    // A request before its connection before the session.
    static void CloseNewestFirst(std::vector<HINTERNET>& handles) {
        while (!handles.empty()) {
            ::InternetCloseHandle(handles.back());
            handles.pop_back();
        }
    }

    CRITICAL_SECTION m_lock;
    CKernelHandle m_ended;          // set by the worker's end
    std::vector<HINTERNET> m_open;  // oldest first
    bool m_bInCall = false;
    bool m_bGivenUp = false;
    bool m_bDone = false;
};

std::atomic<size_t> g_runningWorkers{0};

// Runs work(fetch, error) on a worker thread for at most limits.totalTimeMs. Its result and error when
// it finished in time; otherwise error 4, and giveUp runs on the worker once it has ended, to remove what
// it made. work and giveUp must own everything they use (the asking thread may be gone when they run).
template <typename Work, typename GiveUp>
bool RunFetch(const FetchLimits& limits, int& error, Work work, GiveUp giveUp) {
    struct Shared {
        CFetchHandles fetch;
        bool ok = false;
        int error = kFetchSystemFailure;
    };
    auto shared = std::make_shared<Shared>();
    error = kFetchSystemFailure;
    if (!shared->fetch.IsReady()) return false;
    // The worker's own part: it keeps the shared state alive for as long as it runs.
    auto job =
        std::make_unique<std::function<void()>>([shared, work = std::move(work), giveUp = std::move(giveUp)]() mutable {
            shared->ok = CallGuarded(L"FetchWorker", false, [&] { return work(shared->fetch, shared->error); });
            if (!shared->fetch.Finish()) giveUp();
            --g_runningWorkers;
        });
    // The asking thread waits on the fetch's own event (WaitFor), never on the worker: a fetch that gives
    // up lets its worker run on alone, owning what it uses.
    ++g_runningWorkers;
    CWorkerThread worker;
    if (!worker.Start(std::move(job), L"FetchWorker")) {
        --g_runningWorkers;
        return false;
    }
    worker.Detach();
    if (!shared->fetch.WaitFor(limits.totalTimeMs)) return false;
    error = shared->error;
    return shared->ok;
}

// An internet handle of a fetch, closed through it.
class CInternetHandle {
public:
    CInternetHandle() = default;
    CInternetHandle(CFetchHandles& fetch, HINTERNET handle) : m_fetch(&fetch), m_handle(fetch.Adopt(handle)) {}
    ~CInternetHandle() { Reset(); }
    CInternetHandle(CInternetHandle&& other) noexcept
        : m_fetch(other.m_fetch), m_handle(std::exchange(other.m_handle, nullptr)) {}
    CInternetHandle& operator=(CInternetHandle&& other) noexcept {
        std::swap(m_fetch, other.m_fetch);
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    void Reset() {
        if (m_handle) m_fetch->Close(m_handle);
        m_handle = nullptr;
    }

private:
    CFetchHandles* m_fetch = nullptr;
    HINTERNET m_handle = nullptr;
};

void SetTimeouts(HINTERNET handle, const FetchLimits& limits) {
    DWORD connect = limits.connectTimeoutMs;
    DWORD receive = limits.receiveTimeoutMs;
    ::InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof(connect));
    ::InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof(receive));
    ::InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof(receive));
}

// One fetch's WinINet session with its time-outs and decoding of compressed answers.
CInternetHandle OpenSession(CFetchHandles& fetch, const FetchLimits& limits) {
    CInternetHandle session(fetch,
                            ::InternetOpenW(WebUserAgent().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return session;
    BOOL decode = TRUE;
    ::InternetSetOptionW(session.Get(), INTERNET_OPTION_HTTP_DECODING, &decode, sizeof(decode));
    SetTimeouts(session.Get(), limits);
    return session;
}

enum class OpenOutcome { Ok, NotOk, Failed };

// The flags of every request: a fresh answer, nothing written to the cache, and nothing a page could
// use to reach the user's credentials or attention: no cookies either way, no automatic sign-in, no
// dialog, no redirect that WinINet follows by itself.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                                INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTO_REDIRECT;

bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The address of a link combined with a page's; empty when it cannot be combined or is not http(s).
std::wstring CombineAddress(const std::wstring& page, const std::wstring& link) {
    if (link.empty()) return std::wstring();
    std::vector<wchar_t> out(INTERNET_MAX_URL_LENGTH + 1);
    DWORD length = static_cast<DWORD>(out.size());
    if (!::InternetCombineUrlW(page.c_str(), link.c_str(), out.data(), &length, 0)) return std::wstring();
    std::wstring combined(out.data());
    return IsWebAddress(combined) ? combined : std::wstring();
}

// Sends one request for an http(s) address (no redirect followed) and reads its status. The request is
// made in steps (connection, request, send) rather than in one call, so that the time-outs can be set on
// the connection and the request themselves: a time-out set only on the session does not reach every
// system's request.
OpenOutcome SendRequest(CFetchHandles& fetch, HINTERNET session, const std::wstring& url, const FetchLimits& limits,
                        CInternetHandle& connection, CInternetHandle& request, DWORD& status) {
    if (!IsWebAddress(url)) return OpenOutcome::Failed;
    std::vector<wchar_t> host(256), path(INTERNET_MAX_URL_LENGTH + 1), extra(INTERNET_MAX_URL_LENGTH + 1);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    if (!::InternetCrackUrlW(url.c_str(), 0, 0, &parts)) return OpenOutcome::Failed;
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && !secure) return OpenOutcome::Failed;
    connection = CInternetHandle(
        fetch, ::InternetConnectW(session, host.data(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return OpenOutcome::Failed;
    SetTimeouts(connection.Get(), limits);
    std::wstring object = std::wstring(path.data()) + extra.data();
    if (object.empty()) object = L"/";
    const DWORD flags = kRequestFlags | (secure ? INTERNET_FLAG_SECURE : 0);
    request = CInternetHandle(
        fetch, ::HttpOpenRequestW(connection.Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!request) return OpenOutcome::Failed;
    SetTimeouts(request.Get(), limits);
    static const wchar_t kHeaders[] = L"Accept-Encoding: gzip, deflate\r\n";
    if (!fetch.Blocking(
            [&] { return ::HttpSendRequestW(request.Get(), kHeaders, static_cast<DWORD>(-1), nullptr, 0); })) {
        return OpenOutcome::Failed;
    }
    DWORD size = sizeof(status);
    if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return OpenOutcome::Failed;
    }
    return OpenOutcome::Ok;
}

// Opens an address, following its redirects: status 200 required at the end (NotOk otherwise, also for a
// redirect elsewhere than http or https, or one too many), the content type read when there is one.
// address becomes where the answer came from.
OpenOutcome OpenAddress(CFetchHandles& fetch, HINTERNET session, std::wstring& address, const FetchLimits& limits,
                        CInternetHandle& connection, CInternetHandle& request, std::wstring& contentType) {
    for (int redirects = 0;; ++redirects) {
        request.Reset();
        connection.Reset();
        DWORD status = 0;
        const OpenOutcome sent = SendRequest(fetch, session, address, limits, connection, request, status);
        if (sent != OpenOutcome::Ok) return sent;
        if (IsRedirect(status)) {
            if (redirects == kMaxRedirects) return OpenOutcome::NotOk;
            std::vector<wchar_t> location(INTERNET_MAX_URL_LENGTH + 1);
            DWORD size = static_cast<DWORD>((location.size() - 1) * sizeof(wchar_t));
            if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) {
                return OpenOutcome::NotOk;
            }
            const std::wstring next = CombineAddress(address, location.data());
            if (next.empty()) return OpenOutcome::NotOk;  // not http or https
            address = next;
            continue;
        }
        if (status != 200) return OpenOutcome::NotOk;
        wchar_t type[512] = {};
        DWORD size = sizeof(type) - sizeof(wchar_t);
        if (::HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr)) {
            contentType = type;
        } else {
            const DWORD code = ::GetLastError();
            if (code != ERROR_HTTP_HEADER_NOT_FOUND) return OpenOutcome::Failed;
            contentType.clear();
        }
        return OpenOutcome::Ok;
    }
}

bool IsHtmlType(const std::wstring& contentType) {
    return contentType.size() >= 9 && text::EqualsIgnoreCase(std::wstring_view(contentType).substr(0, 9), L"text/html");
}

// Bytes of an open request, read as they arrive, up to a cap and the fetch's deadline (the cap ends the
// data; the deadline fails it).
class CInternetByteSource : public IByteSource {
public:
    CInternetByteSource(CFetchHandles& fetch, HINTERNET request, size_t cap)
        : m_fetch(fetch), m_request(request), m_cap(cap) {}
    Result Next(uint8_t& byte) override {
        if (m_position == m_buffer.size()) {
            if (m_total >= m_cap) return Result::End;
            DWORD available = 0;
            if (!m_fetch.Blocking([&] { return ::InternetQueryDataAvailable(m_request, &available, 0, 0); })) {
                return Result::Error;
            }
            if (available == 0) return Result::End;
            DWORD want = static_cast<DWORD>(std::min<size_t>({size_t{available}, size_t{4096}, m_cap - m_total}));
            m_buffer.resize(want);
            DWORD read = 0;
            if (!m_fetch.Blocking([&] { return ::InternetReadFile(m_request, m_buffer.data(), want, &read); })) {
                return Result::Error;
            }
            if (read == 0) return Result::End;
            m_buffer.resize(read);
            m_position = 0;
            m_total += read;
        }
        byte = m_buffer[m_position++];
        return Result::Byte;
    }

private:
    CFetchHandles& m_fetch;
    HINTERNET m_request;
    size_t m_cap;
    std::vector<uint8_t> m_buffer;
    size_t m_position = 0;
    size_t m_total = 0;
};

// The title bytes in the page's code page, cut to the title's size.
std::wstring ConvertTitle(const std::string& bytes, uint32_t codePage) {
    if (bytes.empty()) return std::wstring();
    std::wstring converted;
    if (codePage == 1200) {
        converted = text::DecodeUtf16LE(bytes);
    } else {
        const int units = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        if (units <= 0) return std::wstring();
        converted.resize(static_cast<size_t>(units));
        ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), converted.data(), units);
    }
    return ReplaceTitleEntities(text::CutToUtf16Units(converted, 4 * kMaxTitleUnits));
}

bool GetIconUrls(CFetchHandles& fetch, HINTERNET session, const std::wstring& url, std::wstring iconUrls[kIconSlots],
                 std::wstring& title, int& error, const FetchLimits& limits) {
    CInternetHandle connection, request;
    std::wstring contentType;
    // Links are relative to where the page came from after any redirect.
    std::wstring pageUrl = url;
    switch (OpenAddress(fetch, session, pageUrl, limits, connection, request, contentType)) {
        case OpenOutcome::Ok: break;
        case OpenOutcome::NotOk: error = kFetchStatusNot200; return false;
        case OpenOutcome::Failed: error = kFetchSystemFailure; return false;
    }
    if (!contentType.empty() && !IsHtmlType(contentType)) {
        error = kFetchNotHtml;
        return false;
    }
    PageHead head;
    std::wstring charset;
    if (CharsetOfContentType(contentType, charset)) head.codePage = LookupCharset(charset);
    CInternetByteSource source(fetch, request.Get(), limits.maxHeadBytes);
    CHeadTokenizer tokenizer(source);
    if (!ScanPageHead(tokenizer, head)) {
        error = kFetchSystemFailure;
        return false;
    }
    for (int slot = 0; slot < kIconSlots; ++slot) iconUrls[slot] = CombineAddress(pageUrl, head.iconHref[slot]);
    title = head.codePage != 0 ? ConvertTitle(head.titleBytes, head.codePage) : url;
    error = kFetchOk;
    return true;
}

enum class DownloadOutcome { Ok, Unusable, Failed };

// Downloads an address into the file at path (created or truncated): Ok with a length above 0, Unusable
// when the server has no such file, it is empty, an HTML page or too big, Failed when a call failed or
// the fetch's time ran out.
DownloadOutcome DownloadToFile(CFetchHandles& fetch, HINTERNET session, std::wstring url, const std::wstring& path,
                               const FetchLimits& limits) {
    CInternetHandle connection, request;
    std::wstring mime;
    switch (OpenAddress(fetch, session, url, limits, connection, request, mime)) {
        case OpenOutcome::Ok: break;
        case OpenOutcome::NotOk: return DownloadOutcome::Unusable;
        case OpenOutcome::Failed: return DownloadOutcome::Failed;
    }
    if (IsHtmlType(mime)) return DownloadOutcome::Unusable;
    DWORD announced = 0;
    DWORD size = sizeof(announced);
    if (::HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size,
                         nullptr) &&
        announced > limits.maxIconBytes) {
        return DownloadOutcome::Unusable;
    }
    CKernelHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return DownloadOutcome::Failed;
    std::vector<uint8_t> block(8192);
    size_t length = 0;
    for (;;) {
        DWORD read = 0;
        if (!fetch.Blocking([&] {
                return ::InternetReadFile(request.Get(), block.data(), static_cast<DWORD>(block.size()), &read);
            })) {
            return DownloadOutcome::Failed;
        }
        if (read == 0) break;
        length += read;
        if (length > limits.maxIconBytes) return DownloadOutcome::Unusable;
        DWORD written = 0;
        if (!::WriteFile(file.Get(), block.data(), read, &written, nullptr) || written != read) {
            return DownloadOutcome::Failed;
        }
    }
    return length > 0 ? DownloadOutcome::Ok : DownloadOutcome::Unusable;
}

// The extension of the image in a file from its first bytes (empty when unknown or unreadable).
std::wstring ExtensionOfFile(const std::wstring& path) {
    CKernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return std::wstring();
    uint8_t first[8] = {};
    DWORD read = 0;
    if (!::ReadFile(file.Get(), first, sizeof(first), &read, nullptr)) return std::wstring();
    return ImageExtension(first, read);
}

// Downloads one candidate into basePath and names it by its content: the icon path, or nothing.
DownloadOutcome TryIcon(CFetchHandles& fetch, HINTERNET session, const std::wstring& url, const std::wstring& basePath,
                        std::wstring& iconPath, const FetchLimits& limits) {
    const DownloadOutcome outcome = DownloadToFile(fetch, session, url, basePath, limits);
    if (outcome != DownloadOutcome::Ok) {
        ::DeleteFileW(basePath.c_str());
        return outcome;
    }
    iconPath = basePath + ExtensionOfFile(basePath);
    if (iconPath != basePath &&
        !::MoveFileExW(basePath.c_str(), iconPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        ::DeleteFileW(basePath.c_str());
        return DownloadOutcome::Failed;
    }
    return DownloadOutcome::Ok;
}

// The whole fetch of a page's icon and title on the worker: see DownloadWebSiteIcon.
bool DownloadIcon(CFetchHandles& fetch, const std::wstring& url, const std::wstring& basePath, int& error,
                  const FetchLimits& limits) {
    CInternetHandle session = OpenSession(fetch, limits);
    if (!session) {
        error = kFetchSystemFailure;
        return false;
    }
    std::wstring iconUrls[kIconSlots];
    std::wstring title;
    if (!GetIconUrls(fetch, session.Get(), url, iconUrls, title, error, limits)) return false;

    std::wstring iconPath;
    bool found = false;
    for (const std::wstring& iconUrl : iconUrls) {
        if (iconUrl.empty()) continue;
        if (TryIcon(fetch, session.Get(), iconUrl, basePath, iconPath, limits) == DownloadOutcome::Ok) {
            found = true;
            break;
        }
        if (fetch.GivenUp()) break;  // the fallback would fail the same way
    }
    if (!found) {
        const std::wstring fallback = CombineAddress(url, L"/favicon.ico");
        switch (fallback.empty() || fetch.GivenUp()
                    ? DownloadOutcome::Failed
                    : TryIcon(fetch, session.Get(), fallback, basePath, iconPath, limits)) {
            case DownloadOutcome::Ok: break;
            case DownloadOutcome::Unusable: error = kFetchNoIcon; return false;
            case DownloadOutcome::Failed: error = kFetchSystemFailure; return false;
        }
    }
    if (!WriteFetchResult(basePath, iconPath, text::CutToUtf16Units(CleanUpTitle(title), kMaxTitleUnits))) {
        ::DeleteFileW(iconPath.c_str());
        error = kFetchSystemFailure;
        return false;
    }
    error = kFetchOk;
    return true;
}

}  // namespace

const std::wstring& WebUserAgent() {
    static std::once_flag once;
    static std::wstring agent;
    std::call_once(once, [] {
        // Looked up at run time: the function is not in every system's import library.
        using ObtainUserAgentStringFn = HRESULT(WINAPI*)(DWORD, LPSTR, DWORD*);
        HMODULE urlmon = ::LoadLibraryW(L"urlmon.dll");
        if (urlmon == nullptr) return;
        auto obtain = SystemFunction<ObtainUserAgentStringFn>(urlmon, "ObtainUserAgentString");
        if (obtain == nullptr) return;
        std::vector<char> buffer(8192);
        DWORD size = static_cast<DWORD>(buffer.size());
        if (FAILED(obtain(0, buffer.data(), &size))) return;
        buffer.back() = '\0';
        const int units = ::MultiByteToWideChar(CP_ACP, 0, buffer.data(), -1, nullptr, 0);
        if (units <= 1) return;
        agent.resize(static_cast<size_t>(units));
        ::MultiByteToWideChar(CP_ACP, 0, buffer.data(), -1, agent.data(), units);
        agent.resize(static_cast<size_t>(units - 1));
    });
    return agent;
}

bool GetWebSiteIconUrls(const std::wstring& url, std::wstring iconUrls[kIconSlots], std::wstring& title, int& error,
                        const FetchLimits& limits) {
    struct Found {
        std::wstring iconUrls[kIconSlots];
        std::wstring title;
    };
    auto found = std::make_shared<Found>();
    const bool ok = RunFetch(
        limits, error,
        [url, limits, found](CFetchHandles& fetch, int& workError) {
            CInternetHandle session = OpenSession(fetch, limits);
            if (!session) return false;
            return GetIconUrls(fetch, session.Get(), url, found->iconUrls, found->title, workError, limits);
        },
        [] {});
    if (!ok) return false;
    for (int slot = 0; slot < kIconSlots; ++slot) iconUrls[slot] = found->iconUrls[slot];
    title = found->title;
    return true;
}

bool DownloadWebSiteIcon(const std::wstring& url, const std::wstring& basePath, int& error, const FetchLimits& limits) {
    return RunFetch(
        limits, error,
        [url, basePath, limits](CFetchHandles& fetch, int& workError) {
            return DownloadIcon(fetch, url, basePath, workError, limits);
        },
        [basePath] { DeleteFetchFiles(basePath); });
}

size_t RunningFetchWorkers() { return g_runningWorkers.load(); }

void DeleteFetchFiles(const std::wstring& basePath) {
    for (const wchar_t* extension : {L"", L".ico", L".bmp", L".gif", L".png", L".jpg"}) {
        const std::wstring path = basePath + extension;
        if (platform::PathExists(path)) platform::DeleteFileAt(path);
    }
    const std::wstring result = FetchResultPath(basePath);
    if (platform::PathExists(result)) platform::DeleteFileAt(result);
}

}  // namespace launch
