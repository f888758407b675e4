#include <gmock/gmock.h>

#include "launcher/UrlProbes.h"
#include "platform/device/Preferences.h"
#include "support/EngineTest.h"
#include "support/TestServer.h"

namespace {

using namespace Platform;
using namespace QelEngine;

class ProbesTest : public Testing::EngineTest {
protected:
    ProbesTest() { server.Answer("/ok/", {.status = 200}); }

    Ref<GameKeyCfg> channel = Make<GameKeyCfg>();
    Testing::TestServer server;
};

TEST_F(ProbesTest, AnAnswerBelow500CountsAsReachable) {
    for (const int status : {200, 401, 404, 499, 500, 503}) {
        SCOPED_TRACE(status);
        server.Answer("/status/", {.status = status});
        channel->GameUrl = server.url("/status");
        channel->fallbackGameUrls = {server.url("/ok")};
        Await(AccountUrlProbe::ResolveAndApply(channel), 0.1);
        EXPECT_EQ(AccountUrlProbe::SelectedHostIndex(), status < 500 ? 0 : 1);
        EXPECT_EQ(Preferences::GetInt(AccountUrlProbe::StorageKeyAccountHostIndex, -1), status < 500 ? 0 : 1);
    }
}

TEST_F(ProbesTest, AccountCandidatesAreProbedOnceEachAndKeepTheirPlaces) {
    server.Answer("/busy/", {.status = 503});
    channel->GameUrl = " " + server.url("/busy") + "/ ";
    channel->fallbackGameUrls = {"", server.url("/BUSY"), server.url("/busy//"), server.url("/ok/")};
    Await(AccountUrlProbe::ResolveAndApply(channel), 0.1);

    EXPECT_EQ(channel->GameUrl, server.url("/ok"));
    EXPECT_EQ(AccountUrlProbe::SelectedHostIndex(), 4);
    EXPECT_EQ(server.requests("/busy/").size(), AccountUrlProbe::RetryPerDomain);
    EXPECT_TRUE(server.requests("/BUSY").empty());
}

TEST_F(ProbesTest, WithoutAnAnswerTheConfiguredOrBuiltInAddressStays) {
    channel->GameUrl = server.deadUrl("/account//");
    channel->fallbackGameUrls = {server.deadUrl("/other")};
    Await(AccountUrlProbe::ResolveAndApply(channel), 0.1);
    EXPECT_EQ(channel->GameUrl, server.deadUrl("/account"));
    EXPECT_EQ(AccountUrlProbe::SelectedHostIndex(), 0);

    CdnResolveHelper::PersistResolvedDataCdn(server.deadUrl("/stored"));
    channel->fallbackCDN = {server.deadUrl("/cdn")};
    Await(CdnUrlProbe::ResolveAndApply(channel), 0.1);
    EXPECT_EQ(CdnResolveHelper::GetResolvedDataCdn(), CdnUrlProbe::DefaultCdnUrl);
}

TEST_F(ProbesTest, TheStoredContentServerIsTriedFirst) {
    CdnResolveHelper::PersistResolvedDataCdn(server.url("/ok"));
    channel->fallbackCDN = {server.url("/status")};
    Await(CdnUrlProbe::ResolveAndApply(channel), 0.1);
    EXPECT_EQ(CdnResolveHelper::GetResolvedDataCdn(), server.url("/ok/"));
    EXPECT_TRUE(server.requests("/status").empty());
    EXPECT_EQ(CdnResolveHelper::GetResolvedDataCdnOrigin(), server.url());
}

TEST_F(ProbesTest, AnUpdateAddressMovesOntoTheResolvedOrigin) {
    const struct {
        const char* update;
        const char* resolved;
        const char* aligned;
    } cases[] = {
        {"http://old.example:8080/CDN/?v=2", "https://cdn.example/", "https://cdn.example/CDN/?v=2"},
        {"http://old.example/res/", "http://cdn.example:81/x/", "http://cdn.example:81/res"},
        {"HTTP://CDN.example/res/", "http://cdn.example/", "HTTP://CDN.example/res/"},
        {"https://old.example:443/res", "https://cdn.example:443/", "https://cdn.example/res"},
        {"not an address", "http://cdn.example/", "not an address"},
        {"http://old.example:+80/res", "http://cdn.example/", "http://old.example:+80/res"},
        {"http://old.example/res", "", "http://old.example/res"},
        {"", "http://cdn.example/", ""},
    };
    for (const auto& [update, resolved, aligned] : cases)
        EXPECT_EQ(CdnResolveHelper::AlignUpdateUrlHost(update, resolved), aligned) << update << " on " << resolved;
}

TEST_F(ProbesTest, TheShareAddressStandsOnTheContentServer) {
    const std::string stored = "http://stored.example:8000/cdn/";
    CdnResolveHelper::PersistResolvedDataCdn(stored);
    const std::string given = "https://given.example/a/";
    const std::string empty;
    EXPECT_EQ(CdnResolveHelper::BuildShareConfigUrl(&given),
              "https://given.example/bucket/h5/extendInfo/shareInfo.txt");
    EXPECT_EQ(CdnResolveHelper::BuildShareConfigUrl(nullptr),
              "http://stored.example:8000/bucket/h5/extendInfo/shareInfo.txt");
    EXPECT_EQ(CdnResolveHelper::BuildShareConfigUrl(&empty), CdnResolveHelper::DefaultShareConfigUrl);
}

}  // namespace
