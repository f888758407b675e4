/*
 * Sends requests to a test server and checks what comes back: the decoded text, the kind of
 * failure and the status. The server's answers are set per path before a request goes out,
 * including answers that break off, stall or never end. The last test ends the run while a request
 * is still waiting.
 */
#include "platform/net/WebRequest.h"
#include "support/EngineTest.h"
#include "support/TestServer.h"

namespace {

using namespace Platform;
using Then = Testing::TestServer::Reply::Then;

class WebRequestTest : public Testing::EngineTest {
protected:
    Testing::TestServer server;
};

TEST_F(WebRequestTest, PostsItsBodyAndHeaders) {
    server.On("/echo", [](const auto& request) -> Testing::TestServer::Reply {
        // The reply starts with the UTF-8 byte order mark, which text() is expected to drop.
        return {.body = "\xEF\xBB\xBF" + request.method + request.headers.at("X-Kind") + request.body};
    });
    const WebRequest request{.url = server.url("/echo"), .method = "POST", .headers = {{"X-Kind", "a"}}, .body = "中"};
    EXPECT_EQ(Await(request.Send()).text(), "POSTa中");
    // The same constant request is sent a second time, so sending must not use up its body or
    // headers.
    EXPECT_EQ(request.SendAndWait().text(), "POSTa中");
}

TEST_F(WebRequestTest, TellsTheKindsOfFailureApart) {
    // In a URL, "#", "%20" and "?" have a meaning of their own; here they are part of the file's
    // name and must be taken literally.
    const std::string file = folder.Write("odd #%20 name?", "local");
    server.Answer("/busy", {.status = 503, .body = "try later"});
    server.Answer("/short", {.body = "ab", .then = Then::Disconnect});
    server.Answer("/stall", {.body = "ab", .then = Then::Stall});
    server.Answer("/endless", {.body = "0123456789", .then = Then::RepeatForever});
    server.Answer("/to-file", {.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    server.Answer("/to-busy", {.status = 302, .headers = {{"Location", "/busy"}}});
    // The status tells how far a request got: 0 if no connection was made, 200 if the body broke
    // off after the headers, with the bytes received so far kept. Files use the same scale, 200
    // for one that was read and 404 for a missing one. A redirect to a file is not followed and
    // stays at 302. A limit of 0 body bytes means none allowed, not unlimited.
    const struct {
        WebRequest request;
        WebResult result;
        int status;
        const char* body;
    } cases[] = {
        {{"jar:file://" + file}, WebResult::Success, 200, "local"},
        {{"file://" + file + "x"}, WebResult::StatusError, 404, ""},
        {{server.url("/to-busy")}, WebResult::StatusError, 503, "try later"},
        {{server.deadUrl()}, WebResult::ConnectionError, 0, ""},
        {{server.url("/short")}, WebResult::ConnectionError, 200, "ab"},
        {{server.url("/to-file")}, WebResult::ConnectionError, 302, ""},
        {{.url = server.url("/stall"), .timeoutSeconds = 1}, WebResult::ConnectionError, 200, "ab"},
        {{.url = server.url("/stall"), .stallSeconds = 1}, WebResult::ConnectionError, 200, "ab"},
        {{.url = server.url("/endless"), .maxBodyBytes = 0}, WebResult::DataError, 200, ""},
    };
    for (const auto& [request, result, status, body] : cases) {
        SCOPED_TRACE(request.url);
        const WebResponse response = Await(request.Send());
        EXPECT_EQ(response.result, result);
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.text(), body);
        // The error text is filled exactly when the request did not succeed.
        EXPECT_EQ(response.error.empty(), response.succeeded());
    }
}

TEST_F(WebRequestTest, TheRunEndsCleanlyWithARequestInFlight) {
    server.Answer("/stall", {.then = Then::Stall});
    const Task<> waiting = [](std::string url) -> Task<> { co_await WebRequest{url}.Send(); }(server.url("/stall"));
    // Waits until the server has seen the request, so that Quit really meets one in flight.
    StepUntil([&] { return !server.requests().empty(); });
    Quit();
    EXPECT_TRUE(waiting.cancelled());
}

}  // namespace
