// The gallery's animation page: a whole skin picture fading in and zooming about its centre through the
// animation core on the UI-thread heartbeat, paused half-way for its screenshot.
#pragma once

#include <windows.h>

#include <string>

struct AnimationPageOptions {
    HINSTANCE instance = nullptr;
    int width = 0;
    int height = 0;
    std::wstring readyFile;  // written once the animation is paused mid-way; the page ends at "<file>.done"
    int seconds = 60;
    std::wstring heading;  // the gallery's heading line (skin set and rates)
};

// Runs the page's own window and message loop; the exit code for the gallery.
int RunAnimationPage(const AnimationPageOptions& options);
