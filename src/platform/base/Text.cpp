#include "platform/base/Text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <cxxabi.h>
#include <utf8.h>

#include "platform/base/CHandle.h"

namespace Platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

char LowerOf(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    text.remove_prefix(std::min(text.find_first_not_of(kSpace), text.size()));
    return text.substr(0, text.find_last_not_of(kSpace) + 1);
}

std::string ToLower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), LowerOf);
    return lower;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, LowerOf, LowerOf);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    for (std::size_t at = 0; !from.empty() && (at = text.find(from)) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return result.append(text);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; (at = text.find(separator)) != std::string_view::npos; text.remove_prefix(at + 1)) {
        pieces.push_back(text.substr(0, at));
    }
    pieces.push_back(text);
    return pieces;
}

std::string_view ExtensionOf(std::string_view path) {
    const std::size_t at = path.find_last_of("./\\");
    if (at == std::string_view::npos || path[at] != '.' || at + 1 == path.size()) return {};
    return path.substr(at);
}

std::string ToValidUtf8(std::string_view text) {
    if (utf8::is_valid(text.begin(), text.end())) return std::string(text);
    // The library throws on a sequence that the end cuts short; a last ASCII byte makes it merely invalid.
    const std::string padded = std::string(text) + ' ';
    std::string valid;
    utf8::replace_invalid(padded.begin(), padded.end(), std::back_inserter(valid));
    valid.pop_back();
    return valid;
}

bool IsPrintable(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return (c >= 0x20 && c < 0x7F && c != '\\') || c == '\t'; });
}

std::string Printable(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    const auto isHex = [&](std::size_t at) {
        return at < text.size() && std::string_view("0123456789ABCDEFabcdef").find(text[at]) != std::string_view::npos;
    };
    std::string shown;
    std::size_t backslashes = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\\') {
            ++backslashes;
            ++at;
            continue;
        }
        const std::size_t length = byte < 0x80                   ? 1
                                   : byte >= 0xC2 && byte < 0xE0 ? 2
                                   : byte >= 0xE0 && byte < 0xF0 ? 3
                                   : byte >= 0xF0 && byte < 0xF5 ? 4
                                                                 : 0;
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        const bool valid = length != 0 && character.size() == length &&
                           utf8::find_invalid(character.begin(), character.end()) == character.end();
        std::string piece;
        const bool control = byte < 0x20 ? byte != '\t' : byte == 0x7F;
        if (!valid || control) {
            piece = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        } else if (byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0) {
            const auto code = static_cast<unsigned char>(character[1]);
            piece = {'\\', 'u', '{', kDigits[code >> 4], kDigits[code & 0xF], '}'};
        }
        // A backslash that comes before an escape, or before what reads as one, is written twice.
        const bool looksEscaped = !piece.empty() || (byte == 'x' && isHex(at + 1) && isHex(at + 2)) ||
                                  (byte == 'u' && at + 1 < text.size() && text[at + 1] == '{');
        shown.append(looksEscaped ? 2 * backslashes : backslashes, '\\');
        backslashes = 0;
        if (piece.empty()) {
            shown.append(character);
        } else {
            shown.append(piece);
        }
        at += valid ? character.size() : 1;
    }
    shown.append(backslashes, '\\');
    return shown;
}

std::u32string ToUtf32(std::string_view text) {
    const std::string valid = ToValidUtf8(text);
    std::u32string units;
    utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(units));
    return units;
}

std::string ToUtf8(std::u32string_view text) {
    std::string result;
    for (const char32_t unit : text) {
        const bool valid = unit < 0xD800 || (unit >= 0xE000 && unit <= 0x10FFFF);
        utf8::unchecked::append(valid ? unit : kReplacement, std::back_inserter(result));
    }
    return result;
}

std::u16string ToUtf16(std::string_view text) {
    if (IsAscii(text)) return {text.begin(), text.end()};
    const std::string valid = ToValidUtf8(text);
    std::u16string units;
    utf8::unchecked::utf8to16(valid.begin(), valid.end(), std::back_inserter(units));
    return units;
}

std::string ToUtf8(std::u16string_view text) {
    const auto isHalf = [&](std::size_t at, char16_t first) {
        return at < text.size() && (text[at] & 0xFC00) == first;
    };
    std::string result;
    const auto out = std::back_inserter(result);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isHalf(at, 0xD800) && isHalf(at + 1, 0xDC00)) {
            utf8::unchecked::utf16to8(text.begin() + at, text.begin() + at + 2, out);
            ++at;
        } else {
            utf8::unchecked::append(isHalf(at, 0xD800) || isHalf(at, 0xDC00) ? kReplacement : text[at], out);
        }
    }
    return result;
}

std::string TypeName(const std::type_info& type) {
    const CHandle<char, std::free> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr));
    const std::string_view name = demangled ? demangled.get() : type.name();
    const std::size_t scope = name.substr(0, name.find('<')).rfind("::");
    return std::string(scope == std::string_view::npos ? name : name.substr(scope + 2));
}

}  // namespace Platform
