// The loopback web server of the website tests (tests/wine/website_server.py), started by a test suite
// and stopped at its end; it also stops by itself after a few minutes whatever happens.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <fstream>
#include <string>

#include "TestSupport.h"

// The server: Start gives its three ports (main, errorsite, silent) or fails the test.
class CLoopbackWebServer {
public:
    // Writes the port file under /tmp, reached from Windows through the Z: drive, named with this
    // process id and deleted first so stale ports cannot be read.
    bool Start() {
        m_portFile = L"Z:\\tmp\\tapforge-website-ports-" + std::to_wstring(::GetCurrentProcessId());
        ::DeleteFileW(m_portFile.c_str());
        std::wstring root = TF_SOURCE_ROOT;
        // substr(2) removes the drive letter and colon, for example turning "Z:/src/tf" into
        // "/src/tf".
        std::wstring script = root.substr(2) + L"/tests/wine/website_server.py";  // the Unix path
        std::wstring portFileUnix = L"/tmp/tapforge-website-ports-" + std::to_wstring(::GetCurrentProcessId());
        std::wstring commandLine = L"/usr/bin/python3 \"" + script + L"\" \"" + portFileUnix + L"\" 240";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION process = {};
        if (!::CreateProcessW(L"Z:\\usr\\bin\\python3", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              nullptr, &startup, &process)) {
            ADD_FAILURE() << "the web server did not start: " << ::GetLastError();
            return false;
        }
        m_process = process.hProcess;
        ::CloseHandle(process.hThread);
        // Polls every 50 ms for up to 15 s. The read succeeds only once all three integers are
        // present; the unsigned tick difference stays correct across a GetTickCount wraparound.
        for (DWORD start = ::GetTickCount(); ::GetTickCount() - start < 15000; ::Sleep(50)) {
            std::ifstream in(testing_support::NativePath(m_portFile));
            if (in >> m_main >> m_errorSite >> m_silent) {
                in.close();
                ::DeleteFileW(m_portFile.c_str());
                return true;
            }
        }
        ADD_FAILURE() << "the web server gave no ports";
        return false;
    }
    // Stops the server with a GET to /quit on the main port, only once Start has read ports, then
    // waits up to 10 s for the process to end.
    void Stop() {
        if (m_main != 0) {
            HINTERNET session = ::InternetOpenW(L"test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
            HINTERNET request =
                ::InternetOpenUrlW(session, Url(m_main, L"/quit").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
            if (request) ::InternetCloseHandle(request);
            if (session) ::InternetCloseHandle(session);
        }
        if (m_process) {
            ::WaitForSingleObject(m_process, 10000);
            ::CloseHandle(m_process);
        }
        ::DeleteFileW(m_portFile.c_str());
    }
    static std::wstring Url(int port, const std::wstring& path) {
        return L"http://127.0.0.1:" + std::to_wstring(port) + path;
    }
    // Stay at zero until Start reads the ports; Stop checks m_main != 0 to tell whether the server
    // ever answered.
    int m_main = 0, m_errorSite = 0, m_silent = 0;

private:
    std::wstring m_portFile;
    HANDLE m_process = nullptr;
};
