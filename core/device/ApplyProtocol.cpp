#include "core/device/ApplyProtocol.h"

#include <algorithm>
#include <memory>

#include "core/device/BiosSwitch.h"
#include "core/device/EcEncoding.h"
#include "core/device/EcProtocol.h"
#include "core/device/HidTransport.h"
#include "core/device/Listener.h"
#include "core/log/CallGuarded.h"
#include "core/log/Log.h"
#include "text/WideText.h"
#include "platform/Errors.h"
#include "platform/ProcessInfo.h"

namespace {

constexpr const wchar_t* kPlace = L"ApplyProfile2EC";
constexpr uint32_t kAfterSwitchWaitMs = 500;
constexpr uint32_t kInterfaceWaitMs = 200;
constexpr uint32_t kMaxInterfaceWaits = 1000;  // stop once the count exceeds this: at most 1001 waits

// The log texts of one exchange: the send, the first check, and the one more check after a failed one.
struct ExchangeTexts {
    const wchar_t* sent;
    const wchar_t* notSent;
    const wchar_t* acknowledged;
    const wchar_t* notAcknowledged;
    const wchar_t* acknowledgedAgain;
    const wchar_t* notAcknowledgedAgain;
};

constexpr ExchangeTexts kSyncTexts = {L"SetFeature (0x5A 0x41) succeed.",
                                      L"SetFeature (0x5A 0x41) failed !!!",
                                      L"FetchECSync (0x5A 0x41) succeed.",
                                      L"FetchECSync (0x5A 0x41) failed !!!",
                                      L"FetchECSync check again (0x5A 0x41) succeed.",
                                      L"FetchECSync check again (0x5A 0x41) failed !!!"};
constexpr ExchangeTexts kBeginTexts = {L"SetFeature (0x5A 0xF1) succeed.",
                                       L"SetFeature (0x5A 0xF1) failed !!!",
                                       L"FetchECSync (0x5A 0xF1) succeed.",
                                       L"FetchECSync (0x5A 0xF1) failed !!!",
                                       L"FetchECSync check again (0x5A 0xF1) succeed.",
                                       L"FetchECSync check again (0x5A 0xF1) failed !!!"};
constexpr ExchangeTexts kMarkerTexts = {
    L"SetFeature (0x5A 0xF2 - 0xA7) succeed.", L"SetFeature (0x5A 0xF2 - 0xA7) failed !!!",
    L"FetchECSync (0x5A 0xF2) succeed.",       L"FetchECSync (0x5A 0xF2) failed !!!",
    L"FetchECSync (0x5A 0xF2) succeed.",       L"FetchECSync (0x5A 0xF2) failed !!!"};
constexpr ExchangeTexts kDataTexts = {L"SetFeature (0x5A 0xF2) succeed.",  L"SetFeature (0x5A 0xF2) failed !!!",
                                      L"FetchECSync (0x5A 0xF2) succeed.", L"FetchECSync (0x5A 0xF2) failed !!!",
                                      L"FetchECSync (0x5A 0xF2) succeed.", L"FetchECSync (0x5A 0xF2) failed !!!"};
constexpr ExchangeTexts kEndTexts = {L"SetFeature (0x5A 0xF3) succeed.",  L"SetFeature (0x5A 0xF3) failed !!!",
                                     L"FetchECSync (0x5A 0xF3) succeed.", L"FetchECSync (0x5A 0xF3) failed !!!",
                                     L"check again (0x5A 0xF3) succeed.", L"check again (0x5A 0xF3) failed !!!"};
constexpr ExchangeTexts kCommitTexts = {L"SetFeature (0x5A 0xFF) succeed.",
                                        L"SetFeature (0x5A 0xFF) failed !!!",
                                        L"FetchECSync (0x5A 0xFF) succeed.",
                                        L"FetchECSync (0x5A 0xFF) failed !!!",
                                        L"FetchECSync check again (0x5A 0xFF) succeed.",
                                        L"FetchECSync check again (0x5A 0xFF) failed !!!"};

void SearchInterface(CKeyboardDevice& device) {
    ClearHidDeviceState(device);
    GetHidDeviceHandle(device);
}

bool InterfaceMissing(const CKeyboardDevice& device) {
    return device.g_dwFeatureReportByteLength == 0 && device.g_dwInputReportByteLength == 0;
}

// The interface is missing: if the BIOS offers the macro-key switch, turn it on, wait for the interface
// (at most 1001 waits of 200 ms, fewer when a stop is asked for) and restart the listener.
void RecoverThroughBiosSwitch(CKeyboardDevice& device, const std::stop_token& stop) {
    const DeviceSeams& seams = device.seams;
    LogMessage(L"Not found, Check BIOS !!", kPlace, false);
    GetBIOSTapforgeStatus(device);
    if (!device.g_bBiosKeySwitch) return;

    LogMessage(L"Not found, Check BIOS, BIOS support, reset !!", kPlace, false);
    SetBIOSTapforgeStatus(device);
    seams.clock.Sleep(kAfterSwitchWaitMs);
    SearchInterface(device);
    uint32_t waits = 0;
    while (InterfaceMissing(device) && !stop.stop_requested()) {
        seams.clock.Sleep(kInterfaceWaitMs);
        if (++waits > kMaxInterfaceWaits) break;
        SearchInterface(device);
    }
    platform::SetLastErrorCode(waits);  // so that a count of 0 is printed as 0, not as an earlier error
    LogMessage(L"dwCount is !!", kPlace, false, waits);

    // The switch is on either way: the listener is restarted to find the interface when it comes.
    StopListener(seams.windows);
    StartListener(L"path @ OnTimer - Apply 100", seams.processes);
}

// One open transfer: builds reports of the interface's length, sends them and checks the answers,
// remembering whether any send or acknowledgement failed. Once a stop is asked for it sends nothing more.
class CEcTransfer {
public:
    CEcTransfer(const CKeyboardDevice& keyboard, platform::IHidDevice& device, size_t length, std::stop_token stop)
        : m_keyboard(keyboard), m_device(device), m_length(length), m_stop(std::move(stop)) {}

