/*
 * Runs the launcher's start from the first request to the gameplay code, against a local server
 * and a folder of published content. A test usually publishes, starts, steps frames until the
 * update is done or a prompt shows, and then compares requests, tracking codes, console lines and
 * cached files. The server's log grows through relaunches and retries, so counts are taken
 * beforehand and compared as differences. Tests that loop over cases end each round by quitting,
 * deleting the data and the published files, and restarting, so that no cache reaches the next
 * round.
 */
#include <algorithm>
#include <atomic>
#include <iterator>
#include <random>

#include <fmt/core.h>
#include <gmock/gmock.h>

#include "LauncherTest.h"
#include "core/QelMessages.h"
#include "launcher/AOTGenericReferences.h"
#include "launcher/HotFixMgr.h"
#include "launcher/HttpManager.h"
#include "launcher/UpdateWnd.h"
#include "platform/base/Files.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "platform/scene/SceneObject.h"
#include "qel-content/Publisher.h"
#include "support/ScriptedAndroid.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using testing::ElementsAre;
using testing::HasSubstr;

using FlowTest = Testing::LauncherTest;

// Relative to the test folder. Tests rename this file away to make the version step fail, and back
// to let the retry succeed.
constexpr const char* kVersionFile = "cdn/CDN/PC/Brume.version";

TEST_F(FlowTest, AFirstStartDownloadsTracksAndFillsTheBar) {
    Publish();
    Start();
    StepUntilUpdated();

    // The codes of an undisturbed start, in order. The failure tests below compare with this row:
    // a start that stops early lacks the 2, and some failures add a code of their own.
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997, 2));
    const auto bodies = TrackingBodies();
    std::vector<std::string> keys;
    for (const auto& [key, value] : bodies[0].items()) keys.push_back(key);
    // Compares the order of the fields as well as their names.
    EXPECT_THAT(keys, ElementsAre("clientType", "clientDes", "gameKey", "version", "udid", "deviceModel", "deviceSys",
                                  "deviceRam", "batchId"));
    EXPECT_EQ(bodies[0]["clientDes"], "GameManager_CheckStar");
    EXPECT_EQ(bodies[0]["gameKey"], "99_99_1_100");
    EXPECT_EQ(bodies[0]["version"], "1.0.0");
    EXPECT_TRUE(bodies[0]["batchId"].is_string());
    EXPECT_EQ(bodies[1]["clientDes"], "Special_HotFixFailed_MainBundle");
    // Only the first body carries a batch ID; the second sends the field as null instead of
    // leaving it out.
    EXPECT_TRUE(bodies[1]["batchId"].is_null());

    EXPECT_EQ(GameManager::State(), GameManager::eGameState::prepare);
    const auto window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
    EXPECT_FLOAT_EQ(window->Slider_Loading->targetValue, UpdateMgr::HotfixProgressEnd);
    EXPECT_EQ(window->Text_LoadingTips->text, TipText(UpdateMgr::kTipSucceeded));
    EXPECT_FALSE(SceneObject::Find("StartUp"));
    EXPECT_TRUE(SceneObject::Find("ExpendTimer"));
    EXPECT_GT(MainBundleRequests(), 0);
    // Only what is tagged "main" comes before the gameplay code asks for more: the configuration, and the gameplay
    // code and its metadata, each with its signature.
    EXPECT_EQ(MainBundleRequests(), 1 + 2 * (1 + AOTGenericReferences::PatchedAOTAssemblyList.size()));
}

TEST_F(FlowTest, ASecondStartDownloadsNothingAndANewVersionOnlyWhatChanged) {
    folder.Write("content/Assets/ResOnline/Config/Rules.txt", "first rules");
    Publish("1");
    Start();
    StepUntilUpdated();
    // The count includes all requests so far, so an equal count after the relaunch means that
    // nothing was fetched.
    const std::size_t firstStart = MainBundleRequests();

    Relaunch();
    StepUntilUpdated();
    EXPECT_EQ(MainBundleRequests(), firstStart);

    folder.Write("content/Assets/ResOnline/Config/Rules.txt", "second rules");
    Publish("2");
    Relaunch();
    StepUntilUpdated();
    // One changed text file costs one bundle; the others come from the cache that the relaunch
    // kept.
    EXPECT_EQ(MainBundleRequests(), firstStart + 1);
    EXPECT_EQ(GameManager::Res()->Version()->GetVersion(), "2");
}

