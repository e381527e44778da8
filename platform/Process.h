// Starting other programs and waiting for them. An interface, so that code which starts programs can be
// tested with a recording fake; SystemProcessStarter() is the real one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class WaitOutcome { Ended, TimedOut, Abandoned, Failed };

inline constexpr uint32_t kStillActiveExitCode = 259;  // STILL_ACTIVE

class IProcess {
public:
    virtual ~IProcess() = default;
    virtual uint32_t Id() const = 0;
    // Waits for the program to end: at most timeoutMs, or without limit when nothing is given. On Failed
    // the last error holds the reason.
    virtual WaitOutcome Wait(std::optional<uint32_t> timeoutMs) = 0;
    // The exit code, or kStillActiveExitCode while the program runs.
    virtual uint32_t ExitCode() = 0;
};

class IProcessStarter {
public:
    virtual ~IProcessStarter() = default;
    // Starts the program at path with the given complete command line (as CreateProcessW takes it: the
    // program name, if any, is its first element), without a console window, without inheriting handles,
    // with this process's environment and current folder. Null (last error set) on failure.
    virtual std::unique_ptr<IProcess> Start(const std::wstring& path, const std::wstring& commandLine) = 0;
};

IProcessStarter& SystemProcessStarter();

}  // namespace platform
