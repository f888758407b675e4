#include "platform/assets/Json.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace Platform {

using nlohmann::json;

Result<json> ParseJson(std::string_view text, std::string_view file) {
    try {
        return json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::exception& error) {
        // The library's message opens with its own error number in brackets, and may end with a whole token.
        const std::string_view cause = error.what();
        return Failure{fmt::format("{}: {}", file, cause.substr(cause.find("] ") + 2, 200))};
    }
}

std::vector<std::string> AssetsNamedIn(const json& document) {
    std::vector<std::string> addresses;
    // No recursion: nothing has bounded the depth yet.
    for (std::vector<const json*> open{&document}; !open.empty();) {
        const json& value = *open.back();
        open.pop_back();
        if (const auto asset = value.find("asset"); asset != value.end() && value.size() == 1 && asset->is_string()) {
            addresses.push_back(*asset);
        } else if (value.is_structured()) {
            for (const json& child : value) open.push_back(&child);
        }
    }
    return addresses;
}

}  // namespace Platform