TEST_F(FlowTest, AStartOnAnUpToDateCacheAsksWhetherTheManifestChangedAndSeesARepublishedOne) {
    using Testing::TestServer;
    // The manifest's name contains the version, so publishing version 1 again replaces the file at
    // the same address. Only a conditional request can notice that without fetching the body each
    // time.
    const std::string path = "/CDN/PC/Brume_1.manifest";
    // The header by which the server marks an edition, and the one by which the client sends that
    // mark back.
    const struct {
        const char* validator;
        const char* condition;
    } kinds[] = {{"ETag", "If-None-Match"}, {"Last-Modified", "If-Modified-Since"}};
    for (const auto& [validator, condition] : kinds) {
        SCOPED_TRACE(validator);
        // As a static server answers: the published file, or 304 when the client's copy is current.
        std::atomic<int> edition = 1;
        // Counts the full answers only, not the 304 ones. Both counters are atomic because the
        // server's handler uses them as well as the test.
        std::atomic<int> bodiesSent = 0;
        // The handler refers to the two counters of this round, so it must be taken off the server
        // before they go out of scope.
        server.On(path, [&, validator, condition](const TestServer::Request& request) {
            const std::string current = std::string(validator) == "ETag"
                                            ? fmt::format("\"edition-{}\"", edition.load())
                                            : fmt::format("Sat, 0{} Jan 2027 12:00:00 GMT", edition.load());
            const auto asked = request.headers.find(condition);
            if (asked != request.headers.end() && asked->second == current)
                return TestServer::Reply{.status = 304, .headers = {{validator, current}}};
            ++bodiesSent;
            return TestServer::Reply{.body = folder.Read("cdn" + path), .headers = {{validator, current}}};
        });
        // The log also holds the requests of the previous round, which used the same path.
        const std::size_t earlierRequests = server.requests(path).size();
        folder.Write("content/Assets/ResOnline/Config/Rules.txt", "first rules");
        Publish("1");
        Start();
        StepUntilUpdated();
        const std::size_t firstStart = MainBundleRequests();

        Relaunch();
        StepUntilUpdated();
        // Two starts, two requests, but only one body: the second start was answered with 304.
        EXPECT_EQ(bodiesSent, 1);
        EXPECT_EQ(MainBundleRequests(), firstStart);
        ASSERT_EQ(server.requests(path).size(), earlierRequests + 2);
        EXPECT_EQ(server.requests(path).back().headers.count(condition), 1);

        // The same version name, with other content.
        folder.Write("content/Assets/ResOnline/Config/Rules.txt", "second rules");
        Publish("1");
        // Raised before the relaunch, so the mark that the client kept no longer matches and the
        // server sends the new manifest.
        edition = 2;
        Relaunch();
        StepUntilUpdated();
        EXPECT_EQ(bodiesSent, 2);
        EXPECT_EQ(MainBundleRequests(), firstStart + 1);

        // The app ends before its handler and files are taken away, and the next round starts with
        // an empty cache.
        Quit();
        server.On(path, nullptr);
        std::filesystem::remove_all(folder / "data");
        std::filesystem::remove_all(folder / "cdn");
        Restart();
    }
}

TEST_F(FlowTest, AStartRemovesTheCopyOfThePreferencesThatAKillInTheirSaveLeft) {
    // The finished file and the leftover both switch tracking off, but only the leftover has a
    // second key. An empty list of codes at the end shows that the finished file was read, not
    // lost in the clean-up.
    folder.Write("data/preferences.json", R"({"PlatformTracking_IsOver": 1})");
    folder.Write("data/preferences.json.4000001-0.part", R"({"PlatformTracking_IsOver": 1, "SaveLoginAccount": "7"})");
    Publish();
    Start();
    StepUntilUpdated();
    EXPECT_FALSE(std::filesystem::exists(folder / "data/preferences.json.4000001-0.part"));
    EXPECT_THAT(TrackingCodes(), testing::IsEmpty());
}

TEST_F(FlowTest, AnUpdateLeavesInTheCacheOnlyWhatItsVersionNames) {
    const std::filesystem::path cache = folder / "data/packages/Brume";
    std::size_t firstStart = 0;
    for (int version = 1; version <= 3; ++version) {
        SCOPED_TRACE(version);
        const std::string name = std::to_string(version);
        folder.Write("content/Assets/ResOnline/Config/Rules.txt", "rules of version " + name);
        Publish(name);
        // The first round starts on an empty cache; the later ones reuse it, so files of older
        // versions could pile up.
        version == 1 ? Start() : Relaunch();
        StepUntilUpdated();
        // One bundle changed, and only it is fetched.
        if (version == 1) firstStart = MainBundleRequests();
        // At version 3 the total is the first start's count plus 2, one changed bundle for each
        // later version.
        EXPECT_EQ(MainBundleRequests(), firstStart + static_cast<std::size_t>(version - 1));

        // Read from the published files and not from the cache, so the expectation does not depend
        // on what the app stored.
        const Manifest manifest =
            *Manifest::Parse(folder.Read("cdn/CDN/PC/Brume_" + name + ".manifest"), "Brume", name);
        // Lists the cached files that the current manifest does not name. The two files about the
        // last manifest belong to the cache itself and are left out.
        const auto unnamed = [&] {
            std::vector<std::string> files;
            for (const std::filesystem::path& path : ListFolder(cache)) {
                const std::string file = path.filename().string();
                const bool named = std::ranges::any_of(
                    manifest.bundles(), [&](const BundleInfo& bundle) { return bundle.fileName() == file; });
                if (!named && file != "last.manifest" && file != "last.validators.manifest") files.push_back(file);
            }
            return files;
        };
        // Waits, as the removal may finish some frames after the update reports success.
        StepUntil([&] { return unnamed().empty(); });
        EXPECT_THAT(unnamed(), testing::IsEmpty());
    }
}

