#include <windows.h>
#include <shellapi.h>

#include "platform/CommandLine.h"

namespace platform {

bool SplitCommandLine(const std::wstring& commandLine, std::vector<std::wstring>& arguments) {
    int count = 0;
    LPWSTR* split = ::CommandLineToArgvW(commandLine.c_str(), &count);
    if (!split) return false;
    arguments.assign(split, split + count);
    ::LocalFree(split);
    return true;
}

}  // namespace platform
