#include <fmt/core.h>
#include <gmock/gmock.h>

#include "launcher/HttpManager.h"
#include "platform/async/Time.h"
#include "support/EngineTest.h"
#include "support/HeapMeter.h"
#include "support/TestServer.h"

namespace {

using namespace QelEngine;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class HttpManagerTest : public Testing::EngineTest {
protected:
    Testing::TestServer server;
};

TEST_F(HttpManagerTest, AStatusErrorAnswersAtOnceWithItsBodyAndNamesItsFirstLine) {
    server.Answer("/post", {.status = 500, .body = "broken"});
    server.Answer("/missing", {.status = 404, .body = "  no such page\r\n<html>\n"});
    server.Answer("/empty", {.status = 501});

    const HttpResultData posted = Await(HttpManager::Post(server.url("/post"), R"({"a":1})"));
    EXPECT_FALSE(posted._success());
    EXPECT_EQ(posted._strData, "broken");
    EXPECT_EQ(Await(HttpManager::Get(server.url("/missing"))), "  no such page\r\n<html>\n");
    EXPECT_EQ(Await(HttpManager::Post(server.url("/empty"), "{}"))._error, "HTTP status 501");
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre("POST请求最终失败: " + server.url("/post") + ", 错误: HTTP status 500: broken",
                            "GET请求最终失败: " + server.url("/missing") + ", 错误: HTTP status 404: no such page",
                            "POST请求最终失败: " + server.url("/empty") + ", 错误: HTTP status 501"));

    EXPECT_EQ(server.requests("/post").size(), 1);
    const auto request = server.requests("/post")[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, R"({"a":1})");
    EXPECT_EQ(request.headers.at("Content-Type"), "application/json;charset=utf-8");
    EXPECT_THAT(console.TakeWarnings(), IsEmpty());
}

TEST_F(HttpManagerTest, ARefusedConnectionIsTriedFourTimesWithDoublingWaits) {
    const std::string url = server.deadUrl("/post");
    const HttpResultData result = Await(HttpManager::Post(url, "{}"), 0.25);
    EXPECT_FALSE(result._success());
    EXPECT_TRUE(result._strData.empty());
    EXPECT_GE(Platform::Time::time(), 7.0);

    const auto warnings = console.TakeWarnings();
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_THAT(warnings[0], StartsWith("POST请求失败，1秒后第1次重试: " + url + ", 错误: "));
    EXPECT_THAT(warnings[1], StartsWith("POST请求失败，2秒后第2次重试: "));
    EXPECT_THAT(warnings[2], StartsWith("POST请求失败，4秒后第3次重试: "));
    EXPECT_THAT(console.TakeErrors(), ElementsAre("POST请求最终失败: " + url + ", 错误: " + result._error));
}

TEST_F(HttpManagerTest, ARetryWaitsForScaledTime) {
    Platform::Time::timeScale(0);
    const Task<std::string> got = HttpManager::Get(server.deadUrl());
    StepUntil([&] { return !console.TakeWarnings().empty(); });
    StepFrames(120);
    EXPECT_FALSE(got.done());
    Platform::Time::timeScale(1);
    EXPECT_EQ(Await(got, 0.5), "");
    console.TakeWarnings();
    EXPECT_EQ(console.TakeErrors().size(), 1);
}

TEST_F(HttpManagerTest, AnAnswerTooLargeToTakeIsTriedAgainWithoutHoldingItThroughTheWait) {
    constexpr std::size_t kLimit = 8 << 20;
    server.Answer("/post", {.body = std::string(2 * kLimit, '{')});
    Platform::Time::timeScale(0);
    const std::size_t before = Testing::HeapInUse();

    const Task<HttpResultData> posted = HttpManager::Post(server.url("/post"), "{}", 0, kLimit);
    StepUntil([&] { return !console.TakeWarnings().empty(); });
    // The answer came to the limit, and its text as much again, before the mend.
    EXPECT_LT(Testing::HeapInUse(), before + kLimit / 4);
    Platform::Time::timeScale(1);
    const HttpResultData result = Await(posted, 0.5);
    EXPECT_EQ(result._error, fmt::format("the body is larger than {} bytes", kLimit));
    EXPECT_EQ(server.requests("/post").size(), 1 + HttpManager::MaxPostRetries);
    console.TakeWarnings();
    EXPECT_EQ(console.TakeErrors().size(), 1);
}

}  // namespace
