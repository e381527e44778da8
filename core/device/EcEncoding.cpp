/*
 * Turns recorded key events into the controller's 4-byte entries: EncodeMacroEntry encodes one
 * record and reports whether its delay was cut, and Convert2ECBinary applies it to an assignment's
 * records in order, logging every entry's bytes and each cut.
 */
#include "core/device/EcEncoding.h"

#include "core/log/Log.h"
#include "text/WideText.h"

EC_MACRO_ENTRY EncodeMacroEntry(const KEY_RECORD& record, bool& clamped) {
    EC_MACRO_ENTRY entry;
    entry.byKeyCode = static_cast<uint8_t>(record.nUsbKeyId & 0xFF);
    entry.byFlags = record.bPress ? 0 : ENTRY_RELEASE;
    uint32_t delay = static_cast<uint32_t>(record.nDelay);
    // Seconds are chosen before the split, and integer division drops the rest: 90500 ms becomes
    // 90 s with ENTRY_SECONDS, sent as 00 5A, while 1000 ms stays milliseconds, sent as 03 EB (3 *
    // 255 + 235).
    if (delay >= EC_SECONDS_THRESHOLD_MS) {
        delay /= 1000;
        entry.byFlags |= ENTRY_SECONDS;
    }
    // The limit applies in the unit being sent: 70000000 ms is 70000 s, above 65279, so it goes
    // out as FF FE.
    clamped = delay > EC_MAX_DELAY;
    if (clamped) delay = EC_MAX_DELAY;
    entry.byDelayHigh = static_cast<uint8_t>(delay / EC_DELAY_BASE);
    entry.byDelayLow = static_cast<uint8_t>(delay % EC_DELAY_BASE);
    return entry;
}

std::vector<EC_MACRO_ENTRY> Convert2ECBinary(KEY_ASSIGNMENT assignment) {
    constexpr const wchar_t* kPlace = L"Convert2ECBinary";
    std::vector<EC_MACRO_ENTRY> entries;
    entries.reserve(assignment.vtKeyRecord.size());
    int n = 1;
    for (const KEY_RECORD& record : assignment.vtKeyRecord) {
        bool clamped = false;
        EC_MACRO_ENTRY entry = EncodeMacroEntry(record, clamped);
        if (clamped) {
            LogMessage(text::Format(L"%03d - delay of %u ms does not fit, sent as %u s", n,
                                    static_cast<uint32_t>(record.nDelay), EC_MAX_DELAY),
                       kPlace, true);
        }
        entries.push_back(entry);
        LogMessage(text::Format(L"%03d -  0x%02X 0x%02X 0x%02X 0x%02X", n, entry.byKeyCode, entry.byFlags,
                                entry.byDelayHigh, entry.byDelayLow),
                   kPlace, true);
        ++n;
    }
    return entries;
}
