#pragma once

#include <cstddef>
#include <string>

#include "platform/async/Task.h"
#include "platform/base/RunLocal.h"
#include "platform/net/WebRequest.h"

namespace QelEngine {

/// What a POST has answered.
struct HttpResultData {
    /// Empty when the request has succeeded; a status of 400 or more counts as an error.
    std::string _error;
    /// The body, also the one of an error page; empty when none came.
    std::string _strData;

    bool _success() const { return _error.empty(); }
};

/// The engine layer's HTTP client for JSON. A transport failure is tried again three times, after 1, 2 and 4 seconds of
/// scaled frame time; a status error is answered at once. The retries and every final failure are written to the
/// console, a status error with the first line of its body. Main thread only.
class HttpManager {
public:
    static constexpr int DefaultTimeoutSeconds = 30;
    static constexpr int MaxGetRetries = 3;
    static constexpr int MaxPostRetries = 3;

    /// The largest body that a request takes unless it is given a limit of its own.
    static constexpr std::size_t DefaultMaxBodyBytes = std::size_t{64} << 20;
    /// What the account server's answers need: a few hundred bytes of JSON.
    static constexpr std::size_t AccountAnswerMaxBodyBytes = std::size_t{64} << 10;

    /// Carried for the gameplay code.
    static inline RunLocal<std::string> m_errStr;

    /// The body that came, also of an error page; empty when none did.
    static Task<std::string> Get(std::string url);
    /// `tryCnt` counts the attempts already made. A larger body fails the attempt as one that could not be taken.
    static Task<HttpResultData> Post(std::string url, std::string formdata, int tryCnt = 0,
                                     std::size_t maxBodyBytes = DefaultMaxBodyBytes);

private:
    static Task<std::string> GetInternalAsync(std::string url, int retryCount, float waitSeconds);
    static Task<HttpResultData> PostInternalAsync(std::string url, std::string formdata, int tryCnt, float waitSeconds,
                                                  std::size_t maxBodyBytes);
    static Platform::WebRequest CreateJsonPostRequest(std::string url, std::string jsonData);
    static bool ShouldRetryRequestResult(Platform::WebResult result);
};

}  // namespace QelEngine
