#include <random>

#include <gmock/gmock.h>

#include "LauncherTest.h"
#include "launcher/UpdateWnd.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using testing::ElementsAre;
using testing::HasSubstr;

using FlowTest = Testing::LauncherTest;

constexpr const char* kVersionFile = "cdn/CDN/PC/Brume.version";

TEST_F(FlowTest, AFirstStartDownloadsTracksAndFillsTheBar) {
    Publish();
    Start();
    StepUntilUpdated();

    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997));
    const auto bodies = TrackingBodies();
    std::vector<std::string> keys;
    for (const auto& [key, value] : bodies[0].items()) keys.push_back(key);
    EXPECT_THAT(keys, ElementsAre("clientType", "clientDes", "gameKey", "version", "udid", "deviceModel", "deviceSys",
                                  "deviceRam", "batchId"));
    EXPECT_EQ(bodies[0]["clientDes"], "GameManager_CheckStar");
    EXPECT_EQ(bodies[0]["gameKey"], "99_99_1_100");
    EXPECT_EQ(bodies[0]["version"], "1.0.0");
    EXPECT_TRUE(bodies[0]["batchId"].is_string());
    EXPECT_EQ(bodies[1]["clientDes"], "Special_HotFixFailed_MainBundle");
    EXPECT_TRUE(bodies[1]["batchId"].is_null());

    EXPECT_EQ(GameManager::State(), GameManager::eGameState::prepare);
    const auto window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
    EXPECT_FLOAT_EQ(window->Slider_Loading->targetValue, UpdateMgr::HotfixProgressEnd);
    EXPECT_EQ(window->Text_LoadingTips->text, TipText(UpdateMgr::kTipSucceeded));
    EXPECT_FALSE(SceneObject::Find("StartUp"));
    EXPECT_GT(RequestCount(".bundle"), 0);
    // Only what is tagged "main" comes before the gameplay code asks for more.
    EXPECT_EQ(RequestCount(".bundle"), 1);
}

TEST_F(FlowTest, ASecondStartDownloadsNothingAndANewVersionOnlyWhatChanged) {
    folder.Write("content/Assets/ResOnline/Config/Rules.txt", "first rules");
    Publish("1");
    Start();
    StepUntilUpdated();
    const std::size_t firstStart = RequestCount(".bundle");

    Relaunch();
    StepUntilUpdated();
    EXPECT_EQ(RequestCount(".bundle"), firstStart);

    folder.Write("content/Assets/ResOnline/Config/Rules.txt", "second rules");
    Publish("2");
    Relaunch();
    StepUntilUpdated();
    EXPECT_EQ(RequestCount(".bundle"), firstStart + 1);
    EXPECT_EQ(GameManager::Res()->Version()->GetVersion(), "2");
}

TEST_F(FlowTest, TheFirstServersThatAnswerAreChosen) {
    Configure([&](nlohmann::json& channel) {
        channel["GameUrl"] = server.deadUrl();
        channel["fallbackGameUrls"] = {server.deadUrl() + "/", "", server.url() + "/"};
        channel["fallbackCDN"] = {server.deadUrl(), server.url()};
    });
    Publish();
    Start();
    StepUntilUpdated();

    EXPECT_EQ(GameManager::GameCfg()->GameKeyCfg->GameUrl, server.url());
    EXPECT_EQ(Preferences::GetInt("account_host_index"), 3);
    EXPECT_EQ(Preferences::GetString("resolved_data_cdn"), server.url() + "/");
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997));
}

struct Failure {
    const char* name;
    int tip;
    std::vector<int> tracking;
    /// Breaks the servers before the start, and mends them before the retry.
    std::function<void(FlowTest&)> breakServers;
    std::function<void(FlowTest&)> mend;
    /// Error lines that the failure writes.
    std::size_t errors = 0;
};