TEST_F(FlowTest, NothingIsTrackedOnceTheGameplayCodeSaysSo) {
    // Must be set before the start, as the first tracking request goes out early in it.
    Preferences::SetInt("PlatformTracking_IsOver", 1);
    AnswerConfiguration(nlohmann::json::object(), 500);
    Publish();
    Start();
    StepUntilPrompt(UpdateMgr::kTipRequestFailed);
    EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr("HTTP status 500")));
    AnswerConfiguration(nlohmann::json::object());
    PressSure();
    StepUntilUpdated();
    // The failed run is silent too: its code 994, which other tests see at this prompt, is missing
    // here along with the codes of success.
    EXPECT_THAT(TrackingCodes(), testing::IsEmpty());
}

TEST_F(FlowTest, GameplayCodeThatIsMissingOrRefusedShowsThePackagesPromptWhoseRetryDownloadsAfresh) {
    const auto keepKeys = [&] { std::filesystem::rename(folder / "keys", folder / "kept-keys"); };
    // Removes the replacement keys first, since a folder cannot be renamed onto one that has
    // content.
    const auto bringKeysBack = [&] {
        std::filesystem::remove_all(folder / "keys");
        std::filesystem::rename(folder / "kept-keys", folder / "keys");
    };
    const auto keepCode = [&] {
        std::filesystem::rename(folder / "content" / HotFixMgr::HOT_UPDATE_DLL, folder / "kept-code");
    };
    const auto bringCodeBack = [&] {
        std::filesystem::rename(folder / "kept-code", folder / "content" / HotFixMgr::HOT_UPDATE_DLL);
    };
    // Each case gives a way to break the gameplay code, a way to mend it, and a part of the error
    // line that must appear.
    const struct {
        const char* name;
        std::function<void()> breakCode, mendCode;
        const char* error;
    } cases[] = {
        {"signed with a key that the app does not trust",
         [&] {
             // Sets the trusted keys aside and makes new ones, so Publish signs the code with a
             // key that the app does not know.
             keepKeys();
             Content::MakeKeys(folder / "keys");
         },
         bringKeysBack, "its signature does not verify"},
        {"missing", keepCode, bringCodeBack, "not in the package"},
    };
    for (const auto& code : cases) {
        SCOPED_TRACE(code.name);
        // Taken before the start, because the second case finds the first one's requests still in
        // the server's log.
        const std::size_t earlierTracking = TrackingCodes().size(), earlierBundles = MainBundleRequests();
        // Cuts off the codes of earlier rounds: with 5 codes recorded before, the result starts at
        // the sixth.
        const auto trackingOfThisStart = [&] {
            const std::vector<int> codes = TrackingCodes();
            return std::vector<int>(codes.begin() + static_cast<std::ptrdiff_t>(earlierTracking), codes.end());
        };
        code.breakCode();
        Publish("1");
        Start();
        const auto prompt = StepUntilPrompt(UpdateMgr::kTipPackageFailed);
        EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr(code.error)));
        console.TakeWarnings();
        EXPECT_EQ(prompt->u_textDes->text, TipText(UpdateMgr::kTipPackageFailed));
        EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
        const auto window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
        EXPECT_NE(window->Text_LoadingTips->text, TipText(UpdateMgr::kTipSucceeded));
        // The update itself went through.
        StepUntil([&] { return trackingOfThisStart().size() == 3; });
        // The same codes as in a good start: downloading succeeded, and only the step after it,
        // loading the gameplay code, was refused.
        EXPECT_THAT(trackingOfThisStart(), ElementsAre(1, 997, 2));
        const std::size_t firstRun = MainBundleRequests() - earlierBundles;

        code.mendCode();
        // Published after the mending and under a new version, so the retry has a sound package to
        // find.
        Publish("2");
        PressSure();
        StepUntilUpdated();
        // The retry adds 997 and 2 but no second 1, which belongs to the start of the app and not
        // to a run of the update.
        EXPECT_THAT(trackingOfThisStart(), ElementsAre(1, 997, 2, 997, 2));
        // If the first run fetched 9 bundles, the total must reach at least 18. It may be more, as
        // the run without the gameplay code had less to fetch.
        EXPECT_GE(MainBundleRequests() - earlierBundles, 2 * firstRun) << "on a cache that the retry emptied";

        Quit();
        std::filesystem::remove_all(folder / "data");
        std::filesystem::remove_all(folder / "cdn");
        Restart();
    }
}

