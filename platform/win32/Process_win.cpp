/*
 * Starts child processes without a console window and returns each one as an IProcess that can be
 * waited on and asked for its exit code. SystemProcessStarter returns one shared starter. A
 * started process owns its process handle, while its thread handle is closed before Start returns.
 */
#include <windows.h>

#include <vector>

#include "platform/Process.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

namespace {

class WinProcess final : public IProcess {
public:
    WinProcess(HANDLE process, DWORD id) : m_process(process), m_id(id) {}

    uint32_t Id() const override { return m_id; }

    WaitOutcome Wait(std::optional<uint32_t> timeoutMs) override {
        // A requested timeout equal to INFINITE is lowered by one so that a finite request never
        // waits forever, and no timeout waits without limit.
        DWORD timeout = timeoutMs ? (*timeoutMs == INFINITE ? INFINITE - 1 : *timeoutMs) : INFINITE;
        switch (::WaitForSingleObject(m_process.Get(), timeout)) {
            case WAIT_OBJECT_0: return WaitOutcome::Ended;
            case WAIT_TIMEOUT: return WaitOutcome::TimedOut;
            case WAIT_ABANDONED: return WaitOutcome::Abandoned;
            default: return WaitOutcome::Failed;
        }
    }

    uint32_t ExitCode() override {
        // If GetExitCodeProcess fails, kStillActiveExitCode is returned unchanged.
        DWORD code = kStillActiveExitCode;
        ::GetExitCodeProcess(m_process.Get(), &code);
        return code;
    }

private:
    CKernelHandle m_process;
    DWORD m_id;
};

class WinProcessStarter final : public IProcessStarter {
public:
    std::unique_ptr<IProcess> Start(const std::wstring& path, const std::wstring& commandLine) override {
        std::vector<wchar_t> line(commandLine.begin(), commandLine.end());  // CreateProcessW may write into it
        line.push_back(L'\0');
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                              &startup, &info)) {
            return nullptr;
        }
        // Owning the thread handle closes it when Start returns, so only the process handle is
        // kept.
        CKernelHandle thread(info.hThread);
        return std::make_unique<WinProcess>(info.hProcess, info.dwProcessId);
    }
};

}  // namespace

IProcessStarter& SystemProcessStarter() {
    static WinProcessStarter starter;
    return starter;
}

}  // namespace platform
