// The three key editors as the main window's slots: the macro editor, the application chooser and the
// website chooser, each wrapped in an IKeyEditor that moves a key's fields in and out of its window.
#pragma once

#include <memory>

#include "app/KeyEditorSlot.h"

std::unique_ptr<IKeyEditor> MakeMacroEditor();
std::unique_ptr<IKeyEditor> MakeLaunchappEditor();
std::unique_ptr<IKeyEditor> MakeWebsiteEditor();
