#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace QelEngine {

/// An absolute address taken apart: "https://cdn.example:8443/Res?v=2" has the scheme "https", the host
/// "cdn.example", the port 8443 and the rest "/Res?v=2".
struct WebAddress {
    /// Null unless the text is a scheme, "://", a host and, optionally, a port, a path, a query and a fragment.
    static std::optional<WebAddress> Parse(std::string_view text);
    /// Null unless the text is an absolute http or https address without control characters or spaces: what this
    /// engine requests, and what it hands to the system to open.
    static std::optional<WebAddress> ParseHttp(std::string_view text);

    /// Scheme, "://" and host, with ":" and the port when it is not the scheme's default.
    std::string Origin() const;
    bool IsHttp() const { return scheme == "http" || scheme == "https"; }

    /// In lower case.
    std::string scheme;
    std::string host;
    std::optional<int> port;
    std::string rest;
};

}  // namespace QelEngine
