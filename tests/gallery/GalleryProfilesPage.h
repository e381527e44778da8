// The gallery's profile management page: the window over a stand-in for the main dialog with nine profiles,
// opened through its own opening animation and scrolled by two rows ("open"), with a row being dragged
// (the drag picture and the drop line, "drag"), or with a row caught half-way through its deletion
// ("delete"). Written ready once the scene is on screen.
#pragma once

#include <windows.h>

#include <string>

struct ProfilesPageOptions {
    HINSTANCE instance = nullptr;
    int width = 0;
    int height = 0;
    std::wstring readyFile;
    int seconds = 60;
    std::wstring heading;
    std::wstring scene;  // "open", "drag" or "delete"
};

int RunProfilesPage(const ProfilesPageOptions& options);
