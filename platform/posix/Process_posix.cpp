// Starting programs with posix_spawn. The command line is split by the Windows rules, so a child sees the
// same arguments it would see on Windows; its first element stands for the program name and is replaced
// by the path, as CreateProcessW with an application name does.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Clock.h"
#include "platform/CommandLine.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "text/WideText.h"
#include "platform/posix/PosixPath.h"

extern char** environ;

namespace platform {

namespace {

class PosixProcess final : public IProcess {
public:
    explicit PosixProcess(pid_t pid) : m_pid(pid) {}
    ~PosixProcess() override {
        // Reap the child if it already ended; a still running one is left to run, as on Windows.
        if (!m_ended) waitpid(m_pid, nullptr, WNOHANG);
    }

    uint32_t Id() const override { return static_cast<uint32_t>(m_pid); }

    WaitOutcome Wait(std::optional<uint32_t> timeoutMs) override {
        uint32_t start = TickCount();
        uint32_t pause = 1;
        for (;;) {
            if (Poll()) return WaitOutcome::Ended;
            if (m_failed) return WaitOutcome::Failed;
            uint32_t elapsed = TickCount() - start;
            if (timeoutMs && elapsed >= *timeoutMs) return WaitOutcome::TimedOut;
            uint32_t sleep = pause;
            if (timeoutMs && *timeoutMs - elapsed < sleep) sleep = *timeoutMs - elapsed;
            SleepMilliseconds(sleep);
            if (pause < 20) pause *= 2;
        }
    }

    uint32_t ExitCode() override {
        Poll();
        return m_ended ? m_exitCode : kStillActiveExitCode;
    }

private:
    bool Poll() {
        if (m_ended) return true;
        int status = 0;
        pid_t result = waitpid(m_pid, &status, WNOHANG);
        if (result == m_pid) {
            m_ended = true;
            m_exitCode = WIFEXITED(status) ? static_cast<uint32_t>(WEXITSTATUS(status))
                                           : 0xC0000000u | static_cast<uint32_t>(WTERMSIG(status));
            return true;
        }
        if (result < 0 && errno != EINTR) {
            m_failed = true;
            posix::SetLastErrorFromErrno(errno);
        }
        return false;
    }

    pid_t m_pid;
    bool m_ended = false;
    bool m_failed = false;
    uint32_t m_exitCode = kStillActiveExitCode;
};

class PosixProcessStarter final : public IProcessStarter {
public:
    std::unique_ptr<IProcess> Start(const std::wstring& path, const std::wstring& commandLine) override {
        std::vector<std::wstring> arguments = SplitCommandLineByWindowsRules(commandLine);
        std::vector<std::string> native;
        native.push_back(posix::NativePath(path));
        for (size_t i = 1; i < arguments.size(); ++i) native.push_back(text::EncodeUtf8(arguments[i]));
        std::vector<char*> argv;
        for (std::string& argument : native) argv.push_back(argument.data());
        argv.push_back(nullptr);

        // The child must not keep this process's descriptors; all of ours are opened close-on-exec.
        pid_t pid = 0;
        int error = posix_spawn(&pid, native[0].c_str(), nullptr, nullptr, argv.data(), environ);
        if (error != 0) {
            posix::SetLastErrorFromErrno(error);
            return nullptr;
        }
        return std::make_unique<PosixProcess>(pid);
    }
};

}  // namespace

IProcessStarter& SystemProcessStarter() {
    static PosixProcessStarter starter;
    return starter;
}

}  // namespace platform
