#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Zarn {

struct CoreDLLName {
    static constexpr std::string_view ZARNCoreDLL = "zarncore";
};

/// The native library, or one of its entries, cannot be found.
struct MissingNative : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A text from the native library, which tells null from empty.
using Text = std::optional<std::string>;

/// A text on its way to the native library: any kind of string, or null. It only views its characters.
struct TextView : std::optional<std::string_view> {
    TextView(std::string_view text) : optional(text) {}
    TextView(const std::string& text) : optional(text) {}
    TextView(const Text& text) : optional(text) {}
    TextView(const char* text) {
        if (text) emplace(text);
    }
};

/// A dictionary, a key iterator, a key or a value. The library owns it.
using Handle = void*;

}  // namespace Zarn
