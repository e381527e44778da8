// The start-up order of the editor's scaling and language values, carried out by the main dialog's
// initialisation once the skin set is chosen: DPI rate, /dpirate override, text DPI rate, language index,
// window title, language id and its text, program INI path, then the three key-type names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// logPixelsX and logPixelsY are the screen's logical pixels per inch; executablePath is the running
// program's path (the program INI is looked for beside it); setWindowTitle is called at the title's place in
// the order. dwDpiRate and dwAssignLangID are the /dpirate and /langid values of the command line (0 when
// absent).
void InitializeScalingAndLanguage(int logPixelsX, int logPixelsY, const std::wstring& executablePath,
                                  uint32_t dwDpiRate, uint32_t dwAssignLangID,
                                  const std::function<void()>& setWindowTitle);
