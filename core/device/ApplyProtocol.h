// Writing one profile into the keyboard's embedded controller: the interface search with its recovery
// through the BIOS switch and the listener restart, the sync, per macro key the begin, data and end reports,
// and the commit, each report checked for its acknowledgement. ApplyECThread is the editor's worker form;
// CApplyRunner (ApplyRunner.h) runs it on a thread of its own.
//
// A transfer can be asked to stop through a std::stop_token. The request is honoured between reports and in
// the recovery wait, never inside an exchange, and never once the commit report has gone out: the controller
// takes the staged image only on the commit, so a stopped transfer leaves it holding what it held before.
#pragma once

#include <cstdint>
#include <stop_token>
#include <vector>

#include "core/device/KeyboardDevice.h"
#include "core/profile/ProfileTypes.h"

// Whether the whole image reached the controller. Only Applied means it did; callers must not record or
// show any other outcome as applied.
enum class ApplyOutcome : int32_t {
    Applied,             // every report was sent and acknowledged
    NoKeyboard,          // no keyboard interface, even after the BIOS switch: nothing sent
    NotOpened,           // the interface could not be opened: nothing sent
    ReportTooShort,      // its feature report is shorter than 32 bytes: nothing sent
    NotAcknowledged,     // every report was sent, but at least one was never acknowledged
    TransferIncomplete,  // at least one report could not be sent (the device failed or went away)
    NoProfile,           // the worker's selected position is outside the profile list: nothing sent
    Stopped,             // asked to stop before the commit report: the controller keeps the image it had
};

// What one transfer hands back: its outcome and whether a key of the profile needs the listener (the
// device's g_bApplyNeedListen when it ended).
struct ApplyResult {
    ApplyOutcome outcome = ApplyOutcome::NoProfile;
    bool needListen = false;
};

// Clears and sets the device's g_bApplyNeedListen. The BIOS switch is read and set through the ACPI device
// opened by OpenAcpiDevice (BiosSwitch.h); the listener is stopped and started through the device's seams.
// stop is checked before every report and between the recovery waits (the default never stops).
[[nodiscard]] ApplyOutcome ApplyProfile2EC(CKeyboardDevice& device, PROFILE_RECORD profile, std::stop_token stop = {});

// What the editor hands its apply worker: the list it copies the profile from (read once) and the selected
// position (m_nViewListBegin + m_uiTabSelected).
struct ApplyWorkerShared {
    const std::vector<PROFILE_RECORD>& m_vtProfileList;
    int32_t m_nViewListBegin;
    uint32_t m_uiTabSelected;
};

// Applies the selected profile, logging the worker's lines around the transfer; an exception in it or in
// those lines is caught and logged, and the outcome known when it came is handed back.
[[nodiscard]] ApplyResult ApplyECThread(CKeyboardDevice& device, const ApplyWorkerShared& dialog,
                                        std::stop_token stop = {});
