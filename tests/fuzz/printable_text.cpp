// Any bytes become a line that a terminal shows without being steered by it, and from which the bytes can be read
// back: no two texts are shown alike.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <utf8.h>

#include "platform/base/Text.h"

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

/// The length of the escape that opens the text after its backslash ("x41" or "u{85}"), or 0.
std::size_t EscapeAt(std::string_view rest) {
    if (rest.size() >= 3 && rest[0] == 'x' && IsHex(rest[1]) && IsHex(rest[2])) return 3;
    if (rest.size() >= 5 && rest.starts_with("u{") && IsHex(rest[2]) && IsHex(rest[3]) && rest[4] == '}') return 5;
    return 0;
}

/// Reads a shown line back. A run of backslashes before an escape, or before text that reads as one, was doubled, and
/// an odd one ends in the escape's own backslash.
std::string ReadBack(std::string_view shown) {
    std::string text;
    for (std::size_t at = 0; at < shown.size();) {
        if (shown[at] != '\\') {
            text += shown[at++];
            continue;
        }
        std::size_t run = 0;
        while (at + run < shown.size() && shown[at + run] == '\\') ++run;
        at += run;
        const std::string_view rest = shown.substr(at);
        const bool looksEscaped =
            (rest.size() >= 3 && rest[0] == 'x' && IsHex(rest[1]) && IsHex(rest[2])) || rest.starts_with("u{");
        if (!looksEscaped) {
            text.append(run, '\\');
            continue;
        }
        text.append(run / 2, '\\');
        if (run % 2 == 0) continue;
        const std::size_t length = EscapeAt(rest);
        if (length == 0) std::abort();  // an odd run stands only before an escape
        if (rest[0] == 'x') {
            text += static_cast<char>(HexValue(rest[1]) * 16 + HexValue(rest[2]));
        } else {
            text += '\xC2';
            text += static_cast<char>(HexValue(rest[2]) * 16 + HexValue(rest[3]));
        }
        at += length;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string shown = Platform::Printable(text);
    if (!utf8::is_valid(shown.begin(), shown.end())) std::abort();
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const auto byte = static_cast<unsigned char>(shown[at]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) std::abort();
        if (byte == 0xC2 && at + 1 < shown.size() && static_cast<unsigned char>(shown[at + 1]) < 0xA0) std::abort();
    }
    if (ReadBack(shown) != text) std::abort();
    if (Platform::IsPrintable(text) && shown != text) std::abort();
    return 0;
}
