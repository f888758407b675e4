#include "launcher/WebAddress.h"

#include <algorithm>
#include <cctype>

#include "platform/base/Text.h"

namespace QelEngine {
namespace {

bool IsSchemeCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// 80 for http, 443 for https, and none for other schemes.
std::optional<int> DefaultPortOf(std::string_view scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return std::nullopt;
}

}  // namespace

std::optional<WebAddress> WebAddress::Parse(std::string_view text) {
    const std::size_t mark = text.find("://");
    if (mark == std::string_view::npos || mark == 0 || !std::isalpha(static_cast<unsigned char>(text.front())) ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(mark), IsSchemeCharacter))
        return std::nullopt;

    WebAddress address{.scheme = Platform::ToLower(text.substr(0, mark))};
    const std::string_view afterScheme = text.substr(mark + 3);
    const std::size_t restAt = std::min(afterScheme.find_first_of("/?#"), afterScheme.size());
    std::string_view authority = afterScheme.substr(0, restAt);
    address.rest = afterScheme.substr(restAt);
    // Credentials in an address have no place in this engine's requests.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        const std::string_view digits = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (!digits.empty()) {
            // Digits only: the number parser would also take a sign or white space.
            const auto port = std::ranges::all_of(digits, IsDigit) ? Platform::ParseNumber<int>(digits) : std::nullopt;
            if (!port || *port > 65535) return std::nullopt;
            address.port = port;
        }
    }
    if (authority.empty()) return std::nullopt;
    address.host = authority;
    return address;
}

std::optional<WebAddress> WebAddress::ParseHttp(std::string_view text) {
    // Unsigned, so that the bytes of UTF-8 stay allowed; 0x7F is a control character too.
    const auto isControlOrSpace = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7F'; };
    if (std::ranges::any_of(text, isControlOrSpace)) return std::nullopt;
    auto address = Parse(text);
    if (!address || !address->IsHttp()) return std::nullopt;
    return address;
}

std::string WebAddress::Origin() const {
    std::string origin = scheme + "://" + host;
    if (port && port != DefaultPortOf(scheme)) origin += ":" + std::to_string(*port);
    return origin;
}

}  // namespace QelEngine
