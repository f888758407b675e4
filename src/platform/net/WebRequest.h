#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Bytes.h"

namespace Platform {

enum class WebResult {
    Success,
    /// No whole answer came: the address is unusable, the peer unreachable or untrusted, or the time is up.
    ConnectionError,
    /// The status is 400 or more. A missing local file has the status 404.
    StatusError,
    /// The body could not be taken: it is too large, badly encoded, or refused by its receiver.
    DataError,
};

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    /// 0 when none came.
    int status = 0;
    /// Empty on success only.
    std::string error;
    /// Of the last answer, after any redirects, as they came.
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;

    bool succeeded() const { return result == WebResult::Success; }
    /// The value of the first header of that name, in any letter case; empty when there is none.
    std::string Header(std::string_view name) const;
    /// The body without a byte order mark.
    std::string text() const;
};

/// One request over http or https, or for a local file: "file://" or "jar:file://" followed by its path as it stands.
/// Certificates are verified, and a redirect is followed to http and https only.
struct WebRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// For the whole request; 0 sets no limit.
    float timeoutSeconds = 0;
    /// For any stretch in which no byte arrives; 0 sets no limit.
    float stallSeconds = 0;
    /// With a stall limit, the request also stalls when fewer bytes of the body than this many a second, on average,
    /// arrive over a stretch of that limit, so that a link that trickles ends too; 0 counts any byte as progress.
    std::size_t floorBytesPerSecond = 0;
    std::size_t maxBodyBytes = std::size_t{64} << 20;

    /// Ends in a later frame, and never fails: the response tells what happened. Main thread only.
    Task<WebResponse> Send() const;

    /// Blocks the frame until the request has ended. Main thread only.
    WebResponse SendAndWait() const;
};

}  // namespace Platform