    std::vector<uint8_t>& Report() { return m_report; }

    void Start(uint8_t command, uint8_t byte2, uint8_t key) {
        m_report = BuildKeyReport(m_keyboard.g_byReportID, m_length, command, byte2, key);
    }

    void Flush() { m_device.FlushQueue(); }

    // True from the first report a stop kept back.
    bool Stopped() const { return m_stopped; }

    void Send(const ExchangeTexts& texts) {
        if (m_stopped || m_stop.stop_requested()) {
            m_stopped = true;
            return;
        }
        if (m_device.SetFeature(m_report.data(), m_length)) {
            LogMessage(texts.sent, kPlace, true);
        } else {
            LogMessage(texts.notSent, kPlace, false);
            m_sendFailed = true;
        }
    }

    void Check(uint8_t command, const ExchangeTexts& texts) {
        if (m_stopped) return;  // nothing was sent
        if (FetchECSync(m_keyboard, m_device, command)) {
            LogMessage(texts.acknowledged, kPlace, true);
            return;
        }
        LogMessage(texts.notAcknowledged, kPlace, false);
        if (FetchECSync(m_keyboard, m_device, command)) {
            LogMessage(texts.acknowledgedAgain, kPlace, true);
            return;
        }
        LogMessage(texts.notAcknowledgedAgain, kPlace, false);
        m_notAcknowledged = true;
    }

    // Flush, send, check: the exchange every key report makes.
    void Exchange(uint8_t command, const ExchangeTexts& texts) {
        if (m_stopped) return;
        Flush();
        Send(texts);
        Check(command, texts);
    }

    ApplyOutcome Outcome() const {
        if (m_stopped) return ApplyOutcome::Stopped;
        if (m_sendFailed) return ApplyOutcome::TransferIncomplete;
        if (m_notAcknowledged) return ApplyOutcome::NotAcknowledged;
        return ApplyOutcome::Applied;
    }

private:
    const CKeyboardDevice& m_keyboard;
    platform::IHidDevice& m_device;
    size_t m_length;
    std::stop_token m_stop;
    std::vector<uint8_t> m_report;
    bool m_stopped = false;
    bool m_sendFailed = false;
    bool m_notAcknowledged = false;
};

void LogDataDump(const std::vector<uint8_t>& report, size_t usedBytes) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring line = L"flashdata -";
    line.reserve(line.size() + usedBytes * 5);
    for (size_t i = 0; i < usedBytes; ++i) {
        line += L" 0x";
        line += kDigits[report[i] >> 4];
        line += kDigits[report[i] & 0x0F];
    }
    LogMessage(line, L"0xF2 debug dump @ ApplyProfile2EC", true);
}