// The editor simulation reads the source folder as it is, and only pack writes signatures.
TEST_F(FlowTest, TheEditorSimulationUpdatesButNeverStartsTheGameplayCode) {
    // Set before the start. Nothing is published, as this mode takes its files from the source
    // folder.
    Configure([](nlohmann::json& channel) { channel["assetMode"] = 0; });
    Start();
    const std::vector<std::string> errors = StepUntilAnError();
    EXPECT_THAT(errors, testing::Contains(std::string(HotFixMgr::HOT_UPDATE_DLL) +
                                          ": has no signature in the package; the gameplay code does not start"));
    // Refused as downloaded code is, with the package's prompt.
    StepUntilPrompt(UpdateMgr::kTipPackageFailed);
    EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);
    EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
}

TEST_F(FlowTest, AnEntryPointThatThrowsIsNamedInOneLineAndTracksNoSuccess) {
    // Replaces the gameplay code before publishing, so this module is signed and downloaded like
    // the real one and fails only when it is called.
    folder.Write(std::filesystem::path("content") / HotFixMgr::HOT_UPDATE_DLL,
                 AsText(*ReadFile(THROWING_ENTRY_MODULE)));
    Publish();
    Start();
    EXPECT_THAT(StepUntilAnError(), ElementsAre("the gameplay code did not start: the hero is missing"));
    EXPECT_FALSE(HotFixMgr::Instance().HasCalledMain());
    // The code was handed over, so no prompt could undo it.
    EXPECT_FALSE(*UI_Prompt::ui);
    // A request after the point where the last tracking request would have gone out.
    server.Answer("/later", {.body = "{}"});
    Await(HttpManager::Post(server.url("/later"), "{}"));
    // A success would have added a 2 at the end.
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997));
}

TEST_F(FlowTest, TheFirstServersThatAnswerAreChosen) {
    Configure([&](nlohmann::json& channel) {
        // Only the third fallback answers. GameUrl counts as 0 and the fallbacks as 1, 2 and 3, so
        // the stored index is 3: the empty entry is passed over but keeps its number.
        channel["GameUrl"] = server.deadUrl();
        channel["fallbackGameUrls"] = {server.deadUrl() + "/", "", server.url() + "/"};
        channel["fallbackCDN"] = {server.deadUrl(), server.url()};
    });
    Publish();
    Start();
    StepUntilUpdated();

    EXPECT_EQ(GameManager::GameCfg()->GameKeyCfg->GameUrl, server.url());
    EXPECT_EQ(Preferences::GetInt("account_host_index"), 3);
    // The content server is stored with a closing slash, while the game address above has lost the
    // one it was configured with.
    EXPECT_EQ(Preferences::GetString("resolved_data_cdn"), server.url() + "/");
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997, 2));
}

// One way for a start to fail, with what the player and the tracking server must see. The loop
// that uses it breaks, checks, mends and retries.
struct Failure {
    const char* name;
    // The number of the prompt that the failure must end in.
    int tip;
    // The codes of this start up to the prompt, without those of the retry.
    std::vector<int> tracking;
    /// Breaks the servers before the start, and mends them before the retry.
    std::function<void(FlowTest&)> breakServers;
    std::function<void(FlowTest&)> mend;
    /// Error lines that the failure writes, and a part of the first.
    std::size_t errors = 0;
    const char* error = "";
};

