#include "core/log/CallGuarded.h"

#include <string>

#include "core/log/Log.h"

namespace {

// Windows' ERROR_UNHANDLED_EXCEPTION, the code the line carries.
constexpr uint32_t kUnhandledExceptionCode = 574;

}  // namespace

void LogCaughtException(std::wstring_view place, const char* what) noexcept {
    try {
        std::wstring message;
        if (what) {
            // what() has no defined encoding: bytes are shown one unit each, which keeps ASCII readable.
            message = L"exception caught: ";
            for (const char* c = what; *c; ++c) message += static_cast<wchar_t>(static_cast<unsigned char>(*c));
        } else {
            message = L"exception of unknown type caught";
        }
        LogMessage(message, place, false, kUnhandledExceptionCode);
    } catch (...) {
        // Out of memory while logging: nothing more can be reported.
    }
}
