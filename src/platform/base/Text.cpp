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

std::string EscapeInvalidUtf8(std::string_view text) {
    std::string shown;
    for (auto at = text.begin(); at != text.end();) {
        const auto invalid = utf8::find_invalid(at, text.end());
        shown.append(at, invalid);
        if (invalid == text.end()) break;
        constexpr std::string_view kDigits = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(*invalid);
        shown.append({'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]});
        at = invalid + 1;
    }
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
