// The barrier at every place where the system calls into this code (DLL exports, service callbacks, window
// and dialog procedures, hooks, thread entries): no C++ exception may cross it, because the caller is not
// C++ and cannot unwind. An exception that reaches the barrier is logged with the place and the call
// returns its failure value.
#pragma once

#include <exception>
#include <string_view>
#include <utility>

// Logs an exception caught at place: the text of a std::exception (what), or that it was of another type.
void LogCaughtException(std::wstring_view place, const char* what) noexcept;

// Returns what function returns, or failureValue when it throws.
template <typename Result, typename Function>
Result CallGuarded(std::wstring_view place, Result failureValue, Function&& function) noexcept {
    try {
        return std::forward<Function>(function)();
    } catch (const std::exception& error) {
        LogCaughtException(place, error.what());
    } catch (...) {
        LogCaughtException(place, nullptr);
    }
    return failureValue;
}

// For functions without a result; false when it threw.
template <typename Function>
bool CallGuardedVoid(std::wstring_view place, Function&& function) noexcept {
    return CallGuarded(place, false, [&] {
        std::forward<Function>(function)();
        return true;
    });
}
