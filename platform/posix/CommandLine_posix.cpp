/*
 * Splits a command line by the Windows quoting rules; POSIX splitting never fails.
 */
#include "platform/CommandLine.h"

namespace platform {

bool SplitCommandLine(const std::wstring& commandLine, std::vector<std::wstring>& arguments) {
    arguments = SplitCommandLineByWindowsRules(commandLine);
    return true;
}

}  // namespace platform
