// The start-up order of the editor's scaling and language values, carried out by the main dialog's
// initialisation once the skin set is chosen: DPI rate, /dpirate override, text DPI rate, language index,
// window title, language id and its text, program INI path, then the three key-type names.
#pragma once

#include <functional>
#include <string>

// logPixelsX and logPixelsY are the screen's logical pixels per inch; executablePath is the running
// program's path (the program INI is looked for beside it); setWindowTitle is called at the title's place in
// the order. Reads the /dpirate and /langid values of the start-up state.
void InitializeScalingAndLanguage(int logPixelsX, int logPixelsY, const std::wstring& executablePath,
                                  const std::function<void()>& setWindowTitle);