TEST_F(FlowTest, EachFailureShowsItsPromptAndOnePressRetriesToSuccess) {
    const Failure failures[] = {
        {"status error",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object(), 500); },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); }},
        {"no JSON",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) { test.server.Answer("/accsvr/urlConfig/getConfig", {.body = "<html>"}); },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); },
         1},
        {"wrong type",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) { test.AnswerConfiguration({{"need_forceupdate", "no"}}); },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); },
         1},
        {"local files as the asset host",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) { test.AnswerConfiguration({{"updateUrl", "file:///etc"}}); },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); },
         1},
        {"no version",
         UpdateMgr::kTipVersionFailed,
         {1, 997, 995},
         [](FlowTest& test) { std::filesystem::rename(test.folder / kVersionFile, test.folder / "held.version"); },
         [](FlowTest& test) { std::filesystem::rename(test.folder / "held.version", test.folder / kVersionFile); }},
        {"no bundles",
         UpdateMgr::kTipPackageFailed,
         {1, 997},
         [](FlowTest& test) { test.MoveBundles(test.folder / "cdn/CDN/PC", test.folder / "held"); },
         [](FlowTest& test) { test.MoveBundles(test.folder / "held", test.folder / "cdn/CDN/PC"); }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const std::size_t earlierTracking = TrackingCodes().size();
        const auto trackingOfThisStart = [&] {
            const std::vector<int> codes = TrackingCodes();
            return std::vector<int>(codes.begin() + static_cast<std::ptrdiff_t>(earlierTracking), codes.end());
        };
        Publish();
        failure.breakServers(*this);
        Start();
        const auto prompt = StepUntilPrompt(failure.tip);
        EXPECT_EQ(console.TakeErrors().size(), failure.errors);
        console.TakeWarnings();
        EXPECT_EQ(prompt->u_textDes->text, TipText(failure.tip));
        if (failure.tip == UpdateMgr::kTipRequestFailed) EXPECT_EQ(prompt->u_btnSureTitle->text, "重试");
        StepFrames(30);
        EXPECT_EQ(trackingOfThisStart(), failure.tracking);
        EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);

        const std::size_t configurationRequests = RequestCount("/getConfig");
        failure.mend(*this);
        PressSure();
        StepUntilUpdated();
        EXPECT_EQ(RequestCount("/getConfig"), configurationRequests + 1);
        EXPECT_EQ(std::ranges::count(trackingOfThisStart(), 1), 1);

        Quit();
        std::filesystem::remove_all(folder / "data");
        std::filesystem::remove_all(folder / "cdn");
        Restart();
    }
}

TEST_F(FlowTest, AForcedUpdateStopsTheUpdateAndItsButtonOpensTheAddress) {
    std::vector<std::string> opened;
    Device::Current().openUrl = [&](const std::string& url) { opened.push_back(url); };
    AnswerConfiguration({{"need_forceupdate", 1}, {"force_update_url", "https://127.0.0.1/store; rm -rf ~"}});
    Publish();
    Start();
    StepUntilPrompt(UpdateMgr::kTipForceUpdate);
    PressSure();
    StepFrames(30);
    EXPECT_THAT(opened, ElementsAre("https://127.0.0.1/store; rm -rf ~"));
    EXPECT_EQ(RequestCount("Brume.version"), 0);
    EXPECT_THAT(TrackingCodes(), ElementsAre(1));
}

TEST_F(FlowTest, ALargeDownloadWithoutWifiWaitsForTheNotice) {
    Device::Current().reachability = Reachability::Carrier;
    // Bundles are compressed, so only noise keeps the download this large.
    std::mt19937 noise(7);
    std::string map(std::size_t{3} << 19, ' ');
    for (char& c : map) c = static_cast<char>(noise());
    folder.Write("content/Assets/ResOnline/Config/Map.bytes", map);
    Publish();
    Start();
    const auto prompt = StepUntilPrompt(UpdateMgr::kTipLargeDownload);
    EXPECT_THAT(prompt->u_textDes->text, HasSubstr("1.50MB"));
    StepFrames(60);
    EXPECT_EQ(RequestCount(".bundle"), 0);
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997, 996));

    PressSure();
    StepUntilUpdated();
    EXPECT_GE(RequestCount(".bundle"), 1);
}

}  // namespace
