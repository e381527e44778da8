// A child program for process tests. It writes the arguments it was given (as the platform's splitter sees
// its command line, without the program name), one per line in UTF-8, to the file named by
// TAPFORGE_ARGECHO_OUT; then it sleeps TAPFORGE_ARGECHO_SLEEP_MS and exits with TAPFORGE_ARGECHO_EXIT.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "text/WideText.h"
#include "platform/Clock.h"
#include "platform/CommandLine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
std::vector<std::wstring> OwnArguments(int argc, char** argv) {
#ifdef _WIN32
    std::vector<std::wstring> arguments;
    platform::SplitCommandLine(::GetCommandLineW(), arguments);
    return arguments;
#else
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(text::DecodeUtf8(argv[i]));
    return arguments;
#endif
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments = OwnArguments(argc, argv);
    if (const char* out = std::getenv("TAPFORGE_ARGECHO_OUT")) {
        if (FILE* file = std::fopen(out, "wb")) {
            for (size_t i = 1; i < arguments.size(); ++i) {
                std::string line = text::EncodeUtf8(arguments[i]) + "\n";
                std::fwrite(line.data(), 1, line.size(), file);
            }
            std::fclose(file);
        }
    }
    if (const char* sleep = std::getenv("TAPFORGE_ARGECHO_SLEEP_MS")) platform::SleepMilliseconds(std::atoi(sleep));
    const char* exitCode = std::getenv("TAPFORGE_ARGECHO_EXIT");
    return exitCode ? std::atoi(exitCode) : 0;
}
