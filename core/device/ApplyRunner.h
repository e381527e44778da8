// The editor's apply on a thread the runner owns. While an apply runs, the runner alone touches the keyboard
// device: the editor asks it for the device only when it is idle (IdleDevice), hears the end through a
// notice, and reads progress and outcome as values. A stop asked for (RequestStop, or the destructor) is
// honoured between two reports or recovery waits (ApplyProtocol.h): the controller then keeps the image it
// had, since it takes a new one only with the commit report. The destructor waits for the thread, so no
// apply outlives its runner.
//
// Chosen over a detached thread with shared state: a detached worker could still be writing the keyboard
// while the program tears down the device and its statics; a joined one cannot.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>

#include "core/device/ApplyProtocol.h"
#include "core/device/KeyboardDevice.h"
#include "core/profile/ProfileTypes.h"

class CApplyRunner {
public:
    // Called on the runner's thread once an apply has ended, after its result is readable. Its work must be
    // short and must not wait for the runner (a posted message, a signal).
    using EndedNotice = std::function<void()>;

    explicit CApplyRunner(CKeyboardDevice& device) : m_device(device) {}
    // Asks a running apply to stop and waits for its thread.
    ~CApplyRunner();
    CApplyRunner(const CApplyRunner&) = delete;
    CApplyRunner& operator=(const CApplyRunner&) = delete;

    // Starts applying a copy of the profile; the percentage restarts at 0. False, with nothing started, while
    // the runner is busy or when the thread cannot be made (logged "CreateThread failed" under place).
    bool Start(const PROFILE_RECORD& profile, EndedNotice ended, const wchar_t* place);
    // Asks the running apply to stop at its next report; nothing when none runs.
    void RequestStop();
    // Whether a stop was asked for the apply that runs or ran last.
    bool StopRequested() const;

    // From Start until Finish: the thread may still use the device.
    bool Busy() const { return m_thread.joinable(); }
    // Waits for the thread of an apply that has ended (it is only returning) and makes the runner idle.
    // False, with nothing done, while the apply still runs.
    bool Finish();
    // The result once the last apply has ended; empty while it runs and before the first.
    std::optional<ApplyResult> Result() const;
    // The device, only while no apply runs (null while busy).
    CKeyboardDevice* IdleDevice() { return Busy() ? nullptr : &m_device; }

    // The progress display's value: its owner counts it up while the apply runs; the runner sets 100 when
    // the apply has ended, after its result.
    std::atomic<int32_t>& Percentage() { return m_percentage; }

private:
    void Run(const std::vector<PROFILE_RECORD>& profile, const std::stop_token& stop, const EndedNotice& ended);

    CKeyboardDevice& m_device;
    std::atomic<int32_t> m_percentage{0};
    std::atomic<bool> m_ended{false};
    ApplyResult m_result;  // written by the thread before m_ended, read after it
    // One per apply, made before its thread starts, so that a stop asked for from any thread (the apply's
    // own included) never races with the thread's start.
    std::stop_source m_stop;
    std::thread m_thread;
};
