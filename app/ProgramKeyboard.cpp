/*
 * Builds the single keyboard device on first call, on the selected seams.
 */
#include "app/ProgramKeyboard.h"

#include "sim/SelectedDevice.h"

CKeyboardDevice& ProgramKeyboard() {
    static CKeyboardDevice device(sim::SelectedDeviceSeams());
    return device;
}
