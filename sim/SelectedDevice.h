// The devices a program talks to, chosen where the program is put together: the simulated keyboard and
// ACPI device while TAPFORGE_SIMULATED_KEYBOARD names a folder, the system's otherwise.
#pragma once

#include "core/device/KeyboardDevice.h"

namespace sim {

// The selected HID bus and ACPI device (looked up at every call through ActiveHidBus and ActiveAcpi, so a
// process that sets the variable switches over), the system clock, windows and process starter.
DeviceSeams SelectedDeviceSeams();

}  // namespace sim
