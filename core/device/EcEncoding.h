// The controller's form of a macro: one 4-byte EC_MACRO_ENTRY per recorded event.
#pragma once

#include <vector>

#include "core/device/EcProtocol.h"
#include "core/profile/ProfileTypes.h"

// One entry per record of the assignment, in order: the usage's low 8 bits, the release and seconds flags,
// the delay as a base-255 number (milliseconds below 60000 ms, whole seconds from there on). A delay of
// 65280 s or more does not fit the two delay bytes: it is sent as the largest one that does (65279 s,
// FF FE) and logged. The entries are the caller's: nothing is kept between conversions, so two transfers
// never share them.
[[nodiscard]] std::vector<EC_MACRO_ENTRY> Convert2ECBinary(KEY_ASSIGNMENT assignment);

// One record's entry; clamped tells whether its delay had to be cut to the largest encodable one.
EC_MACRO_ENTRY EncodeMacroEntry(const KEY_RECORD& record, bool& clamped);
