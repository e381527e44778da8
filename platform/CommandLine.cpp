// The portable command-line splitter; see CommandLine.h for the rules. It follows the system's state
// machine closely (consecutive quotes are counted, every third one is literal) because callers such as
// installers pass texts with odd quoting and must see the same arguments on every platform.
#include "platform/CommandLine.h"

namespace platform {

namespace {
// Only space and tab separate arguments; other whitespace is part of an argument.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::vector<std::wstring> SplitCommandLineByWindowsRules(const std::wstring& commandLine) {
    std::vector<std::wstring> arguments;
    const wchar_t* s = commandLine.c_str();

    // The program name: quotes only group, backslashes are plain characters.
    std::wstring program;
    // A quoted program name runs to the next quote; without one it takes the rest of the line.
    if (*s == L'"') {
        ++s;
        while (*s) {
            if (*s == L'"') {
                ++s;
                break;
            }
            program.push_back(*s++);
        }
    } else {
        while (*s && !IsBlank(*s)) program.push_back(*s++);
    }
    // The program name is always the first element, even when empty.
    arguments.push_back(program);
    while (IsBlank(*s)) ++s;
    if (!*s) return arguments;

    // Odd quotes means inside a quoted part; backslashes counts the run just copied, so a
    // following quote can trim it.
    std::wstring current;
    size_t backslashes = 0;
    int quotes = 0;
    while (*s) {
        if (IsBlank(*s) && quotes == 0) {
            arguments.push_back(current);
            current.clear();
            while (IsBlank(*s)) ++s;
            backslashes = 0;
            if (!*s) return arguments;
        } else if (*s == L'\\') {
            current.push_back(*s++);
            ++backslashes;
        } else if (*s == L'"') {
            // Four backslashes then a quote keep two backslashes, and the quote opens or closes
            // grouping.
            if (backslashes % 2 == 0) {
                current.resize(current.size() - backslashes / 2);
                ++quotes;
            } else {
                // Three backslashes then a quote keep one backslash and add a literal quote.
                current.resize(current.size() - backslashes / 2 - 1);
                current.push_back(L'"');
            }
            ++s;
            backslashes = 0;
            // Inside a quoted part, a second quote right after the first makes quotes reach 3,
            // giving one literal quote and ending the part.
            while (*s == L'"') {
                if (++quotes == 3) {
                    current.push_back(L'"');
                    quotes = 0;
                }
                ++s;
            }
            if (quotes == 2) quotes = 0;
        } else {
            current.push_back(*s++);
            backslashes = 0;
        }
    }
    // The last argument is pushed even when empty, so a trailing "" yields an empty argument.
    arguments.push_back(current);
    return arguments;
}

std::wstring CommandLineTail(const std::wstring& commandLine) {
    size_t at = 0;
    if (at < commandLine.size() && commandLine[at] == L'"') {
        size_t close = commandLine.find(L'"', at + 1);
        // An unclosed quote leaves an empty tail.
        at = close == std::wstring::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !IsBlank(commandLine[at])) ++at;
    }
    while (at < commandLine.size() && IsBlank(commandLine[at])) ++at;
    return commandLine.substr(at);
}

std::wstring QuoteCommandLineArgument(const std::wstring& argument) {
    // An empty argument still gets quotes so it is not lost.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace platform
