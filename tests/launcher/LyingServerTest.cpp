#include <algorithm>
#include <random>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "LauncherTest.h"
#include "launcher/HotFixMgr.h"
#include "launcher/HttpManager.h"
#include "launcher/UpdateMgr.h"
#include "platform/device/Device.h"
#include "resources/VersionModel.h"

// The update against servers that answer what they like.
namespace {

using namespace Platform;
using namespace QelEngine;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

using Reply = Testing::TestServer::Reply;
using Limits = Manager::Model::VersionModel::Limits;

class LyingServerTest : public Testing::LauncherTest {
protected:
    nlohmann::json PublishedManifest() const {
        return nlohmann::json::parse(folder.Read("cdn/CDN/PC/Brume_1.manifest"));
    }

    /// The published file name of the bundle that holds the address.
    std::string BundleOf(const std::string& address) const {
        const nlohmann::json manifest = PublishedManifest();
        for (const auto& bundle : manifest["bundles"]) {
            if (std::ranges::count(bundle["addresses"].get<std::vector<std::string>>(), address) > 0)
                return bundle["file"];
        }
        throw std::logic_error(address + " is not published");
    }

    /// Its whole body, in pieces of that many bytes with a pause before each.
    Reply Trickled(const std::string& body, std::size_t pieceBytes, double pauseSeconds) const {
        return {.body = body,
                .pieces = static_cast<int>((body.size() + pieceBytes - 1) / pieceBytes),
                .pieceSeconds = pauseSeconds};
    }
};

TEST_F(LyingServerTest, OnlyAnHttpAddressOfAForcedUpdateReachesTheOpener) {
    const struct {
        std::string address;
        /// As the warning quotes it.
        std::string quoted;
    } refused[] = {
        {"javascript:alert(1)", R"q("javascript:alert(1)")q"},
        {"file:///etc/passwd", R"q("file:///etc/passwd")q"},
        {"smb://203.0.113.9/share", R"q("smb://203.0.113.9/share")q"},
        {"a:--help", R"q("a:--help")q"},
        {"-h", R"q("-h")q"},
        {"https://127.0.0.1/store\n--new-window", R"q("https://127.0.0.1/store\x0A--new-window")q"},
        {"https://127.0.0.1/store --new-window", R"q("https://127.0.0.1/store --new-window")q"},
        // The console escapes the control characters of the line.
        {"https://127.0.0.1/store\x7f", R"q("https://127.0.0.1/store\x7F")q"},
    };
    std::vector<std::string> opened;
    const auto startAndPress = [&](const std::string& address) {
        Device::Current().openUrl = [&](const std::string& url) { opened.push_back(url); };
        AnswerConfiguration({{"need_forceupdate", 1}, {"force_update_url", address}});
        Start();
        StepUntilPrompt(UpdateMgr::kTipForceUpdate);
        PressSure();
        // Nothing else can follow, so the prompt stays.
        EXPECT_TRUE(StepUntilPrompt(UpdateMgr::kTipForceUpdate)->u_btnSure->sceneObject()->activeInHierarchy());
    };
    Publish();
    for (const auto& [address, quoted] : refused) {
        SCOPED_TRACE(quoted);
        startAndPress(address);
        EXPECT_THAT(opened, IsEmpty());
        EXPECT_THAT(console.TakeWarnings(),
                    ElementsAre(HasSubstr("force_update_url is not opened, as it is not an "
                                          "http or https address without spaces or control characters: " +
                                          quoted)));
        Restart();
    }
    startAndPress("https://127.0.0.1/store;rm$IFS-rf?id=1#top");
    EXPECT_THAT(opened, ElementsAre("https://127.0.0.1/store;rm$IFS-rf?id=1#top"));
    EXPECT_THAT(console.TakeWarnings(), IsEmpty());
}

// The figures are lowered so that the test is short; the trickles last several times as long as they allow.
TEST_F(LyingServerTest, AVersionFileOrAManifestThatTricklesPastItsDeadlineFailsWithItsPrompt) {
    *Manager::Model::VersionModel::limits = Limits{.fileSeconds = 1};
    Publish();
    const std::string manifest = folder.Read("cdn/CDN/PC/Brume_1.manifest");
    const struct {
        std::string path;
        /// Each piece comes well within the limit of a stall.
        Reply trickle;
        int tip;
        std::string file;
    } cases[] = {
        {"/CDN/PC/Brume.version", Trickled(std::string(40, ' ') + "1", 1, 0.1), UpdateMgr::kTipVersionFailed,
         "Brume.version"},
        {"/CDN/PC/Brume_1.manifest", Trickled(manifest + std::string(40, ' '), manifest.size() / 40, 0.1),
         UpdateMgr::kTipPackageFailed, "Brume_1.manifest"},
    };
    for (const auto& [path, trickle, tip, file] : cases) {
        SCOPED_TRACE(path);
        server.Answer(path, trickle);
        Start();
        StepUntilPrompt(tip);
        EXPECT_THAT(console.TakeErrors(), ElementsAre(AllOf(StartsWith(file + ": "), HasSubstr("timed out"))));
        // A prompt that stood in vain would be answered by the console alone.
        EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);
        server.On(path, nullptr);
        PressSure();
        StepUntilUpdated();
        Quit();
        std::filesystem::remove_all(folder / "data");
        Restart();
        *Manager::Model::VersionModel::limits = Limits{.fileSeconds = 1};
    }
}

TEST_F(LyingServerTest, ABundleThatTricklesBelowTheFloorStallsWhileOneAboveItFinishes) {
    // A stretch of half a second, in which less than 16 KiB is a stall.
    *Manager::Model::VersionModel::limits = Limits{.stallSeconds = 0.5f, .floorBytesPerSecond = 32 << 10};
    // Random, so that packing leaves its size.
    std::string ballast(128 << 10, 0);
    std::ranges::generate(ballast, std::mt19937(31));
    folder.Write("content/Assets/ResOnline/Config/Ballast.bytes", ballast);
    Publish();
    const std::string file = BundleOf("Assets/ResOnline/Config/Ballast.bytes");
    const std::string bundle = folder.Read("cdn/CDN/PC/" + file);
    ASSERT_GE(bundle.size(), 128 << 10);

    // About 10 KiB a second, with a piece every twentieth of a second.
    server.Answer("/CDN/PC/" + file, Trickled(bundle, 512, 0.05));
    Start();
    StepUntilPrompt(UpdateMgr::kTipPackageFailed);
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre(file + ": the connection stalled: less than 32768 bytes a second came over 0.5 seconds"));
    EXPECT_EQ(RequestCount(file), 1 + QelConst::Net::FAILED_TRY_AGAIN);

    // About 120 KiB a second, for longer than a stretch.
    server.Answer("/CDN/PC/" + file, Trickled(bundle, 6 << 10, 0.05));
    PressSure();
    StepUntilUpdated();
}

TEST_F(LyingServerTest, AManifestThatListsAnAddressInTwoBundlesIsRefusedNamingBoth) {
    Publish();
    nlohmann::json manifest = PublishedManifest();
    const std::string code = HotFixMgr::HOT_UPDATE_DLL;
    const std::string codeBundle = BundleOf(code);
    // An image's bundle, listed before the code's, claims the code's address too.
    auto& bundles = manifest["bundles"];
    const auto image = std::ranges::find_if(bundles, [](const nlohmann::json& bundle) {
        return bundle["addresses"][0].get<std::string>().ends_with(".png");
    });
    ASSERT_NE(image, bundles.end());
    (*image)["addresses"].push_back(code);
    std::iter_swap(bundles.begin(), image);
    const std::string imageBundle = bundles[0]["file"];
    const auto codeAt = std::ranges::find_if(
        bundles, [&](const nlohmann::json& bundle) { return bundle["file"].get<std::string>() == codeBundle; });
    server.Answer("/CDN/PC/Brume_1.manifest", {.body = manifest.dump()});

    Start();
    StepUntilPrompt(UpdateMgr::kTipPackageFailed);
    EXPECT_THAT(
        console.TakeErrors(),
        ElementsAre(fmt::format("Brume_1.manifest: the address \"{}\" is listed twice: in bundles[0] ({}) and in "
                                "bundles[{}] ({})",
                                code, imageBundle, codeAt - bundles.begin(), codeBundle)));
    EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);
}

TEST_F(LyingServerTest, AConfigurationAnswerLargerThanAnyRealOneIsRefused) {
    // Valid, and usable but for its size.
    AnswerConfiguration({{"padding", std::string(HttpManager::AccountAnswerMaxBodyBytes, ' ')}});
    Publish();
    Start();
    StepUntilPrompt(UpdateMgr::kTipRequestFailed);
    EXPECT_EQ(RequestCount("/getConfig"), 1 + HttpManager::MaxPostRetries);
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre(fmt::format("POST请求最终失败: {}, 错误: the body is larger than 65536 bytes",
                                        server.url("/accsvr/urlConfig/getConfig"))));
    EXPECT_EQ(console.TakeWarnings().size(), HttpManager::MaxPostRetries);
}

}  // namespace
