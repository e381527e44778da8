/*
 * Locates, starts and stops the listener. Its path is the running module's folder plus
 * Harkener.exe, starting goes through CreateNormalProcess, and stopping posts a close message to
 * its hidden window.
 */
#include "core/device/Listener.h"

#include "core/fileutil/FileUtil.h"
#include "core/log/Log.h"
#include "platform/Folders.h"

std::wstring ListenerProgramPath() {
    return platform::FolderOfPath(platform::GetRunningModulePath()) + L"\\Harkener.exe";
}

bool StopListener(platform::IWindowMessages& windows) {
    return windows.PostToWindow(LISTENER_WINDOW_NAME, LISTENER_WINDOW_NAME, platform::kWmClose, 0, 0);
}

bool StartListener(const wchar_t* logPlace, platform::IProcessStarter& starter) {
    std::wstring path = ListenerProgramPath();
    LogMessage(path, logPlace, true);
    return CreateNormalProcess(path.c_str(), L"", 0, starter);
}
