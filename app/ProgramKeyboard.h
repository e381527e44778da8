// The program's one keyboard device, on the devices the environment selects (the simulated keyboard while
// TAPFORGE_SIMULATED_KEYBOARD names a folder, the system's otherwise). Made on first use, kept for the life
// of the process. While the editor applies a profile, only its apply runner (core/device/ApplyRunner.h) uses
// it; the runner is the main dialog's and waits for its thread, so no apply outlives the dialog and reaches
// the device after the process's statics are gone.
#pragma once

#include "core/device/KeyboardDevice.h"

CKeyboardDevice& ProgramKeyboard();
