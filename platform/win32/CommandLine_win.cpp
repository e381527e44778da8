/*
 * Splits a command line by the rules of CommandLineToArgvW into a vector of arguments.
 */
#include <windows.h>
#include <shellapi.h>

#include "platform/CommandLine.h"
#include "platform/win32/Win32Owners.h"

namespace platform {

bool SplitCommandLine(const std::wstring& commandLine, std::vector<std::wstring>& arguments) {
    int count = 0;
    CLocalMemory<LPWSTR> split(::CommandLineToArgvW(commandLine.c_str(), &count));
    // On failure the output vector is left as it was.
    if (!split) return false;
    arguments.assign(split.Get(), split.Get() + count);
    return true;
}

}  // namespace platform