TEST_F(FlowTest, EachFailureShowsItsPromptAndOnePressRetriesToSuccess) {
    // The first five cases spoil the configuration, the earliest step, and track 994 without
    // reaching 997. The last two get past it: a missing version adds 995, while missing bundles
    // add no code of their own.
    const Failure failures[] = {
        {"status error",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) {
             test.server.Answer("/accsvr/urlConfig/getConfig", {.status = 400, .body = "unknown game_key\nsecond"});
         },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); },
         1,
         "getConfig, 错误: HTTP status 400: unknown game_key"},
        {"a server of files alone",
         UpdateMgr::kTipRequestFailed,
         {1, 994},
         [](FlowTest& test) { test.server.Answer("/accsvr/urlConfig/getConfig", {.status = 501}); },
         [](FlowTest& test) { test.AnswerConfiguration(nlohmann::json::object()); },
         1,
         "getConfig, 错误: HTTP status 501"},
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
         [](FlowTest& test) { std::filesystem::rename(test.folder / "held.version", test.folder / kVersionFile); },
         1},
        {"no bundles",
         UpdateMgr::kTipPackageFailed,
         {1, 997},
         [](FlowTest& test) { test.MoveBundles(test.folder / "cdn/CDN/PC", test.folder / "held"); },
         [](FlowTest& test) { test.MoveBundles(test.folder / "held", test.folder / "cdn/CDN/PC"); },
         1},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const std::size_t earlierTracking = TrackingCodes().size();
        const auto trackingOfThisStart = [&] {
            const std::vector<int> codes = TrackingCodes();
            return std::vector<int>(codes.begin() + static_cast<std::ptrdiff_t>(earlierTracking), codes.end());
        };
        // Publishes before breaking, as two of the cases move files that must already be there.
        Publish();
        failure.breakServers(*this);
        Start();
        const auto prompt = StepUntilPrompt(failure.tip);
        const auto errors = console.TakeErrors();
        EXPECT_EQ(errors.size(), failure.errors);
        if (!errors.empty()) EXPECT_THAT(errors[0], HasSubstr(failure.error));
        console.TakeWarnings();
        EXPECT_EQ(prompt->u_textDes->text, TipText(failure.tip));
        // The console writes the prompt on one line, so line breaks in the expected text become
        // spaces as well.
        std::string shown = TipText(failure.tip);
        std::ranges::replace(shown, '\n', ' ');
        // The last, as a failed step may show the package's prompt before its own takes its place.
        std::vector<std::string> prompts = console.TakeInfos();
        std::erase_if(prompts, [](const std::string& line) { return !line.starts_with("prompt "); });
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back(), fmt::format("prompt {}: {}", failure.tip, shown));
        if (failure.tip == UpdateMgr::kTipRequestFailed) EXPECT_EQ(prompt->u_btnSureTitle->text, "重试");
        // Gives a late tracking request time to arrive, so that an extra code would be noticed.
        StepFrames(30);
        EXPECT_EQ(trackingOfThisStart(), failure.tracking);
        EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);

        const std::size_t configurationRequests = RequestCount("/getConfig");
        failure.mend(*this);
        PressSure();
        StepUntilUpdated();
        // One press causes one new run, and so one new configuration request.
        EXPECT_EQ(RequestCount("/getConfig"), configurationRequests + 1);
        // Counted over both runs: the retry does not report the start again.
        EXPECT_EQ(std::ranges::count(trackingOfThisStart(), 1), 1);

        Quit();
        std::filesystem::remove_all(folder / "data");
        std::filesystem::remove_all(folder / "cdn");
        Restart();
    }
}

TEST_F(FlowTest, APressDuringARunRetriesOnceThatRunHasFailed) {
    AnswerConfiguration(nlohmann::json::object(), 500);
    Publish();
    Start();
    // The run has begun, but its configuration request has not gone out yet, as the count of 0
    // below confirms. The presses therefore fall into a run in progress.
    StepUntil([] { return GameManager::UpdateMgr() && GameManager::State() == GameManager::eGameState::update; });
    GameManager::UpdateMgr()->ReStar();
    GameManager::UpdateMgr()->ReStar();
    // Only the presses wait for the run; another run refuses to start.
    const Task<> second = GameManager::UpdateMgr()->Star();
    // The refusal is immediate, without a frame in between, and comes as a failed task that throws
    // on Get.
    ASSERT_TRUE(second.failed());
    EXPECT_THROW(second.Get(), std::logic_error);
    EXPECT_EQ(RequestCount("/getConfig"), 0);

    // One request of the failed run and one of the retry. Two presses merge into a single retry;
    // otherwise there would be three.
    StepUntil([&] { return RequestCount("/getConfig") == 2; });
    StepUntilPrompt(UpdateMgr::kTipRequestFailed);
    // Time for a third request to show up if the second press had been kept.
    StepFrames(30);
    EXPECT_EQ(RequestCount("/getConfig"), 2);
    AnswerConfiguration(nlohmann::json::object());
    PressSure();
    StepUntilUpdated();
    EXPECT_EQ(RequestCount("/getConfig"), 3);
    EXPECT_THAT(console.TakeErrors(), testing::Each(HasSubstr("HTTP status 500")));
}

