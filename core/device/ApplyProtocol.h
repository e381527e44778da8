// Writing one profile into the keyboard's embedded controller: the interface search with its recovery
// through the BIOS switch and the listener restart, the sync, per macro key the begin, data and end reports,
// and the commit, each report checked for its acknowledgement. ApplyECThread is the editor's worker form.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/profile/ProfileTypes.h"
#include "platform/Clock.h"
#include "platform/Hid.h"
#include "platform/Process.h"
#include "platform/WindowMessages.h"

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

// Cleared when a transfer starts, set when a key of the profile is not a macro (the listener must run).
extern bool g_bApplyNeedListen;

// What a transfer talks to. The defaults are the selected keyboard (simulated or real), the system clock,
// the system's windows and processes.
struct ApplySeams {
    platform::IHidBus& hid;
    platform::IClock& clock;
    platform::IWindowMessages& windows;
    platform::IProcessStarter& processes;
};
ApplySeams SystemApplySeams();

// The BIOS switch is read and set through the device opened by OpenAcpiDevice (BiosSwitch.h).
[[nodiscard]] ApplyOutcome ApplyProfile2EC(PROFILE_RECORD profile, const ApplySeams& seams = SystemApplySeams());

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

void ApplyECThread(const ApplyWorkerShared& dialog, const ApplySeams& seams = SystemApplySeams());
