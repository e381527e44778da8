// Splitting a command line into arguments by the rules of CommandLineToArgvW.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The system's own splitter (CommandLineToArgvW on Windows; SplitCommandLineByWindowsRules on POSIX).
// The first element is the program name. Nothing when splitting fails.
bool SplitCommandLine(const std::wstring& commandLine, std::vector<std::wstring>& arguments);

// A portable implementation of the same rules, compiled on every platform so that it can be compared
// with the system's splitter under Wine:
// - the program name ends at the first blank or tab outside quotes; quotes in it only group;
// - in later arguments, 2n backslashes before a quote give n backslashes and the quote groups; 2n+1 give
//   n backslashes and a literal quote; backslashes not before a quote are literal;
// - inside a quoted part, two quotes in a row give one literal quote and end the quoted part.
std::vector<std::wstring> SplitCommandLineByWindowsRules(const std::wstring& commandLine);

// What follows the program name and the blanks after it, as WinMain's command-line parameter gives it.
std::wstring CommandLineTail(const std::wstring& commandLine);

// Quotes one argument so that the rules above give it back unchanged (for building command lines).
std::wstring QuoteCommandLineArgument(const std::wstring& argument);

}  // namespace platform
