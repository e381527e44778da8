// A recording fake of the process starter for code that starts programs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/Process.h"

namespace testing_support {

// What the started process was asked outlives it.
struct WaitRecord {
    // Set by Wait, so a test can tell whether the code under test waited at all; waitedMs keeps
    // the timeout exactly as passed, empty when none was given.
    bool waited = false;
    std::optional<uint32_t> waitedMs;
};

class FakeProcess final : public platform::IProcess {
public:
    // The record is held by reference and written on every Wait, so it must outlive this process;
    // FakeStarter passes its own member, which is valid only while the starter lives.
    FakeProcess(platform::WaitOutcome outcome, WaitRecord& record) : m_outcome(outcome), m_record(record) {}
    uint32_t Id() const override { return 0x1234; }
    platform::WaitOutcome Wait(std::optional<uint32_t> timeoutMs) override {
        m_record.waited = true;
        m_record.waitedMs = timeoutMs;
        return m_outcome;
    }
    // The exit code follows the preset outcome, 7 when the wait reports Ended and 259 otherwise,
    // so a test can tell from it which outcome the code saw.
    uint32_t ExitCode() override { return m_outcome == platform::WaitOutcome::Ended ? 7 : 259; }

private:
    platform::WaitOutcome m_outcome;
    WaitRecord& m_record;
};

class FakeStarter final : public platform::IProcessStarter {
public:
    std::unique_ptr<platform::IProcess> Start(const std::wstring& path, const std::wstring& commandLine) override {
        // Path and command line are recorded before the success check, so they can be inspected
        // even after a failed start.
        startedPath = path;
        startedCommandLine = commandLine;
        // A failing start sets the platform's last error to file-not-found before returning null,
        // so callers that read the error see it; started stays false.
        if (!succeed) {
            platform::SetLastErrorCode(platform::kErrorFileNotFound);
            return nullptr;
        }
        started = true;
        return std::make_unique<FakeProcess>(outcome, record);
    }
    bool succeed = true;
    bool started = false;
    platform::WaitOutcome outcome = platform::WaitOutcome::Ended;
    std::wstring startedPath, startedCommandLine;
    WaitRecord record;
};

}  // namespace testing_support
