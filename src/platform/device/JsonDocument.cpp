#include "platform/device/JsonDocument.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

namespace Platform {
namespace {

using nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Where a byte stands, counted from 1. A line ends at a line feed, a carriage return or both together; its columns
/// count bytes.
struct Position {
    explicit Position(std::string_view text, std::size_t at) {
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < at && i < text.size(); ++i) {
            if (text[i] == '\r' || (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) ++line;
            if (text[i] == '\r' || text[i] == '\n') lineStart = i + 1;
        }
        column = 1 + at - lineStart;
    }

    std::size_t line = 1;
    std::size_t column = 1;
};

/// The parser reads the text through this, so that whoever builds the document knows how far it has read.
struct ReadingAt {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char& operator*() const { return *at; }
    ReadingAt& operator++() {
        *furthest = ++at;
        return *this;
    }
    bool operator==(const ReadingAt& other) const { return at == other.at; }

    const char* at;
    const char** furthest;
};

/// Builds the document from what the parser reads, and refuses it as soon as it opens one level too many or names a
/// member twice. The limit is counted by the parse itself, so that nothing that reads the text apart from it can
/// disagree on where a comment or a string ends.
class Builder {
public:
    Builder(std::string_view text, const char* const* furthest) : m_text(text), m_furthest(furthest) {}

    // The parser's events, named as it calls them.
    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool value) { return Put(value) != nullptr; }
    bool number_integer(json::number_integer_t value) { return Put(value) != nullptr; }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value) != nullptr; }
    bool number_float(json::number_float_t value, const json::string_t& /*written*/) { return Put(value) != nullptr; }
    bool string(json::string_t& value) { return Put(std::move(value)) != nullptr; }
    bool binary(json::binary_t& value) { return Put(std::move(value)) != nullptr; }
    bool start_object(std::size_t /*count*/) { return Open(json::value_t::object); }
    bool start_array(std::size_t /*count*/) { return Open(json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& name) {
        Level& object = m_open.back();
        if (object.value->contains(name)) {
            // The parser stands just past the closing quote; the name opens at the last quote that no backslash
            // escapes.
            std::size_t at = ReadSoFar() - 1;
            do at = m_text.rfind('"', at - 1);
            while (at > 0 && IsEscaped(at));
            object.key = std::move(name);
            return Fail(at, fmt::format("the member \"{}\" is given twice", PathHere()));
        }
        object.key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t read, const std::string& token, const json::exception& error) {
        // The library's error number for a number beyond the range of a double.
        constexpr int kNumberOutOfRange = 406;
        if (error.id == kNumberOutOfRange) {
            // The number is the token that was read last, and may be as long as the file.
            constexpr std::size_t kShown = 24;
            const std::string shown = token.size() > kShown ? token.substr(0, kShown) + "…" : token;
            return Fail(read - std::min(read, token.size()), fmt::format("the number {} is out of range", shown));
        }
        // The library counts a line's columns from where it last looked ahead; the byte that it read last is exact.
        const std::string_view cause = error.what();
        return Fail(read == 0 ? 0 : read - 1,
                    std::string(cause.substr(std::min(cause.find(": "), cause.size() - 2) + 2, 200)));
    }

    json& document() { return m_root; }
    /// Where the document went wrong, in bytes from the start of the text, and why; empty while it is sound.
    const std::optional<std::pair<std::size_t, std::string>>& failure() const { return m_failure; }

private:
    struct Level {
        json* value;
        /// The member being read, in an object.
        std::string key;
    };

    template <class Value>
    json* Put(Value&& value) {
        if (m_open.empty()) {
            m_root = json(std::forward<Value>(value));
            return &m_root;
        }
        Level& parent = m_open.back();
        if (parent.value->is_array()) return &parent.value->emplace_back(std::forward<Value>(value));
        return &parent.value->get_ref<json::object_t&>().emplace(parent.key, std::forward<Value>(value)).first->second;
    }

    bool Open(json::value_t kind) {
        if (m_open.size() == kDeepestJson)
            return Fail(ReadSoFar() - 1, fmt::format("nested deeper than {} levels", kDeepestJson));
        m_open.push_back({Put(kind), {}});
        return true;
    }

    bool Close() {
        m_open.pop_back();
        return true;
    }

    bool Fail(std::size_t at, std::string why) {
        m_failure.emplace(at, std::move(why));
        return false;
    }

    std::size_t ReadSoFar() const { return static_cast<std::size_t>(*m_furthest - m_text.data()); }

    bool IsEscaped(std::size_t quote) const {
        std::size_t backslashes = 0;
        while (backslashes < quote && m_text[quote - 1 - backslashes] == '\\') ++backslashes;
        return backslashes % 2 == 1;
    }

    /// The member being read, as "a.b[2].c".
    std::string PathHere() const {
        std::string path;
        for (const Level& level : m_open) {
            if (level.value->is_array()) {
                path += fmt::format("[{}]", level.value->size() - 1);
            } else {
                if (!path.empty()) path += '.';
                path += level.key;
            }
        }
        return path;
    }

    std::string_view m_text;
    const char* const* m_furthest;
    json m_root;
    std::vector<Level> m_open;
    std::optional<std::pair<std::size_t, std::string>> m_failure;
};

}  // namespace

Result<json> ParseJson(std::string_view text, std::string_view file) {
    // One mark is allowed; positions count its bytes, as they stand in the file.
    const std::size_t mark = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const std::string_view document = text.substr(mark);
    const auto failure = [&](std::size_t at, std::string_view why) {
        const Position position(text, mark + at);
        return Failure{fmt::format("{}: line {}, column {}: {}", file, position.line, position.column, why)};
    };
    // The parser would skip a second mark as if it were the first.
    if (document.starts_with(kByteOrderMark)) return failure(0, "a second byte order mark");
    // The parser takes a NUL byte for the end of the text, and would let whatever follows it pass.
    if (const std::size_t nul = document.find('\0'); nul != std::string_view::npos)
        return failure(nul, "a NUL byte, which JSON never holds");

    const char* furthest = document.data();
    Builder builder(document, &furthest);
    const ReadingAt begin{std::to_address(document.begin()), &furthest},
        end{std::to_address(document.end()), &furthest};
    json::sax_parse(begin, end, &builder, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/true);
    if (const auto& failed = builder.failure()) return failure(failed->first, failed->second);
    return std::move(builder.document());
}

}  // namespace Platform
