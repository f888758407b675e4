#include "launcher/HttpManager.h"

#include <fmt/core.h>

#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/Text.h"

namespace QelEngine {
namespace {

using namespace Platform;

constexpr const char* kContentType = "application/json;charset=utf-8";
constexpr std::size_t kLongestBodyLine = 200;

WebRequest JsonRequest(std::string url) {
    WebRequest request{.url = std::move(url)};
    request.headers.emplace_back("Content-Type", kContentType);
    request.timeoutSeconds = HttpManager::DefaultTimeoutSeconds;
    return request;
}

/// The console's texts for one method.
struct Texts {
    const char* retry;
    const char* finalFailure;
};

constexpr Texts kGet{"GET请求失败，{0}秒后第{1}次重试: {2}, 错误: {3}", "GET请求最终失败: "};
constexpr Texts kPost{"POST请求失败，{0}秒后第{1}次重试: {2}, 错误: {3}", "POST请求最终失败: "};

void WarnOfRetry(const Texts& texts, float waitSeconds, int attempt, const std::string& url, const std::string& error) {
    Console::Warning(fmt::format(fmt::runtime(texts.retry), waitSeconds, attempt, url, error));
}

/// The body's first line, for a status error: what the server says is wrong, such as "unknown game_key".
std::string FirstLineOf(const WebResponse& response) {
    if (response.result != WebResult::StatusError) return {};
    const std::string text = response.text();
    std::string_view line = Trim(std::string_view(text).substr(0, text.find('\n')));
    if (line.size() > kLongestBodyLine) line = line.substr(0, kLongestBodyLine);
    return line.empty() ? std::string() : fmt::format(": {}", line);
}

/// For every failure that is not tried again: transport errors once the retries are used up, and status errors at
/// once.
void ReportFinalFailure(const Texts& texts, const std::string& url, const WebResponse& response) {
    Console::Error(texts.finalFailure + url + ", 错误: " + response.error + FirstLineOf(response));
}

}  // namespace

Task<std::string> HttpManager::Get(std::string url) {
    return GetInternalAsync(std::move(url), 0, 1.0f);
}

Task<HttpResultData> HttpManager::Post(std::string url, std::string formdata, int tryCnt, std::size_t maxBodyBytes) {
    return PostInternalAsync(std::move(url), std::move(formdata), tryCnt, 1.0f, maxBodyBytes);
}

// Each attempt lets its answer go before the wait, so that the tries, each nested in the one before, never hold the
// failed answers of all of them at once.

Task<std::string> HttpManager::GetInternalAsync(std::string url, int retryCount, float waitSeconds) {
    {
        const WebResponse response = co_await JsonRequest(url).Send();
        if (response.succeeded()) co_return response.text();

        const bool transportFailed = ShouldRetryRequestResult(response.result);
        if (!transportFailed || retryCount >= MaxGetRetries) {
            ReportFinalFailure(kGet, url, response);
            co_return response.text();
        }
        WarnOfRetry(kGet, waitSeconds, retryCount + 1, url, response.error);
    }
    co_await Delay(waitSeconds);
    co_return co_await GetInternalAsync(std::move(url), retryCount + 1, waitSeconds * 2);
}

Task<HttpResultData> HttpManager::PostInternalAsync(std::string url, std::string formdata, int tryCnt,
                                                    float waitSeconds, std::size_t maxBodyBytes) {
    {
        WebRequest request = CreateJsonPostRequest(url, formdata);
        request.maxBodyBytes = maxBodyBytes;
        const WebResponse response = co_await request.Send();
        HttpResultData result{._error = response.error, ._strData = response.text()};
        if (result._success()) co_return result;

        const bool transportFailed = ShouldRetryRequestResult(response.result);
        if (!transportFailed || tryCnt >= MaxPostRetries) {
            ReportFinalFailure(kPost, url, response);
            co_return result;
        }
        WarnOfRetry(kPost, waitSeconds, tryCnt + 1, url, response.error);
    }
    co_await Delay(waitSeconds);
    co_return co_await PostInternalAsync(std::move(url), std::move(formdata), tryCnt + 1, waitSeconds * 2,
                                         maxBodyBytes);
}

WebRequest HttpManager::CreateJsonPostRequest(std::string url, std::string jsonData) {
    WebRequest request = JsonRequest(std::move(url));
    request.method = "POST";
    request.body = std::move(jsonData);
    return request;
}

bool HttpManager::ShouldRetryRequestResult(WebResult result) {
    return result == WebResult::ConnectionError || result == WebResult::DataError;
}

}  // namespace QelEngine