// The data reports of a macro key: its entries, at most seven per report whatever the report length.
void SendMacro(CEcTransfer& transfer, KEY_ASSIGNMENT assignment, uint8_t key, uint32_t& total) {
    std::vector<EC_MACRO_ENTRY> entries = Convert2ECBinary(std::move(assignment));
    if (entries.empty()) {
        LogMessage(L"Set tapforge but no record!", kPlace, true);
        transfer.Start(EC_CMD_KEY_DATA, 0, key);
        transfer.Exchange(EC_CMD_KEY_DATA, kDataTexts);
        return;
    }
    // The entry number travels in one byte: a longer list than the controller holds would overwrite its start.
    if (entries.size() > MAX_KEY_COUNT) {
        LogMessage(text::Format(L"%u records, only the first %u are sent", static_cast<unsigned>(entries.size()),
                                static_cast<unsigned>(MAX_KEY_COUNT)),
                   kPlace, false, static_cast<uint32_t>(entries.size()));
        entries.resize(MAX_KEY_COUNT);
    }
    transfer.Start(EC_CMD_KEY_DATA, 0, key);
    size_t placed = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
        const EC_MACRO_ENTRY& entry = entries[j];
        uint8_t* slot = transfer.Report().data() + EC_REPORT_HEADER_LENGTH + 4 * placed;
        slot[0] = entry.byKeyCode;
        slot[1] = entry.byFlags;
        slot[2] = entry.byDelayHigh;
        slot[3] = entry.byDelayLow;
        total += entry.byKeyCode + entry.byFlags + entry.byDelayHigh + entry.byDelayLow;
        ++placed;
        bool last = j + 1 == entries.size();
        if (placed < EC_ENTRIES_PER_REPORT && !last) continue;
        LogDataDump(transfer.Report(), EC_REPORT_HEADER_LENGTH + 4 * placed);
        transfer.Exchange(EC_CMD_KEY_DATA, kDataTexts);
        if (transfer.Stopped()) return;
        if (!last) {
            transfer.Start(EC_CMD_KEY_DATA, static_cast<uint8_t>(j + 1), key);
            placed = 0;
        }
    }
}

// The launch marker in place of a key's entries: the listener handles the key.
void SendLaunchMarker(CEcTransfer& transfer, uint8_t key, uint32_t& total) {
    transfer.Start(EC_CMD_KEY_DATA, 0, key);
    uint8_t* slot = transfer.Report().data() + EC_REPORT_HEADER_LENGTH;
    slot[0] = EC_LAUNCH_MARKER.byKeyCode;
    slot[1] = EC_LAUNCH_MARKER.byFlags;
    slot[2] = EC_LAUNCH_MARKER.byDelayHigh;
    slot[3] = EC_LAUNCH_MARKER.byDelayLow;
    total += EC_LAUNCH_MARKER_TOTAL;
    transfer.Exchange(EC_CMD_KEY_DATA, kMarkerTexts);
}

// Begin, data and end of every macro key the controller has; ends early when a stop kept a report back.
uint32_t SendKeys(CEcTransfer& transfer, CKeyboardDevice& keyboard, PROFILE_RECORD& profile) {
    keyboard.g_bApplyNeedListen = false;
    uint32_t total = 0;
    const int keyCount = std::clamp<int32_t>(keyboard.g_nKeyCount, 0, static_cast<int32_t>(MACRO_KEY_COUNT));
    for (int i = 0; i < keyCount && !transfer.Stopped(); ++i) {
        const uint8_t key = static_cast<uint8_t>(i);
        KEY_ASSIGNMENT& assignment = profile.stKey[i];
        transfer.Start(EC_CMD_KEY_BEGIN, 0, key);
        transfer.Exchange(EC_CMD_KEY_BEGIN, kBeginTexts);

        if (assignment.nKeyType != KEYTYPE_MACRO) {
            // Applications, websites and unknown types are the listener's: the controller gets the marker.
            keyboard.g_bApplyNeedListen = true;
            SendLaunchMarker(transfer, key, total);
        } else {
            SendMacro(transfer, std::move(assignment), key, total);
        }

        transfer.Start(EC_CMD_KEY_END, 0, key);
        transfer.Exchange(EC_CMD_KEY_END, kEndTexts);
    }
    return total;
}

