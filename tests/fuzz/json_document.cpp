// Every JSON document that the project reads, from its packaged files to what a server answers, goes through one
// parse. Whatever the text, it answers a document or a failure that names the file; a document came from a text
// without a NUL byte, is no deeper than the limit, and writes itself out as text that parses to the same document.

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/JsonDocument.h"

namespace {

int DepthOf(const nlohmann::json& document) {
    int deepest = 0;
    for (std::vector<std::pair<const nlohmann::json*, int>> open{{&document, 0}}; !open.empty();) {
        const auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const nlohmann::json& child : *value) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Platform::Result<nlohmann::json> document = Platform::ParseJson(text, "fuzz.json");
    if (!document) {
        if (!document.error().starts_with("fuzz.json: ")) std::abort();
        return 0;
    }
    if (text.find('\0') != std::string_view::npos || DepthOf(*document) > Platform::kDeepestJson) std::abort();
    const std::string written = document->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    const Platform::Result<nlohmann::json> again = Platform::ParseJson(written, "again.json");
    if (!again || *again != *document) std::abort();
    return 0;
}