TEST_F(FlowTest, ARetryThatStartsClosesThePromptOfItsRunAndNoRetryUndoesASucceededUpdate) {
    // Counted in the server's handler and read by the test, hence atomic.
    std::atomic<int> configurationRequests = 0;
    const std::string answer = nlohmann::json{{"updateUrl", server.url()}}.dump();
    server.On("/accsvr/urlConfig/getConfig", [&](const Testing::TestServer::Request&) {
        // The first request fails and later ones succeed, so the run in progress ends with a
        // prompt and the waiting retry goes through without a press.
        return ++configurationRequests == 1 ? Testing::TestServer::Reply{.status = 500}
                                            : Testing::TestServer::Reply{.body = answer};
    });
    Publish();
    Start();
    StepUntil([] { return GameManager::UpdateMgr() && GameManager::State() == GameManager::eGameState::update; });
    GameManager::UpdateMgr()->ReStar();
    StepUntil([] { return GameManager::UpdateMgr()->m_bUpdateSuccess; });
    EXPECT_FALSE(*UI_Prompt::ui) << "the retry closed the prompt of the run that failed";
    StepUntilUpdated();
    EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr("HTTP status 500")));
    // A weak reference, which turns false if something replaces the version model that the running
    // gameplay code uses.
    const Weak<Manager::Model::VersionModel> front = GameManager::Res()->Version();
    const std::size_t downloads = MainBundleRequests();

    // What the button of a prompt that stayed would do, under the gameplay code that runs now.
    GameManager::UpdateMgr()->ReStar();
    // After these frames the success flag, the model, the downloads and the two configuration
    // requests must all be as before: the late retry had no effect.
    StepFrames(30);
    EXPECT_TRUE(GameManager::UpdateMgr()->m_bUpdateSuccess);
    EXPECT_TRUE(front);
    EXPECT_EQ(GameManager::Res()->Version(), front.get());
    EXPECT_EQ(MainBundleRequests(), downloads);
    EXPECT_EQ(configurationRequests, 2);
}

TEST_F(FlowTest, ARetryAfterThePackageSetUpDownloadsEverythingAgainOnAFreshFront) {
    Publish();
    Start();
    StepUntilUpdated();
    const std::size_t firstStart = MainBundleRequests();

    // The cache is full from the first start, so this relaunch fails at the version step before it
    // needs any bundle.
    std::filesystem::rename(folder / kVersionFile, folder / "held.version");
    Relaunch();
    StepUntilPrompt(UpdateMgr::kTipVersionFailed);
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Brume.version: HTTP status 404"));
    // Held weakly to see whether the retry drops the failed model or uses it again.
    const Weak<Manager::Model::VersionModel> failed = GameManager::Res()->Version();
    std::filesystem::rename(folder / "held.version", folder / kVersionFile);
    PressSure();
    StepUntilUpdated();
    EXPECT_FALSE(failed) << "the retry made a fresh package front";
    // With 9 requests at the first start the total is 18: the failed relaunch adds none and the
    // retry fetches everything once more.
    EXPECT_EQ(MainBundleRequests(), 2 * firstStart) << "on a cache that the retry emptied";
}

TEST_F(FlowTest, AForcedUpdateStopsTheUpdateAndItsButtonOpensTheAddress) {
    std::vector<std::string> opened;
    // Records the address instead of opening it.
    Device::Current().openUrl = [&](const std::string& url) { opened.push_back(url); };
    AnswerConfiguration({{"need_forceupdate", 1}, {"force_update_url", "https://127.0.0.1/store;rm$IFS-rf~"}});
    Publish();
    Start();
    StepUntilPrompt(UpdateMgr::kTipForceUpdate);
    PressSure();
    StepFrames(30);
    // The address holds characters such as ; and $, and it must reach the device unchanged.
    EXPECT_THAT(opened, ElementsAre("https://127.0.0.1/store;rm$IFS-rf~"));
    // Nothing else can follow, so the prompt stays.
    EXPECT_TRUE(StepUntilPrompt(UpdateMgr::kTipForceUpdate)->u_btnSure->sceneObject()->activeInHierarchy());
    // The start stopped after the configuration and did not ask for the version, so 1 is the only
    // code.
    EXPECT_EQ(RequestCount("Brume.version"), 0);
    EXPECT_THAT(TrackingCodes(), ElementsAre(1));
}

