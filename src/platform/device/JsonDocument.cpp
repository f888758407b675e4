#include "platform/device/JsonDocument.h"

#include <algorithm>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

namespace Platform {
namespace {

using nlohmann::json;

struct TooDeep {};

/// Where a byte stands, counted from 1 as editors do.
struct Position {
    explicit Position(std::string_view text, std::size_t at) {
        const std::string_view before = text.substr(0, at);
        line = 1 + std::ranges::count(before, '\n');
        column = 1 + at - (before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1);
    }

    std::ptrdiff_t line = 1;
    std::size_t column = 1;
};

}  // namespace

Result<json> ParseJson(std::string_view text, std::string_view file) {
    // Columns are counted as an editor shows them, without the mark.
    const std::string_view document = WithoutByteOrderMark(text);
    // The parser takes a NUL byte for the end of the text, and would let whatever follows it pass.
    if (const std::size_t nul = document.find('\0'); nul != std::string_view::npos) {
        const Position at(document, nul);
        return Failure{
            fmt::format("{}: line {}, column {}: a NUL byte, which JSON never holds", file, at.line, at.column)};
    }
    const json::parser_callback_t limitDepth = [](int depth, json::parse_event_t event, json&) {
        const bool opens = event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= kDeepestJson) throw TooDeep{};
        return true;
    };
    try {
        return json::parse(document, limitDepth, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const TooDeep&) {
        return Failure{fmt::format("{}: nested deeper than {} levels", file, kDeepestJson)};
    } catch (const json::parse_error& error) {
        // The library counts a line's columns from where it last looked ahead; the byte that it read last is exact.
        const std::string_view cause = error.what();
        const Position at(document, std::min<std::size_t>(error.byte == 0 ? 0 : error.byte - 1, document.size()));
        return Failure{fmt::format("{}: line {}, column {}: {}", file, at.line, at.column,
                                   cause.substr(std::min(cause.find(": "), cause.size() - 2) + 2, 200))};
    } catch (const json::exception& error) {
        // The library's message opens with its own error number in brackets, and may end with a whole token.
        const std::string_view cause = error.what();
        return Failure{fmt::format("{}: {}", file, cause.substr(cause.find("] ") + 2, 200))};
    }
}

}  // namespace Platform
