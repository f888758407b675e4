#include <csignal>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "system/SystemTest.h"

namespace Testing {
namespace {

using nlohmann::json;

/// What the launcher's page says must answer what: the content may lie on a server of plain files, but the account
/// server has to answer its configuration request.
class ServersTest : public SystemTest {
protected:
    ServersTest() {
        Publish("1");
        files.Serve(folder / "cdn");
        account.Answer("/", {.body = "account server"});
        account.Answer("/accsvr/urlConfig/getConfig", {.body = json{{"updateUrl", account.url()}}.dump()});
        account.Answer("/accsvr/beforeEnterGameDot/addDot", {.body = "{}"});
    }

    /// Points the app's account server and content servers at those addresses. No fallbacks, so that nothing else on
    /// the machine answers in their place.
    void Configure(const std::string& accountUrl, const std::string& contentServer, bool useConfigAssetUrl = false,
                   const std::string& assetUrl = {}) const {
        json config = json::parse(folder.Read("app/config.json"));
        json& channel = config["GameKeyCfg"];
        channel["GameUrl"] = accountUrl;
        channel["fallbackGameUrls"] = json::array();
        channel["fallbackCDN"] = {contentServer + "/"};
        channel["useConfigAssetUrl"] = useConfigAssetUrl;
        if (!assetUrl.empty()) channel["assetUrl"] = assetUrl;
        folder.Write("app/config.json", config.dump(4));
    }

    /// Answers files and nothing else, as any static web server does.
    TestServer files;
    /// Answers the two posts, and names itself as the content's address, where there is no content.
    TestServer account;
};

TEST_F(ServersTest, AStaticServerCannotBeTheAccountServer) {
    Configure(files.url(), files.url());
    ChildProcess launcher = Launch();
    for (std::size_t record = 0; record < 2; ++record)
        ASSERT_TRUE(WaitForRequest(files, "/accsvr/beforeEnterGameDot/addDot", record)) << "tracking record " << record;
    ASSERT_TRUE(launcher.WaitForOutput("prompt 4: ")) << launcher.output();
    launcher.Signal(SIGTERM);
    EXPECT_EQ(launcher.Wait(), 0) << launcher.errors();
    // The console names the address and the status of each post that the server of files refused.
    EXPECT_THAT(launcher.errors(),
                testing::HasSubstr(files.url("/accsvr/urlConfig/getConfig") + ", 错误: HTTP status 404\n"));

    // A status error is not tried again; the failed request is reported, and nothing of the content is asked for.
    EXPECT_EQ(files.requests("/accsvr/urlConfig/getConfig").size(), 1);
    EXPECT_THAT(files.requests("/accsvr/beforeEnterGameDot/addDot")[1].body, testing::HasSubstr("\"clientType\":994"));
    EXPECT_TRUE(files.requests("/CDN/").empty());
}

TEST_F(ServersTest, TheContentOfAStaticServerIsReachedThroughTheContentServersOrTheConfiguredAddress) {
    // The answer's address moves onto the content server that the probe found.
    Configure(account.url(), files.url());
    ChildProcess moved = Launch("moved");
    EXPECT_EQ(ContentSeen(moved), ContentOf("1"));
    Stop(moved);

    // Or the configuration keeps its own address, whatever the answer and the probe say.
    Configure(account.url(), account.url(), true, files.url());
    ChildProcess configured = Launch("configured");
    EXPECT_EQ(ContentSeen(configured), ContentOf("1"));
    Stop(configured);

    EXPECT_TRUE(account.requests("/CDN/").empty());
}

}  // namespace
}  // namespace Testing
