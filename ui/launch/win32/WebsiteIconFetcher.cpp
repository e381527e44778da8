// The website icon fetcher. Every network wait is bounded: connection and receive time-outs on the
// session, a deadline for the whole fetch checked between reads, a cap on the page bytes read for its head
// and on the icon's size (refused from its Content-Length before anything is read when it says so).
#include "ui/launch/win32/WebsiteIconFetcher.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "text/WideText.h"
#include "platform/win32/SystemFunction.h"
#include "ui/launch/WebsiteList.h"

namespace launch {

namespace {

// An internet handle closed with InternetCloseHandle.
class CInternetHandle {
public:
    CInternetHandle() = default;
    explicit CInternetHandle(HINTERNET handle) : m_handle(handle) {}
    ~CInternetHandle() {
        if (m_handle) ::InternetCloseHandle(m_handle);
    }
    CInternetHandle(CInternetHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    CInternetHandle& operator=(CInternetHandle&& other) noexcept {
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    CInternetHandle(const CInternetHandle&) = delete;
    CInternetHandle& operator=(const CInternetHandle&) = delete;
    HINTERNET Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HINTERNET m_handle = nullptr;
};

// A file handle closed with CloseHandle.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : m_handle(handle) {}
    ~CFileHandle() { Close(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    HANDLE Get() const { return m_handle; }
    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    void Close() {
        if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// The moment a fetch must be over.
class CDeadline {
public:
    explicit CDeadline(DWORD milliseconds) : m_start(::GetTickCount()), m_length(milliseconds) {}
    bool Passed() const { return ::GetTickCount() - m_start >= m_length; }

private:
    DWORD m_start;
    DWORD m_length;
};

void SetTimeouts(HINTERNET handle, const FetchLimits& limits);

// One fetch's WinINet session with its time-outs and decoding of compressed answers.
CInternetHandle OpenSession(const FetchLimits& limits) {
    CInternetHandle session(::InternetOpenW(WebUserAgent().c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) return session;
    BOOL decode = TRUE;
    ::InternetSetOptionW(session.Get(), INTERNET_OPTION_HTTP_DECODING, &decode, sizeof(decode));
    SetTimeouts(session.Get(), limits);
    return session;
}

enum class OpenOutcome { Ok, NotOk, Failed };

void SetTimeouts(HINTERNET handle, const FetchLimits& limits) {
    DWORD connect = limits.connectTimeoutMs;
    DWORD receive = limits.receiveTimeoutMs;
    ::InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof(connect));
    ::InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &receive, sizeof(receive));
    ::InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof(receive));
}

// Opens an address: status 200 required (NotOk otherwise), the content type read when there is one.
// The request is made in steps (connection, request, send) rather than in one call, so that the time-outs
// can be set on the connection and the request themselves: a server that accepts and never answers must
// not hold the fetch for ever, and a time-out set only on the session does not reach every system's
// request.
OpenOutcome OpenAddress(HINTERNET session, const std::wstring& url, const FetchLimits& limits,
                        CInternetHandle& connection, CInternetHandle& request, std::wstring& contentType) {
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
        ::InternetConnectW(session, host.data(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return OpenOutcome::Failed;
    SetTimeouts(connection.Get(), limits);
    std::wstring object = std::wstring(path.data()) + extra.data();
    if (object.empty()) object = L"/";
    // No credentials go anywhere a page points the fetch: no cookies kept or sent, no sign-in, no dialogs.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES |
                  INTERNET_FLAG_NO_AUTH;
    if (secure) flags |= INTERNET_FLAG_SECURE;
    request = CInternetHandle(
        ::HttpOpenRequestW(connection.Get(), L"GET", object.c_str(), nullptr, nullptr, nullptr, flags, 0));
    if (!request) return OpenOutcome::Failed;
    SetTimeouts(request.Get(), limits);
    static const wchar_t kHeaders[] = L"Accept-Encoding: gzip, deflate\r\n";
    if (!::HttpSendRequestW(request.Get(), kHeaders, static_cast<DWORD>(-1), nullptr, 0)) return OpenOutcome::Failed;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!::HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return OpenOutcome::Failed;
    }
    if (status != 200) return OpenOutcome::NotOk;
    wchar_t type[512] = {};
    size = sizeof(type) - sizeof(wchar_t);
    if (::HttpQueryInfoW(request.Get(), HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr)) {
        contentType = type;
    } else {
        const DWORD code = ::GetLastError();
        if (code != ERROR_HTTP_HEADER_NOT_FOUND) return OpenOutcome::Failed;
        contentType.clear();
    }
    return OpenOutcome::Ok;
}

bool IsHtmlType(const std::wstring& contentType) {
    return contentType.size() >= 9 && text::EqualsIgnoreCase(std::wstring_view(contentType).substr(0, 9), L"text/html");
}

// Bytes of an open request, read as they arrive, up to a cap and a deadline (both end the data).
class CInternetByteSource : public IByteSource {
public:
    CInternetByteSource(HINTERNET request, size_t cap, const CDeadline& deadline)
        : m_request(request), m_cap(cap), m_deadline(deadline) {}
    Result Next(uint8_t& byte) override {
        if (m_position == m_buffer.size()) {
            if (m_total >= m_cap || m_deadline.Passed()) return Result::End;
            DWORD available = 0;
            if (!::InternetQueryDataAvailable(m_request, &available, 0, 0)) return Result::Error;
            if (available == 0) return Result::End;
            DWORD want = static_cast<DWORD>(std::min<size_t>({size_t{available}, size_t{4096}, m_cap - m_total}));
            m_buffer.resize(want);
            DWORD read = 0;
            if (!::InternetReadFile(m_request, m_buffer.data(), want, &read)) return Result::Error;
            if (read == 0) return Result::End;
            m_buffer.resize(read);
            m_position = 0;
            m_total += read;
        }
        byte = m_buffer[m_position++];
        return Result::Byte;
    }

private:
    HINTERNET m_request;
    size_t m_cap;
    const CDeadline& m_deadline;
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

// The address of a link combined with the page's; empty when it cannot be combined or is not http(s).
std::wstring CombineAddress(const std::wstring& page, const std::wstring& link) {
    if (link.empty()) return std::wstring();
    std::vector<wchar_t> out(INTERNET_MAX_URL_LENGTH + 1);
    DWORD length = static_cast<DWORD>(out.size());
    if (!::InternetCombineUrlW(page.c_str(), link.c_str(), out.data(), &length, 0)) return std::wstring();
    std::wstring combined(out.data());
    return IsWebAddress(combined) ? combined : std::wstring();
}

bool GetIconUrls(HINTERNET session, const std::wstring& url, std::wstring iconUrls[kIconSlots], std::wstring& title,
                 int& error, const FetchLimits& limits, const CDeadline& deadline) {
    CInternetHandle connection, request;
    std::wstring contentType;
    switch (OpenAddress(session, url, limits, connection, request, contentType)) {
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
    CInternetByteSource source(request.Get(), limits.maxHeadBytes, deadline);
    CHeadTokenizer tokenizer(source);
    if (!ScanPageHead(tokenizer, head)) {
        error = kFetchSystemFailure;
        return false;
    }
    // Links are relative to where the page came from after any redirect.
    std::wstring pageUrl = url;
    std::vector<wchar_t> finalUrl(INTERNET_MAX_URL_LENGTH + 1);
    DWORD finalSize = static_cast<DWORD>(finalUrl.size() * sizeof(wchar_t));
    if (::InternetQueryOptionW(request.Get(), INTERNET_OPTION_URL, finalUrl.data(), &finalSize) && finalUrl[0] != 0) {
        pageUrl = finalUrl.data();
    }
    for (int slot = 0; slot < kIconSlots; ++slot) iconUrls[slot] = CombineAddress(pageUrl, head.iconHref[slot]);
    title = head.codePage != 0 ? ConvertTitle(head.titleBytes, head.codePage) : url;
    error = kFetchOk;
    return true;
}

enum class DownloadOutcome { Ok, Unusable, Failed };

// Downloads an address into the file at path (created or truncated): Ok with a length above 0, Unusable
// when the server has no such file, it is empty, an HTML page or too big, Failed when a call failed.
DownloadOutcome DownloadToFile(HINTERNET session, const std::wstring& url, const std::wstring& path,
                               const FetchLimits& limits, const CDeadline& deadline) {
    CInternetHandle connection, request;
    std::wstring mime;
    switch (OpenAddress(session, url, limits, connection, request, mime)) {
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
    CFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return DownloadOutcome::Failed;
    std::vector<uint8_t> block(8192);
    size_t length = 0;
    for (;;) {
        if (deadline.Passed()) return DownloadOutcome::Failed;
        DWORD read = 0;
        if (!::InternetReadFile(request.Get(), block.data(), static_cast<DWORD>(block.size()), &read)) {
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
    CFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.Valid()) return std::wstring();
    uint8_t first[8] = {};
    DWORD read = 0;
    if (!::ReadFile(file.Get(), first, sizeof(first), &read, nullptr)) return std::wstring();
    return ImageExtension(first, read);
}

// Downloads one candidate into basePath and names it by its content: the icon path, or nothing.
DownloadOutcome TryIcon(HINTERNET session, const std::wstring& url, const std::wstring& basePath,
                        std::wstring& iconPath, const FetchLimits& limits, const CDeadline& deadline) {
    const DownloadOutcome outcome = DownloadToFile(session, url, basePath, limits, deadline);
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
    CInternetHandle session = OpenSession(limits);
    if (!session) {
        error = kFetchSystemFailure;
        return false;
    }
    return GetIconUrls(session.Get(), url, iconUrls, title, error, limits, CDeadline(limits.totalTimeMs));
}

bool DownloadWebSiteIcon(const std::wstring& url, const std::wstring& basePath, int& error, const FetchLimits& limits) {
    const CDeadline deadline(limits.totalTimeMs);
    CInternetHandle session = OpenSession(limits);
    if (!session) {
        error = kFetchSystemFailure;
        return false;
    }
    std::wstring iconUrls[kIconSlots];
    std::wstring title;
    if (!GetIconUrls(session.Get(), url, iconUrls, title, error, limits, deadline)) return false;

    std::wstring iconPath;
    bool found = false;
    for (const std::wstring& iconUrl : iconUrls) {
        if (iconUrl.empty()) continue;
        if (TryIcon(session.Get(), iconUrl, basePath, iconPath, limits, deadline) == DownloadOutcome::Ok) {
            found = true;
            break;
        }
    }
    if (!found) {
        const std::wstring fallback = CombineAddress(url, L"/favicon.ico");
        switch (fallback.empty() ? DownloadOutcome::Failed
                                 : TryIcon(session.Get(), fallback, basePath, iconPath, limits, deadline)) {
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

}  // namespace launch
