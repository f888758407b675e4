#include "platform/device/JsonDocument.h"

#include <algorithm>
#include <optional>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

namespace Platform {
namespace {

using nlohmann::json;

/// Where the brackets outside strings and comments first open more than the limit. Exact for every valid document;
/// the parse refuses the others anyway. One pass that allocates nothing, where a parse that counts as it goes would
/// take three times as long.
std::optional<std::size_t> FirstTooDeep(std::string_view text) {
    int depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        switch (text[at]) {
            case '"':
                for (++at; at < text.size() && text[at] != '"'; ++at) at += text[at] == '\\';
                break;
            case '/':
                if (text.substr(at, 2) == "//") {
                    at = text.find('\n', at);
                } else if (text.substr(at, 2) == "/*") {
                    // Onto the closing slash, which the loop steps past.
                    at = text.find("*/", at + 2);
                    if (at != std::string_view::npos) ++at;
                }
                if (at == std::string_view::npos) return std::nullopt;
                break;
            case '[':
            case '{':
                if (++depth > kDeepestJson) return at;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return std::nullopt;
}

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
    if (const std::optional<std::size_t> deep = FirstTooDeep(document)) {
        const Position at(document, *deep);
        return Failure{fmt::format("{}: line {}, column {}: nested deeper than {} levels", file, at.line, at.column,
                                   kDeepestJson)};
    }
    try {
        return json::parse(document, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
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
