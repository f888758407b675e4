#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// Text is UTF-8. White space and letter case are those of ASCII, the same in every locale.
namespace Platform {

std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

inline std::string_view WithoutByteOrderMark(std::string_view text) {
    return text.substr(text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
}

/// The pieces between the separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// The file name of a path from its last "." on; empty when it has none or ends with it.
std::string_view ExtensionOf(std::string_view path);

/// The decimal number that is the whole text, apart from white space around it and a leading "+".
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

inline bool IsAscii(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text) bits |= c;
    return bits < 0x80;
}

/// What is not valid becomes U+FFFD, in each of these.
std::string ToValidUtf8(std::string_view text);
std::u32string ToUtf32(std::string_view text);
std::string ToUtf8(std::u32string_view text);
std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

/// Whether the text is plain ASCII that a terminal shows as it stands: no control character but tab, no backslash.
bool IsPrintable(std::string_view text);

/// The text as a terminal can show it without being steered by it, and so that each text reads differently. A byte
/// that is not part of valid UTF-8, a control character of ASCII other than tab (line breaks included) and DEL
/// become "\\xNN", a control character of U+0080 to U+009F becomes "\\u{NN}", and a backslash that stands before
/// one of these, or before text that reads as one, is written twice.
std::string Printable(std::string_view text);

/// A class's name without its namespace.
std::string TypeName(const std::type_info& type);

}  // namespace Platform
