// TapforgeInst: creates or deletes the session service, as the installation package asks on its command
// line. No window; everything it does goes to the log.
#include <windows.h>

#include "core/log/Log.h"
#include "installer/NtDriverController.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    SetLogDeliverable(LogDeliverable::Installer);
    CheckIfWriteLog();
    RunInstallerCommand(platform::CommandLineTail(::GetCommandLineW()), platform::SystemServiceControlManager(),
                        platform::GetRunningModulePath());
    return 0;
}
