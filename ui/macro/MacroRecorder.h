// The recorder's decisions, apart from the hook and the window: what one keyboard message or mouse button
// event becomes (a record with its delay, or nothing and why), measured against a clock the caller hands in
// so that tests can drive time. The window (win32/MacroWnd.h) feeds it the hook's messages and places the
// records it returns with CMacroList::Place.
#pragma once

#include <cstdint>
#include <optional>

#include "core/device/EcProtocol.h"
#include "core/profile/ProfileTypes.h"

namespace macro {

// The performance counter and the tick count (the real one reads QueryPerformanceCounter / Frequency and
// GetTickCount; tests set the values).
class IRecorderClock {
public:
    virtual ~IRecorderClock() = default;
    virtual int64_t Counter() const = 0;
    virtual int64_t Frequency() const = 0;
    virtual uint32_t TickCount() const = 0;
};

inline constexpr int kFirstEventDelayMs = 60;
// The longest delay a record keeps: what the controller's delay bytes can hold (whole seconds from 60 s on).
inline constexpr int32_t kMaxRecordedDelayMs = static_cast<int32_t>(EC_MAX_DELAY) * 1000;

// Whole milliseconds between two counter values (truncated), held to 0 .. kMaxRecordedDelayMs: a counter
// that went backwards gives 0, a pause beyond what a record can hold gives the longest delay.
int32_t DelayBetween(int64_t lastCounter, int64_t counter, int64_t frequency);

// Key-message parameter bits.
inline constexpr uint32_t kKeyUpBit = 0x80000000u;
inline constexpr uint32_t kRepeatBit = 0x40000000u;
// The parameter the hook builds from a low-level keyboard event: ((flags << 8) | scanCode) << 16.
int32_t HookKeyParam(uint32_t scanCode, uint32_t flags);

struct KeyStroke {
    enum class Kind {
        Duplicate,  // the same (wParam, lParam) as the previous keyboard message: auto-repeat of a held key
        Repeat,     // a repeat press (bit 30)
        NoUsage,    // a key without a usage id: no record, but it counts as the last event
        Record,     // record holds the event
    };
    Kind kind = Kind::Duplicate;
    KEY_RECORD record;        // nUsbKeyId, nVirtualKey, nDelay, dwTime, bPress, lParam, texts (Record only)
    uint32_t intervalMs = 0;  // ticks since the previous handled event, for the log
};

class CMacroRecorder {
public:
    explicit CMacroRecorder(const IRecorderClock* clock) : m_pClock(clock) {}
    void SetClock(const IRecorderClock* clock) { m_pClock = clock; }

    // A recording starts: the first event will get 60 ms, the fixed delay (already held to 400..1200) when
    // it is on applies to every event, and the previous keyboard message is forgotten, so that the first
    // key of this recording is never taken for a repeat of the last key of the previous one.
    void Start(bool fixedDelayOn, int fixedDelay);

    // One message of the hook (wParam the virtual key, lParam as HookKeyParam built it).
    KeyStroke OnKeyStroke(uint32_t virtualKey, int32_t lParam);
    // A mouse button press or release in the editor.
    KEY_RECORD OnMouseButton(bool right, bool down);

private:
    int32_t NextDelay();

    const IRecorderClock* m_pClock;
    bool m_bFirstRec = false;
    bool m_bFixDelay = false;
    int m_nFixDelay = 400;
    int64_t m_llFrequency = 1;
    int64_t m_llLastCounter = 0;
    uint32_t m_dwLastTick = 0;
    std::optional<std::pair<uint32_t, int32_t>> m_lastKeyMessage;
};

}  // namespace macro
