// The records every part of the program passes around: one recorded key or mouse event, the action of one
// macro key, and one profile with its five key assignments. Plain value types, copied whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Most records one macro key can hold.
inline constexpr size_t MAX_KEY_COUNT = 256;
// Macro keys of a profile.
inline constexpr size_t MACRO_KEY_COUNT = 5;
// Texts and paths hold at most this many UTF-16 units, the terminator included.
inline constexpr size_t MAX_TEXT_UNITS = 260;

// Usages of the two mouse buttons in a record (the rest are Keyboard/Keypad page usages).
inline constexpr int32_t USAGE_LEFT_BUTTON = 0xD0;
inline constexpr int32_t USAGE_RIGHT_BUTTON = 0xD1;

// One recorded event with the delay before it.
struct KEY_RECORD {
    int32_t nUsbKeyId = 0;     // HID usage (keyboard page), USAGE_LEFT_BUTTON / USAGE_RIGHT_BUTTON for mice
    int32_t nVirtualKey = 0;   // virtual-key code; 1 / 2 for the left / right mouse button
    int32_t nDelay = 0;        // milliseconds to wait before this event
    uint32_t dwTime = 0;       // tick count when recorded; stored, never used for playback
    bool bPress = false;       // true press / button down, false release / button up
    std::wstring szKeyName;    // display name of the key, at most 49 UTF-16 units (derived, not stored)
    std::wstring szKeyAction;  // the editor row's text, at most 49 UTF-16 units (derived, not stored)
    int32_t lParam = 0;        // the key message's lParam (scan code, flags); 0 for mouse records

    friend bool operator==(const KEY_RECORD&, const KEY_RECORD&) = default;
};

// What a macro key does. The values are the ones the key-type menu and the editors' slots number the types
// by; a number from elsewhere becomes a KeyType only through KeyTypeFromValue.
enum class KeyType : int32_t {
    KEYTYPE_MACRO = 0,
    KEYTYPE_LAUNCHAPP = 1,
    KEYTYPE_LAUNCHWEBSITE = 2,
    KEYTYPE_UNKNOWN = 3,
};
// The enumerators by their own names (KEYTYPE_MACRO ...): the type stays scoped, with no conversion to or
// from an integer.
using enum KeyType;

// The number of a key type, and the key type of a number (nothing when it names none).
constexpr int32_t ValueOfKeyType(KeyType type) { return static_cast<int32_t>(type); }
constexpr std::optional<KeyType> KeyTypeFromValue(int32_t value) {
    if (value < ValueOfKeyType(KEYTYPE_MACRO) || value > ValueOfKeyType(KEYTYPE_UNKNOWN)) return std::nullopt;
    return static_cast<KeyType>(value);
}
// The three types a key can be given (the editors'); KEYTYPE_UNKNOWN stands for a type read that is none of them.
constexpr bool IsEditableKeyType(KeyType type) {
    return type == KEYTYPE_MACRO || type == KEYTYPE_LAUNCHAPP || type == KEYTYPE_LAUNCHWEBSITE;
}

// The action of one macro key. All texts and the records are kept whatever the type, so switching the
// type loses nothing.
struct KEY_ASSIGNMENT {
    KeyType nKeyType = KEYTYPE_MACRO;
    std::vector<KEY_RECORD> vtKeyRecord;
    std::wstring tszURL;   // website address (KEYTYPE_LAUNCHWEBSITE)
    std::wstring tszPath;  // application path or command (KEYTYPE_LAUNCHAPP)
    std::wstring tszName;  // application display name (KEYTYPE_LAUNCHAPP)

    friend bool operator==(const KEY_ASSIGNMENT&, const KEY_ASSIGNMENT&) = default;
};

// One profile.
struct PROFILE_RECORD {
    std::wstring tszIni;   // base name of the profile's INI file, without folder and ".ini"
    std::wstring tszName;  // display name
    uint32_t dwIndex = 0;  // 1-based position in Profile.ini when loaded (255 while being imported)
    std::array<KEY_ASSIGNMENT, MACRO_KEY_COUNT> stKey;
    bool bApply = false;  // the applied profile

    friend bool operator==(const PROFILE_RECORD&, const PROFILE_RECORD&) = default;
};
