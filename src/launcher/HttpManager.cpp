#include "launcher/HttpManager.h"

#include <fmt/core.h>

#include "platform/async/Waits.h"
#include "platform/base/Console.h"

namespace QelEngine {
namespace {

using namespace Platform;

constexpr const char* kContentType = "application/json;charset=utf-8";

WebRequest JsonRequest(std::string url) {
    WebRequest request{.url = std::move(url)};
    request.headers.emplace_back("Content-Type", kContentType);
    request.timeoutSeconds = HttpManager::DefaultTimeoutSeconds;
    return request;
}

void WarnOfRetry(std::string_view method, float waitSeconds, int attempt, std::string_view url,
                 std::string_view error) {
    Console::Warning(
        fmt::format("{}请求失败，{}秒后第{}次重试: {}, 错误: {}", method, waitSeconds, attempt, url, error));
}

void ReportFinalFailure(std::string_view method, std::string_view url, std::string_view error) {
    Console::Error(fmt::format("{}请求最终失败: {}, 错误: {}", method, url, error));
}

}  // namespace

Task<std::string> HttpManager::Get(std::string url) {
    return GetInternalAsync(std::move(url), 0, 1.0f);
}

Task<HttpResultData> HttpManager::Post(std::string url, std::string formdata, int tryCnt) {
    return PostInternalAsync(std::move(url), std::move(formdata), tryCnt, 1.0f);
}

Task<std::string> HttpManager::GetInternalAsync(std::string url, int retryCount, float waitSeconds) {
    const WebResponse response = co_await JsonRequest(url).Send();
    if (response.succeeded()) co_return response.text();

    const bool transportFailed = ShouldRetryRequestResult(response.result);
    if (transportFailed && retryCount < MaxGetRetries) {
        WarnOfRetry("GET", waitSeconds, retryCount + 1, url, response.error);
        co_await Delay(waitSeconds);
        co_return co_await GetInternalAsync(std::move(url), retryCount + 1, waitSeconds * 2);
    }
    if (transportFailed || retryCount >= MaxGetRetries) ReportFinalFailure("GET", url, response.error);
    co_return response.text();
}

Task<HttpResultData> HttpManager::PostInternalAsync(std::string url, std::string formdata, int tryCnt,
                                                    float waitSeconds) {
    const WebResponse response = co_await CreateJsonPostRequest(url, formdata).Send();
    HttpResultData result{._error = response.error, ._strData = response.text()};
    if (result._success()) co_return result;

    const bool transportFailed = ShouldRetryRequestResult(response.result);
    if (transportFailed && tryCnt < MaxPostRetries) {
        WarnOfRetry("POST", waitSeconds, tryCnt + 1, url, response.error);
        co_await Delay(waitSeconds);
        co_return co_await PostInternalAsync(std::move(url), std::move(formdata), tryCnt + 1, waitSeconds * 2);
    }
    if (transportFailed || tryCnt >= MaxPostRetries) ReportFinalFailure("POST", url, response.error);
    co_return result;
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
