// The program's one keyboard device, on the devices the environment selects (the simulated keyboard while
// TAPFORGE_SIMULATED_KEYBOARD names a folder, the system's otherwise). Made on first use, kept for the life
// of the process.
#pragma once

#include "core/device/KeyboardDevice.h"

CKeyboardDevice& ProgramKeyboard();
