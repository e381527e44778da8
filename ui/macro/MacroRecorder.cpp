/*
 * Turns hook messages and mouse button events into key records with their delays, timed on the
 * clock the caller supplies. Start resets the timing and the duplicate filter. Each event that
 * becomes a record reads the tick count for dwTime and the performance counter through NextDelay
 * for its delay. A keyboard message equal to the previous one, or a repeat press, yields no record
 * and reads no clock.
 */
#include "ui/macro/MacroRecorder.h"

#include <utility>

#include "core/profile/KeyRecord.h"
#include "ui/toolkit/EditBoxRules.h"

namespace macro {

int32_t DelayBetween(int64_t lastCounter, int64_t counter, int64_t frequency) {
    if (frequency <= 0 || counter <= lastCounter) return 0;
    const int64_t ticks = counter - lastCounter;
    // Split so that ticks x 1000 cannot overflow however long the pause.
    const int64_t seconds = ticks / frequency;
    if (seconds >= kMaxRecordedDelayMs / 1000) return kMaxRecordedDelayMs;
    // The remainder is below frequency, so its product with 1000 stays small: frequency 10,000,000
    // and 25,000,000 ticks give 2 s plus 5,000,000 x 1000 / 10,000,000 = 500, so 2500 ms.
    const int64_t ms = seconds * 1000 + (ticks % frequency) * 1000 / frequency;
    return ms >= kMaxRecordedDelayMs ? kMaxRecordedDelayMs : static_cast<int32_t>(ms);
}

int32_t HookKeyParam(uint32_t scanCode, uint32_t flags) {
    // Flags land in bits 24 to 31 and the scan code in 16 to 23, where a keyboard message carries
    // them; the flag LLKHF_UP (0x80) lands on kKeyUpBit.
    return static_cast<int32_t>((((flags & 0xFFu) << 8) | (scanCode & 0xFFu)) << 16);
}

void CMacroRecorder::Start(bool fixedDelayOn, int fixedDelay) {
    m_bFixDelay = fixedDelayOn;
    m_nFixDelay = ClampFixedDelay(fixedDelay);
    m_bFirstRec = true;
    m_lastKeyMessage.reset();
    m_dwLastTick = m_pClock->TickCount();
    m_llFrequency = m_pClock->Frequency();
    m_llLastCounter = m_pClock->Counter();
}

int32_t CMacroRecorder::NextDelay() {
    const int64_t counter = m_pClock->Counter();
    int32_t delay = DelayBetween(m_llLastCounter, counter, m_llFrequency);
    // The counter advances even when the first-event or fixed delay replaces the measured one, so
    // the next delay runs from this event.
    m_llLastCounter = counter;
    if (m_bFirstRec) {
        m_bFirstRec = false;
        delay = kFirstEventDelayMs;
    }
    if (m_bFixDelay) delay = m_nFixDelay;
    return delay;
}

KeyStroke CMacroRecorder::OnKeyStroke(uint32_t virtualKey, int32_t lParam) {
    KeyStroke stroke;
    const std::pair<uint32_t, int32_t> message{virtualKey, lParam};
    // The duplicate test runs before any clock is read, so a skipped message moves neither the
    // interval nor the delay base.
    if (m_lastKeyMessage == message) return stroke;  // Duplicate
    m_lastKeyMessage = message;

    const uint32_t bits = static_cast<uint32_t>(lParam);
    const bool press = (bits & kKeyUpBit) == 0;
    if (press && (bits & kRepeatBit) != 0) {
        stroke.kind = KeyStroke::Kind::Repeat;
        return stroke;
    }
    KEY_RECORD& record = stroke.record;
    record.nVirtualKey = static_cast<int32_t>(virtualKey);
    record.bPress = press;
    record.lParam = lParam;
    const std::optional<int32_t> usage = UsageFromVirtualKey(record.nVirtualKey);
    record.dwTime = m_pClock->TickCount();
    stroke.intervalMs = record.dwTime - m_dwLastTick;
    m_dwLastTick = record.dwTime;
    record.nDelay = NextDelay();
    // A key without a usage has already moved the tick and the counter, so the next record's delay
    // starts from it.
    if (!usage) {
        stroke.kind = KeyStroke::Kind::NoUsage;
        return stroke;
    }
    record.nUsbKeyId = *usage;
    BuildKeyTexts(record);
    stroke.kind = KeyStroke::Kind::Record;
    return stroke;
}

KEY_RECORD CMacroRecorder::OnMouseButton(bool right, bool down) {
    // The mouse path leaves m_lastKeyMessage as it is, so the duplicate test compares keyboard
    // messages only.
    KEY_RECORD record;
    m_dwLastTick = m_pClock->TickCount();
    record.dwTime = m_dwLastTick;
    record.nDelay = NextDelay();
    record.nUsbKeyId = right ? USAGE_RIGHT_BUTTON : USAGE_LEFT_BUTTON;
    record.nVirtualKey = right ? VK_RIGHT_BUTTON : VK_LEFT_BUTTON;
    record.bPress = down;
    record.lParam = 0;
    BuildKeyTexts(record);
    return record;
}

}  // namespace macro
