// A simulated keyboard in a scratch folder, driven by a test clock, with recording fakes of the windows
// and processes an apply touches, and the report log read back as lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/device/ApplyProtocol.h"
#include "core/profile/ProfileTypes.h"
#include "platform/Errors.h"
#include "sim/SimKeyboard.h"

namespace device_test {

// Time passes only by Sleep. onSleep, when set, is called after each sleep with the number of sleeps so far
// (an answer delay or a read time-out of the simulator, a wait of the protocol): a test steps in at a
// chosen point of a transfer on the thread that runs it.
class FakeClock final : public platform::IClock {
public:
    uint32_t Now() override { return now; }
    void Sleep(uint32_t milliseconds) override {
        now += milliseconds;
        ++sleeps;
        if (onSleep) onSleep(sleeps);
    }
    uint32_t now = 5000;
    uint32_t sleeps = 0;
    std::function<void(uint32_t)> onSleep;
};

struct PostedMessage {
    std::wstring windowClass;  // the class, or for a broadcast the registered message's name
    std::wstring title;
    uint32_t message = 0;
    uintptr_t window = 0;  // set for posts by handle
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Records every message; windows of a class are what the test puts into windowsOfClass.
class RecordingWindows final : public platform::IWindowMessages {
public:
    bool PostToWindow(const std::wstring& windowClass, const std::wstring& title, uint32_t message, uintptr_t wParam,
                      intptr_t lParam) override {
        posted.push_back({windowClass, title, message, 0, wParam, lParam});
        return true;
    }
    std::vector<uintptr_t> WindowsOfClass(const std::wstring& windowClass) override {
        return windowsOfClass[windowClass];
    }
    bool PostToHandle(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        posted.push_back({L"", L"", message, window, wParam, lParam});
        return true;
    }
    bool BroadcastRegistered(const std::wstring& messageName, uintptr_t wParam, intptr_t lParam) override {
        broadcasts.push_back({messageName, L"", 0, 0, wParam, lParam});
        return true;
    }
    std::vector<PostedMessage> posted;
    std::vector<PostedMessage> broadcasts;
    std::map<std::wstring, std::vector<uintptr_t>> windowsOfClass;
};

// Records the programs it is asked to start and starts none (as if the program file were missing).
class RecordingStarter final : public platform::IProcessStarter {
public:
    std::unique_ptr<platform::IProcess> Start(const std::wstring& path, const std::wstring&) override {
        started.push_back(path);
        platform::SetLastErrorCode(2);
        return nullptr;
    }
    std::vector<std::wstring> started;
};

// One record: usage, press or release, delay in milliseconds.
KEY_RECORD Record(int32_t usage, bool press, int32_t delay);
// A macro of n presses of key A (usage 0x04) without delay: every entry is 04 00 00 00.
KEY_ASSIGNMENT PressesOfA(size_t n);
KEY_ASSIGNMENT Launch(KeyType type);

// A report log line: tag, the given bytes, then zeros up to length ("SET 5A F1 00 00 ...").
std::string Line(const char* tag, const std::vector<uint8_t>& bytes, size_t length);

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts afresh (device state, simulator folder, captured log), writes keyboard.ini, makes the simulator
    // and a device on it, and opens its ACPI device as the program does at start. Tests of several cases call it per
    // case.
    void Configure(const std::string& keyboardIni);
    // A device on the given simulated bus and ACPI device and the fixture's clock, windows and starter.
    DeviceSeams SeamsOn(platform::IHidBus& hid, platform::IAcpi& acpiDevices) {
        return DeviceSeams{hid, acpiDevices, clock, windows, starter};
    }
    ApplyOutcome Apply(const PROFILE_RECORD& profile) { return ApplyProfile2EC(*keyboardDevice, profile); }

    std::vector<std::string> ReportLog() const;            // every line of reports.log
    std::vector<std::string> Sent(const char* tag) const;  // the lines with this tag
    bool Logged(const std::wstring& part) const { return log->Contains(part); }

    testing_support::ScratchFolder folder;
    std::unique_ptr<testing_support::LogCapture> log;
    FakeClock clock;
    RecordingWindows windows;
    RecordingStarter starter;
    std::unique_ptr<sim::CSimKeyboard> keyboard;
    std::unique_ptr<sim::CSimAcpi> acpi;
    std::unique_ptr<CKeyboardDevice> keyboardDevice;  // on keyboard and acpi
};

}  // namespace device_test