TEST_F(FlowTest, ALargeDownloadWithoutWifiWaitsForTheNotice) {
    // A connection over the carrier makes the size of the download matter; on a local network the
    // same update would not ask.
    Device::Current().reachability = Reachability::Carrier;
    // Bundles are compressed, so only noise keeps the download this large.
    std::mt19937 noise(7);
    // 3 << 19 is 1,572,864 bytes, or 1.5 MB, enough to pass the limit. The fixed seed fills it
    // with the same bytes in each run.
    std::string map(std::size_t{3} << 19, ' ');
    for (char& c : map) c = static_cast<char>(noise());
    folder.Write("content/Assets/ResOnline/Config/Map.bytes", map);
    Publish();
    Start();
    const auto prompt = StepUntilPrompt(UpdateMgr::kTipLargeDownload);
    // The noise and the rest of the sample: the gameplay code and the battle's pictures.
    EXPECT_THAT(prompt->u_textDes->text, testing::ContainsRegex(R"( [12]\.[0-9][0-9]MB)"));
    // Without an answer the update must stay where it is, however many frames pass.
    StepFrames(60);
    EXPECT_EQ(RequestCount(".bundle"), 0);
    // 996 is tracked when the question is shown, before the player answers.
    EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997, 996));

    PressSure();
    const auto window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
    // Polled each frame, because this text is only there while the download runs.
    StepUntil([&] { return window->Text_LoadingTips->text.find("下载中") != std::string::npos; });
    EXPECT_THAT(window->Text_LoadingTips->text,
                testing::MatchesRegex(R"([0-9]+\.[0-9][0-9]% [0-9]+/[0-9]+  下载中 .+/[12]\.[0-9][0-9]MB)"));
    StepUntilUpdated();
    EXPECT_GE(RequestCount(".bundle"), 1);

    // The question of a later download, at the edge of the size that needs consent.
    const auto answerTo = [](std::int64_t bytes) {
        GameManager::Res()->Version()->OnAskDownloadCallback(1, bytes);
        return GameManager::UpdateMgr()->m_askResult;
    };
    EXPECT_EQ(answerTo(UpdateMgr::kAskWithoutWifiBytes - 1), 1);
    // The limit itself already asks; one byte less does not.
    EXPECT_EQ(answerTo(UpdateMgr::kAskWithoutWifiBytes), -1);
    Device::Current().reachability = Reachability::LocalNetwork;
    // A size of 2 to the power of 40 bytes passes without a question, so on a local network the
    // size plays no part.
    EXPECT_EQ(answerTo(std::int64_t{1} << 40), 1);
}

TEST_F(FlowTest, ListenersHearAMainGameStateOnlyOnceTheUnloadingIsDone) {
    Publish();
    Start();
    StepUntilUpdated();
    std::vector<GameManager::eGameState> heard;
    GameManager::AddGameStateListener([&] { heard.push_back(GameManager::State()); });

    Messages::QelNotifyGameStateChange::Notify(GameManager::eGameState::mainGame);
    // Sent right behind mainGame, without a frame in between. Login reaches the listener at once,
    // while the notice for mainGame is held back and arrives within the next frames.
    Messages::QelNotifyGameStateChange::Notify(GameManager::eGameState::login);
    EXPECT_THAT(heard, ElementsAre(GameManager::eGameState::login));
    StepFrames(3);
    EXPECT_EQ(heard.size(), 2);
    EXPECT_EQ(AppSettings::Current().backgroundLoadingPriority, LoadingPriority::Normal);

    // Set to another value first, so that the 120 below must come from entering the battle.
    AppSettings::Current().targetFrameRate = 30;
    Messages::QelNotifyGameStateChange::Notify(GameManager::eGameState::battle);
    StepFrames(3);
    EXPECT_EQ(GameManager::State(), GameManager::eGameState::battle);
    EXPECT_EQ(AppSettings::Current().backgroundLoadingPriority, LoadingPriority::High);
    EXPECT_EQ(AppSettings::Current().targetFrameRate, 120);
}

TEST_F(FlowTest, ACheckAfterTheUpdateTellsOfAMovedHostAndGivesUpAfterThreeFailures) {
    Publish();
    Start();
    StepUntilUpdated();
    UpdateMgr& update = *GameManager::UpdateMgr();
    // The configuration still names the host in use, so there is nothing to tell.
    EXPECT_FALSE(Await(update.ClearCheckUpdate()));

    AnswerConfiguration({{"updateUrl", "http://127.0.0.1:1/elsewhere/"}});
    // Without a content server no host can have moved.
    PlayMode& mode = GameManager::GameCfg()->GameKeyCfg->assetMode;
    // The mode is a reference into the live configuration, so each assignment takes effect at the
    // next check. The moved host is already being served here and must be ignored in both local
    // modes.
    for (const PlayMode local : {PlayMode::EditorSimulation, PlayMode::Offline}) {
        mode = local;
        EXPECT_FALSE(Await(update.ClearCheckUpdate()));
        EXPECT_FALSE(*UI_Prompt::ui);
    }
    mode = PlayMode::Host;
    EXPECT_TRUE(Await(update.ClearCheckUpdate()));
    StepUntilPrompt(UpdateMgr::kTipHostChanged);

    AnswerConfiguration(nlohmann::json::object(), 503);
    const std::size_t before = RequestCount("/getConfig");
    EXPECT_FALSE(Await(update.ClearCheckUpdate()));
    // Three attempts, each with its error line, and then false: a configuration that cannot be
    // read does not count as a moved host.
    EXPECT_EQ(RequestCount("/getConfig"), before + 3);
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre(HasSubstr("HTTP status 503"), HasSubstr("HTTP status 503"), HasSubstr("HTTP status 503")));
}

