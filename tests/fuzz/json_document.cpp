// Every JSON document that the project reads, from its packaged files to what a server answers, goes through one
// parse. Whatever the text, it answers a document or a failure that names the file; a document came from a text
// without a NUL byte, is no deeper than the limit, and writes itself out as text that parses to the same document.
// The library's own parse, which has no limit, is the judge of depth: a text that it reads to a document deeper than
// the limit is refused for its depth, and one within the limit is taken unless it names a member twice.

#include <cstdint>
#include <cstdlib>
#include <optional>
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

/// The library's reading of the text where it reads one document, and how deep it found the text to be. It counts
/// the levels as it reads, so that a member given twice, whose second value replaces the first, hides none.
std::optional<std::pair<nlohmann::json, int>> Judged(std::string_view text) {
    int deepest = 0;
    const auto count = [&deepest](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
        if (event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start)
            deepest = std::max(deepest, depth + 1);
        return true;
    };
    try {
        nlohmann::json document =
            nlohmann::json::parse(text, count, /*allow_exceptions=*/true, /*ignore_comments=*/true);
        return std::pair{std::move(document), deepest};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

bool Says(const Platform::Result<nlohmann::json>& document, std::string_view what) {
    return !document && document.error().find(what) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Platform::Result<nlohmann::json> document = Platform::ParseJson(text, "fuzz.json");
    if (!document && !document.error().starts_with("fuzz.json: ")) std::abort();

    // Where the library reads no document, or where it would stop at a NUL byte or skip a second mark, the one parse
    // refuses the text too; otherwise the two agree on the depth either side of the limit. A member given twice may
    // be refused before the depth is.
    const auto judged = Judged(text);
    if (document && (!judged || judged->first != *document)) std::abort();
    if (judged && !Says(document, "a NUL byte") && !Says(document, "a second byte order mark") &&
        !Says(document, "is given twice")) {
        const bool tooDeep = judged->second > Platform::kDeepestJson;
        if (tooDeep != Says(document, "nested deeper than")) std::abort();
        if (!tooDeep && !document) std::abort();
    }
    if (!document) return 0;

    if (text.find('\0') != std::string_view::npos || DepthOf(*document) > Platform::kDeepestJson) std::abort();
    const std::string written = document->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    const Platform::Result<nlohmann::json> again = Platform::ParseJson(written, "again.json");
    if (!again || *again != *document) std::abort();
    return 0;
}
