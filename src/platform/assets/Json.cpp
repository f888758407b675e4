/*
 * Collects asset addresses from a JSON tree with an explicit stack. The last child is visited
 * first, so addresses come out in reverse order, and repeated ones stay.
 */
#include "platform/assets/Json.h"

#include <nlohmann/json.hpp>

namespace Platform {

using nlohmann::json;

std::vector<std::string> AssetsNamedIn(const json& document) {
    std::vector<std::string> addresses;
    // No recursion: nothing has bounded the depth yet.
    for (std::vector<const json*> open{&document}; !open.empty();) {
        const json& value = *open.back();
        open.pop_back();
        // A second member beside "asset" makes it an ordinary object, whose children are searched
        // instead.
        if (const auto asset = value.find("asset"); asset != value.end() && value.size() == 1 && asset->is_string()) {
            addresses.push_back(*asset);
        } else if (value.is_structured()) {
            for (const json& child : value) open.push_back(&child);
        }
    }
    return addresses;
}

}  // namespace Platform
