// Where the main window puts its parts, in pixels of the 1920 x 1080 skin at 100 % (ScaleLayout scales
// them): the code that places the parts and the tests that click on them read the same numbers.
#pragma once

namespace main_dialog {

inline constexpr int kWidth = 1100;  // "MAIN_BG", the window's size when its picture is missing
inline constexpr int kHeight = 619;
inline constexpr int kDragBandHeight = 95;  // a press above this drags the window

// Minimise, close and the down arrow that opens the profile management window.
inline constexpr int kMinimizeX = 1015, kCloseX = 1056, kCaptionButtonY = 11, kCaptionButtonSize = 25;
inline constexpr int kDownArrowX = 1027, kDownArrowY = 107, kDownArrowWidth = 23, kDownArrowHeight = 19;

// The profile tabs, overlapping from left to right.
inline constexpr int kProfileTabX = 65, kProfileTabPitch = 158, kProfileTabY = 95;
inline constexpr int kProfileTabWidth = 180, kProfileTabHeight = 50, kProfileTabFadeHeight = 42;
inline constexpr int kProfileNameX = 29, kProfileNameY = 9, kProfileNameWidth = 107, kProfileNameHeight = 28;
inline constexpr int kMarkedNameHeight = 20;  // the name with its "* " while the profile is modified
inline constexpr int kCheckMarkX = 136, kCheckMarkY = 12, kCheckMarkWidth = 22, kCheckMarkHeight = 18;
constexpr int ProfileTabX(int tab) { return kProfileTabX + kProfileTabPitch * tab; }

// The key tabs, stacked downwards; the key-type menu opens beside a tab.
inline constexpr int kKeyTabX = 63, kKeyTabY = 173, kKeyTabPitch = 62;
inline constexpr int kKeyTabWidth = 226, kKeyTabHeight = 81, kKeyTabFadeHeight = 71;
inline constexpr int kKeyArrowX = 170, kKeyArrowY = 49, kKeyArrowWidth = 40, kKeyArrowHeight = 16;
inline constexpr int kKeyNameX = 20, kKeyNameY = 14, kKeyNameWidth = 64, kKeyNameHeight = 32;
inline constexpr int kKeyTypeX = 72, kKeyTypeY = 45, kKeyTypeWidth = 119, kKeyTypeHeight = 24;
inline constexpr int kKeyMenuX = 267, kKeyMenuWidth = 180, kKeyMenuHeight = 99;
constexpr int KeyTabY(int tab) { return kKeyTabY + kKeyTabPitch * tab; }

// The key editors' place; the recording veil covers everything above it.
inline constexpr int kEditorX = 352, kEditorY = 173, kEditorWidth = 701, kEditorHeight = 348;

// Apply, Save and Restore, left to right.
inline constexpr int kCommandX = 553, kCommandPitch = 162, kCommandY = 546;
inline constexpr int kCommandWidth = 180, kCommandHeight = 50, kCommandFadeHeight = 42;
inline constexpr int kCommandLabelX = 19, kCommandLabelY = 1, kCommandLabelWidth = 141, kCommandLabelHeight = 40;
constexpr int CommandX(int command) { return kCommandX + kCommandPitch * command; }

}  // namespace main_dialog