// The commit, unless a stop kept a report back: the controller then keeps the image it had.
void SendCommit(CEcTransfer& transfer, uint32_t total) {
    transfer.Start(EC_CMD_COMMIT, 0, 0);
    if (!transfer.Stopped()) transfer.Flush();
    transfer.Send(kCommitTexts);
    if (transfer.Stopped()) {
        LogMessage(L"stopped before the commit, the keyboard keeps its image", kPlace, false);
        return;
    }
    LogMessage(text::Format(L"F2 total value is %d (0x%08X)", static_cast<int>(total), total), kPlace, true);
    transfer.Check(EC_CMD_COMMIT, kCommitTexts);
}

}  // namespace

ApplyOutcome ApplyProfile2EC(CKeyboardDevice& keyboard, PROFILE_RECORD profile, std::stop_token stop) {
    SearchInterface(keyboard);
    if (keyboard.g_dwFeatureReportByteLength == 0) {
        if (keyboard.g_dwInputReportByteLength != 0) {
            LogMessage(L"Not found device !!", kPlace, false);
            return ApplyOutcome::NoKeyboard;
        }
        RecoverThroughBiosSwitch(keyboard, stop);
    }
    if (stop.stop_requested()) {
        LogMessage(L"stopped before the transfer, nothing sent", kPlace, false);
        return ApplyOutcome::Stopped;
    }
    if (keyboard.g_dwFeatureReportByteLength == 0 || keyboard.g_dwInputReportByteLength == 0) {
        LogMessage(L"Not found device !!", kPlace, false);
        return ApplyOutcome::NoKeyboard;
    }

    std::unique_ptr<platform::IHidDevice> device = keyboard.seams.hid.Open(keyboard.g_tszHidPath, true);
    if (!device) {
        LogMessage(L"CreateFile return INVALID_HANDLE_VALUE !!", kPlace, false);
        return ApplyOutcome::NotOpened;
    }
    const size_t length = keyboard.g_dwFeatureReportByteLength;
    LogMessage(text::Format(L"ReportLength : %d", static_cast<int>(length)),
               L"FeatureReportByteLength @ ApplyProfile2EC", true);
    if (length < EC_MIN_FEATURE_LENGTH) {
        LogMessage(L"g_dwFeatureReportByteLength too small !!", kPlace, false);
        return ApplyOutcome::ReportTooShort;
    }

    CEcTransfer transfer(keyboard, *device, length, std::move(stop));
    transfer.Report() = BuildSyncReport(keyboard.g_byReportID, length);
    transfer.Flush();
    LogMessage(L"after HidD_FlushQueue, prepare call SetFeature (0x5A 0x41)", kPlace, true);
    transfer.Send(kSyncTexts);
    transfer.Check(EC_CMD_SYNC, kSyncTexts);

    const uint32_t total = SendKeys(transfer, keyboard, profile);
    SendCommit(transfer, total);

    ApplyOutcome outcome = transfer.Outcome();
    device.reset();
    LogMessage(L"Prepare to exit !!!", kPlace, false);
    return outcome;
}

ApplyResult ApplyECThread(CKeyboardDevice& device, const ApplyWorkerShared& dialog, std::stop_token stop) {
    constexpr const wchar_t* kThreadPlace = L"ApplyECThread";
    ApplyOutcome outcome = ApplyOutcome::NoProfile;
    // An exception, in the transfer or in the lines logged around it, must not end the thread before the
    // editor hears the outcome: the outcome known when it came is handed back.
    CallGuardedVoid(kThreadPlace, [&] {
        LogMessage(L"I am called !! ThreadID", kThreadPlace, false, platform::CurrentThreadId());
        const uint32_t start = device.seams.clock.Now();

        const int64_t position = static_cast<int64_t>(dialog.m_nViewListBegin) + dialog.m_uiTabSelected;
        if (position >= 0 && position < static_cast<int64_t>(dialog.m_vtProfileList.size())) {
            LogMessage(L"++++ ApplyProfile2EC 1", kThreadPlace, true);
            outcome = CallGuarded(kThreadPlace, ApplyOutcome::TransferIncomplete, [&] {
                return ApplyProfile2EC(device, dialog.m_vtProfileList[static_cast<size_t>(position)], stop);
            });
            LogMessage(L"++++ ApplyProfile2EC 2", kThreadPlace, true);
        } else {
            LogMessage(L"last selected < vector size", kThreadPlace, true);
        }

        const uint32_t elapsed = device.seams.clock.Now() - start;
        platform::SetLastErrorCode(elapsed);
        LogMessage(text::Format(L"!!! Profile apply take %d ms", static_cast<int>(elapsed)), kThreadPlace, false,
                   elapsed);
    });
    return ApplyResult{outcome, device.g_bApplyNeedListen};
}
