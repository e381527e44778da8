// The gallery's overlays page: the editor's overlay windows in a stand-in for the main dialog (its size, its
// background picture, a few profile rows): the key-type menu paused mid-way through its opening swipe, a
// question in the message box over the blurred and veiled backdrop, the recording mask at full opacity, or
// the drag picture over a row. Written ready once the scene is on screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct OverlaysPageOptions {
    HINSTANCE instance = nullptr;
    int width = 0;
    int height = 0;
    std::wstring readyFile;
    int seconds = 60;
    std::wstring heading;
    std::wstring scene;  // "menu", "prompt", "tell", "mask" or "drag"
    int prompt = 0;      // the prompt number for "prompt", the told text for "tell"
    uint16_t languageId = 0x409;
};

int RunOverlaysPage(const OverlaysPageOptions& options);