TEST_F(FlowTest, TheAssetHostStandsOnTheResolvedServerUnlessTheConfigurationNamesOne) {
    Publish();
    Start();
    StepUntilUpdated();
    UpdateMgr& update = *GameManager::UpdateMgr();
    // Serves one answer, runs only the configuration step on it, and returns the resulting asset
    // host. The calls build on each other, as the environment keeps its state.
    const auto hostAfter = [&](nlohmann::json answer) {
        AnswerConfiguration(std::move(answer));
        EXPECT_TRUE(Await(update.InitUpdateData()));
        return GameManager::Envir()->m_hostUrl();
    };
    // Only the path of the answer survives. Its host and port give way to the resolved server, and
    // the closing slash is dropped.
    EXPECT_EQ(hostAfter({{"updateUrl", "http://127.0.0.1:1/elsewhere/"}}), server.url() + "/elsewhere");
    // A null address leaves the host of the previous answer in place.
    EXPECT_EQ(hostAfter({{"updateUrl", nullptr}}), server.url() + "/elsewhere");

    GameKeyCfg& channel = *GameManager::GameCfg()->GameKeyCfg;
    // With this switch on, the channel's own address wins over the answer and keeps its host and
    // port; only the closing slash goes.
    channel.useConfigAssetUrl = true;
    channel.assetUrl = "http://127.0.0.1:2/configured/";
    EXPECT_EQ(hostAfter({{"updateUrl", "http://127.0.0.1:1/elsewhere/"}}), "http://127.0.0.1:2/configured");
}

TEST_F(FlowTest, ANewVersionOfTheGameplayCodeIsTheOneThatRuns) {
    Publish("1");
    Start();
    StepUntilUpdated();
    const std::size_t firstStart = MainBundleRequests();

    // Swaps in a module that writes another line, so the console tells which version ran.
    folder.Write(std::filesystem::path("content") / HotFixMgr::HOT_UPDATE_DLL, AsText(*ReadFile(ENTRY_MODULE)));
    Publish("2");
    Relaunch();
    StepUntil([] { return HotFixMgr::Instance().HasCalledMain(); });
    // The second half matters: the first version is still in the cache after the relaunch, and its
    // line must not appear.
    EXPECT_THAT(console.TakeInfos(), testing::AllOf(testing::Contains("entry point called"),
                                                    testing::Not(testing::Contains("sample gameplay started"))));
    // The code and its signature.
    EXPECT_EQ(MainBundleRequests(), firstStart + 2);
}

// With no server at all, each probed server costs half a second, two attempts that fail at once, and the content
// servers are probed before the first configuration request; then come the 7 seconds of that request's retries.
TEST_F(FlowTest, WithoutServersTip4ShowsAfterHalfASecondAProbedServerAndTheSevenSecondsOfRetries) {
    // One game address with two fallbacks makes three game servers to probe, and the single
    // content fallback makes the fourth probe.
    Configure([&](nlohmann::json& channel) {
        channel["GameUrl"] = server.deadUrl();
        channel["fallbackGameUrls"] = {server.deadUrl("/second"), server.deadUrl("/third")};
        channel["fallbackCDN"] = {server.deadUrl("/")};
    });
    Start();
    // Adds up to 9 seconds: 1.5 for the game servers, 0.5 for the content server and 7 for the
    // retries. The prompt must come in the second after that.
    const double start = clock.Now(), seconds = 3 * 0.5 + 0.5 + 7;
    StepUntilPrompt(UpdateMgr::kTipRequestFailed);
    EXPECT_GE(clock.Now() - start, seconds);
    EXPECT_LT(clock.Now() - start, seconds + 1);
    console.TakeErrors();
}

using RestartTest = Testing::EngineTest;

TEST_F(RestartTest, OnAndroidTheAppStartsItsOwnLaunchIntentAndEnds) {
    UpdateMgr update;
    // Called first with no Android in place; it must simply return.
    update.RestartOrKillApp();

    Testing::ScriptedAndroid android;
    // The second argument names the returned object, and later calls on it are scripted and
    // recorded under that name.
    android.AnswerObject("activity.getPackageManager", "packages");
    android.AnswerObject("packages.getLaunchIntentForPackage", "intent");
    android.AnswerObject("intent.setFlags", "intent");
    android.Answer("activity.startActivity");
    android.Answer("activity.finish");
    android.Answer("android.os.Process.myPid", 4321);
    android.Answer("android.os.Process.killProcess");
    update.RestartOrKillApp();
    // The order is part of the check: the new launch is requested before the activity finishes and
    // the process kills itself, since nothing could follow after that.
    EXPECT_THAT(android.TakeCalls(),
                ElementsAre("activity.getPackageManager()", R"(packages.getLaunchIntentForPackage("org.example.test"))",
                            "intent.setFlags(268468224)", "activity.startActivity(intent)", "activity.finish()",
                            "android.os.Process.myPid()", "android.os.Process.killProcess(4321)"));
    // The references to the package manager and the intent must have been released as well.
    EXPECT_THAT(android.openHandles(), testing::IsEmpty());
}

}  // namespace
