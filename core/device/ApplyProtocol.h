// Writing one profile into the keyboard's embedded controller: the interface search with its recovery
// through the BIOS switch and the listener restart, the sync, per macro key the begin, data and end reports,
// and the commit, each report checked for its acknowledgement. ApplyECThread is the editor's worker form.
#pragma once

#include <atomic>
#include <cstdint>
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
};

// Clears and sets the device's g_bApplyNeedListen. The BIOS switch is read and set through the ACPI device
// opened by OpenAcpiDevice (BiosSwitch.h); the listener is stopped and started through the device's seams.
[[nodiscard]] ApplyOutcome ApplyProfile2EC(CKeyboardDevice& device, PROFILE_RECORD profile);

// What the editor shares with its apply worker: the list it copies the profile from (read once), the
// selected position (m_nViewListBegin + m_uiTabSelected), and the progress and outcome it watches. The
// worker writes the outcome first and m_iPercentage = 100 last.
struct ApplyWorkerShared {
    const std::vector<PROFILE_RECORD>& m_vtProfileList;
    int32_t m_nViewListBegin;
    uint32_t m_uiTabSelected;
    std::atomic<int32_t>& m_iPercentage;
    std::atomic<ApplyOutcome>& m_applyOutcome;
};

void ApplyECThread(CKeyboardDevice& device, const ApplyWorkerShared& dialog);
