/*
 * Reads an environment variable, converting name and value through UTF-8; unset and empty both
 * give nothing.
 */
#include <cstdlib>

#include "text/WideText.h"
#include "platform/Environment.h"

namespace platform {

std::optional<std::wstring> EnvironmentValue(const std::wstring& name) {
    const char* value = std::getenv(text::EncodeUtf8(name).c_str());
    if (!value || !*value) return std::nullopt;
    return text::DecodeUtf8(value);
}

}  // namespace platform
