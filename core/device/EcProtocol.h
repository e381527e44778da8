// The keyboard's embedded controller (EC) protocol: the recognised HID interfaces, the report layouts,
// the acknowledgement, and the 4-byte macro entry. Shared by the host side (core/device) and the simulated
// keyboard (sim/), so both speak from one table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The USB vendor identifier of the keyboard's maker.
inline constexpr uint16_t KEYBOARD_VENDOR_ID = 0x3A7C;

// The vendor-defined interface of the two keyboard models.
inline constexpr uint16_t EC_USAGE_PAGE = 0xFF31;
inline constexpr uint16_t EC_USAGE_FIRST_MODEL = 0x76;
inline constexpr uint16_t EC_USAGE_SECOND_MODEL = 0x78;
inline constexpr uint16_t EC_PRODUCT_FIRST_MODEL = 0x1819;
inline constexpr uint16_t EC_PRODUCT_SECOND_MODEL = 0x1837;
inline constexpr uint8_t EC_REPORT_ID_FIRST_MODEL = 0x5A;
inline constexpr uint8_t EC_REPORT_ID_SECOND_MODEL = 0x5C;

// Commands (byte 1 of a feature report).
inline constexpr uint8_t EC_CMD_SYNC = 0x41;
inline constexpr uint8_t EC_CMD_QUERY = 0x05;
inline constexpr uint8_t EC_CMD_KEY_BEGIN = 0xF1;
inline constexpr uint8_t EC_CMD_KEY_DATA = 0xF2;
inline constexpr uint8_t EC_CMD_KEY_END = 0xF3;
inline constexpr uint8_t EC_CMD_COMMIT = 0xFF;

// Acknowledgement (input report): [report ID, EC_ACK, code], code EC_SYNC_ACK_CODE for the sync and the
// command itself for the key and commit commands.
inline constexpr uint8_t EC_ACK = 0xEC;
inline constexpr uint8_t EC_SYNC_ACK_CODE = 0x02;

// Bytes 2-14 of the sync report.
inline constexpr char EC_SYNC_SIGNATURE[] = "Halvern Corp.";
inline constexpr size_t EC_SYNC_SIGNATURE_LENGTH = sizeof(EC_SYNC_SIGNATURE) - 1;
// Bytes 2-5 of the query report; the capability answer repeats bytes 0-5.
inline constexpr std::array<uint8_t, 4> EC_QUERY_ARGUMENTS = {0x20, 0x31, 0x00, 0x08};
inline constexpr size_t EC_QUERY_LENGTH = 6;
// The capability answer: bit EC_CAPS_MACRO_SUPPORT of byte 6, the key count in byte 8; a shorter answer
// is not a capability answer.
inline constexpr size_t EC_CAPS_FLAGS_BYTE = 6;
inline constexpr uint8_t EC_CAPS_MACRO_SUPPORT = 0x10;
inline constexpr size_t EC_CAPS_KEY_COUNT_BYTE = 8;
inline constexpr size_t EC_CAPS_MIN_LENGTH = 14;

// Key reports: [report ID, command, first entry number (data) or 0, key number, entries...].
inline constexpr size_t EC_REPORT_HEADER_LENGTH = 4;
inline constexpr size_t EC_ENTRIES_PER_REPORT = 7;
// The shortest feature report a transfer accepts: a header and seven entries.
inline constexpr size_t EC_MIN_FEATURE_LENGTH = EC_REPORT_HEADER_LENGTH + 4 * EC_ENTRIES_PER_REPORT;

// Macro keys a controller can have.
inline constexpr int EC_MAX_KEYS = 5;

// One macro entry: key code, flags, delay as a base-255 number (high part, low part).
struct EC_MACRO_ENTRY {
    uint8_t byKeyCode = 0;
    uint8_t byFlags = 0;
    uint8_t byDelayHigh = 0;
    uint8_t byDelayLow = 0;

    friend bool operator==(const EC_MACRO_ENTRY&, const EC_MACRO_ENTRY&) = default;
};
inline constexpr uint8_t ENTRY_RELEASE = 0x10;
inline constexpr uint8_t ENTRY_SECONDS = 0x01;
inline constexpr uint32_t EC_DELAY_BASE = 255;
// The largest delay the two delay bytes hold (FF FE).
inline constexpr uint32_t EC_MAX_DELAY = 0xFF * EC_DELAY_BASE + (EC_DELAY_BASE - 1);
// Delays from this many milliseconds on are sent in whole seconds.
inline constexpr uint32_t EC_SECONDS_THRESHOLD_MS = 60000;

// The single entry of a key handed over to the listener (an application, a website or an unknown type).
inline constexpr EC_MACRO_ENTRY EC_LAUNCH_MARKER = {0xD2, 0x00, 0x00, 0x0F};
// What the launch marker adds to the transfer's logged byte total.
inline constexpr uint32_t EC_LAUNCH_MARKER_TOTAL = 15;
