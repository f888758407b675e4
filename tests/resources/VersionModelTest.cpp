/*
 * Runs the resource update end to end against a test server and checks both what is reported and
 * what lands in the cache. A test publishes a package, drives front() through InitPackage,
 * RequestPackageVersion and RunUpdate in that order, and answers the download question through
 * consent.m_askResult. The fixture turns the callbacks into strings in calls and last, and the
 * broadcast game states into states, so that a test can compare whole sequences. Server requests
 * and cache files then show whether a bundle was fetched or came from disk.
 */
#include <fmt/core.h>

#include "core/EngineLayer.h"
#include "core/QelMessages.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Files.h"
#include "platform/base/MessageBroker.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "platform/packages/TimeBudget.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using Manager::Model::VersionModel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using eResStep = VersionModel::eResStep;

// Sets up two assets in two folders, of which only Main carries the tag "main". They end up in two
// bundles, so a full update means 2 bundle requests and 3 cache files, the third being the
// manifest.
class VersionModelTest : public Testing::ResourceTest {
protected:
    VersionModelTest() {
        AddContent("Assets/ResOnline/Main/start.txt", "start");
        AddContent("Assets/ResOnline/Far/far.txt", "far");
        folder.Write("content/package.json", R"({"tags": {"Assets/ResOnline/Main/": ["main"]}})");
        m_states = MessageBroker::Subscribe<Messages::QelNotifyGameStateChange>(
            [this](const auto& message) { states.push_back(message.gameState); });
    }

    /// Installs callbacks that write each call into `calls`, as the update does on the front of the moment.
    void Listen() {
        front().OnOperErrorCallback = [this](const std::string& file, const std::string& error) {
            calls.push_back(fmt::format("error '{}' {}", file, error));
        };
        front().OnAskDownloadCallback = [this](int count, std::int64_t bytes) {
            calls.push_back(fmt::format("ask {} {}", count, bytes));
        };
        front().OnStartDownloadFileCallback = [this](const std::string& file, std::int64_t size) {
            calls.push_back(fmt::format("file {} {}", file, size));
        };
        // The parameters bring the totals first, but the text puts the finished part in front.
        // Just the latest report is kept, apart from calls, so a test need not know how many
        // reports a download makes.
        front().OnDownloadProgressCallback = [this](int total, int count, std::int64_t totalBytes, std::int64_t bytes) {
            last = fmt::format("progress {}/{} {}/{}", count, total, bytes, totalBytes);
        };
        front().OnOperOverCallback = [this](bool succeeded) { calls.push_back(fmt::format("over {}", succeeded)); };
    }

    std::vector<std::string> BundlesInCache() const {
        std::vector<std::string> names;
        for (const auto& path : ListFolder(cacheFolder())) {
            if (path.extension() == ".bundle" || path.extension() == ".manifest") names.push_back(path.filename());
        }
        return names;
    }

    // The server's count goes on over a Relaunch, so tests compare it with an earlier value or
    // expect the sum of several updates.
    std::size_t BundleRequests() const { return server.requests(".bundle").size(); }

    std::vector<std::string> calls;
    std::string last;
    std::vector<QelConst::Enum::eGameState> states;

private:
    // Declared after states, so it is destroyed before the vector that its handler fills.
    Subscription m_states;
};

TEST_F(VersionModelTest, AnUpdateAsksDownloadsAndTellsOfEachStep) {
    const Manifest manifest = Publish("7");
    Listen();
    // The answer is there before the question, so the update passes it without waiting.
    consent.m_askResult = 1;
    EXPECT_TRUE(Await(front().InitPackage()));
    EXPECT_EQ(front().Step(), eResStep::Init);
    EXPECT_TRUE(Await(front().RequestPackageVersion()));
    EXPECT_EQ(front().GetVersion(), "7");
    EXPECT_EQ(front().Step(), eResStep::Version);

    // RunUpdate gets as far as the manifest step before it first waits, so the step can be checked
    // before the task is awaited.
    const Task<bool> update = front().RunUpdate();
    EXPECT_EQ(front().Step(), eResStep::Manifest);
    EXPECT_TRUE(Await(update));
    EXPECT_EQ(front().Step(), eResStep::Download);
    EXPECT_FLOAT_EQ(front().Progress(), 1);

    std::int64_t bytes = 0;
    // The question names the number of bundles and the sum of their sizes; then one line for each
    // file follows in manifest order, and the end comes last.
    std::vector<std::string> expected{"ask 2 " +
                                      std::to_string(manifest.bundles()[0].size + manifest.bundles()[1].size)};
    for (const BundleInfo& bundle : manifest.bundles()) {
        expected.push_back(fmt::format("file {} {}", bundle.fileName(), bundle.size));
        bytes += bundle.size;
    }
    expected.push_back("over true");
    EXPECT_THAT(calls, testing::ElementsAreArray(expected));
    EXPECT_EQ(last, fmt::format("progress 2/2 {0}/{0}", bytes));
    EXPECT_THAT(states, ElementsAre(QelConst::Enum::eGameState::prepare));
    EXPECT_EQ(Await(res->LoadAsset<TextAsset>("Assets/ResOnline/Far/far.txt")->GetAsset(true))->text(), "far");
}

TEST_F(VersionModelTest, ANormalQuitLosesNothingAndTheNextStartDownloadsNoBundle) {
    PublishAndUpdate();
    const std::size_t fetched = BundleRequests();
    Relaunch();
    // Called after the first update and the relaunch, so calls can hold nothing but what the
    // second start reports.
    Listen();
    ASSERT_TRUE(Update());
    EXPECT_EQ(BundleRequests(), fetched);
    EXPECT_THAT(calls, IsEmpty()) << "nothing to ask and nothing to tell";
    EXPECT_EQ(last, "");
    EXPECT_THAT(states, ElementsAre(QelConst::Enum::eGameState::prepare));
    EXPECT_EQ(Await(res->LoadAsset<TextAsset>("Assets/ResOnline/Main/start.txt")->GetAsset(true))->text(), "start");
    // The load has to come from the cache as well, so the count is the same after it.
    EXPECT_EQ(BundleRequests(), fetched);
}

TEST_F(VersionModelTest, ARetryClearsTheCacheButNeverWhatTheFreshFrontDownloads) {
    PublishAndUpdate();
    const Ref<Package> old = front().package();
    const auto loader = res->LoadAsset<TextAsset>("Assets/ResOnline/Main/start.txt");
    Await(loader->WaitForHandle());

    // The update's retry disposes and initializes the resource manager in one go.
    EngineLayer::Dispose(*res);
    // No frame passes between Dispose and Init, so the clearing of the old cache and the start of
    // the new package come close together.
    EngineLayer::Init(*res);
    EXPECT_TRUE(old->closed());
    EXPECT_NE(front().package(), old);
    ASSERT_TRUE(Update());
    // Two requests of the first update plus two of this one.
    EXPECT_EQ(BundleRequests(), 4) << "everything came again";
    // Five more frames give a late clearing time to strike. The two new bundles and their manifest
    // must outlast it.
    StepFrames(5);
    EXPECT_THAT(BundlesInCache(), SizeIs(3));
    EXPECT_TRUE(Await(loader->GetAsset(true))) << "a loader of the old package keeps its asset";

    Relaunch();
    ASSERT_TRUE(Update());
    // Still 4 after a relaunch, which shows that the second download stayed usable in the cache.
    EXPECT_EQ(BundleRequests(), 4);
}

TEST_F(VersionModelTest, ClearCacheRemovesTheBundlesAndTheManifest) {
    PublishAndUpdate();
    EXPECT_THAT(BundlesInCache(), SizeIs(3));
    front().ClearCache();
    EXPECT_THAT(BundlesInCache(), SizeIs(3)) << "the clearing begins in the next frame";
    StepUntil([&] { return BundlesInCache().empty(); });
    EXPECT_EQ(front().package(), nullptr);
    EXPECT_FLOAT_EQ(front().Progress(), 0);
}

TEST_F(VersionModelTest, TheSubPackageSwitchLimitsTheDownloadToMain) {
    Publish();
    // With the switch on and no completion flag set, just the bundle tagged main is fetched: 1
    // request, and 2 cache files counting the manifest.
    config->GameKeyCfg->UseSubPack = true;
    ASSERT_TRUE(Update());
    EXPECT_THAT(server.requests(".bundle"), SizeIs(1));
    EXPECT_THAT(BundlesInCache(), SizeIs(2));

    // The flag lifts the limit for the next RunUpdate, which needs no new InitPackage. It fetches
    // the one bundle still lacking and brings the total to 2.
    Preferences::SetInt(VersionModel::SUB_PACKAGE_DOWNLOAD_COMPLETE_KEY, 1);
    ASSERT_TRUE(Await(front().RunUpdate()));
    EXPECT_THAT(server.requests(".bundle"), SizeIs(2));
}

TEST_F(VersionModelTest, TheDownloadWaitsForTheAnswerAndAZeroEndsIt) {
    Publish();
    Listen();
    ASSERT_TRUE(Await(front().InitPackage()) && Await(front().RequestPackageVersion()));
    Task<bool> waiting = front().RunUpdate();
    StepUntil([&] { return !calls.empty(); });
    // Ten frames with the question open show that the update is held by the missing answer and
    // requests no bundle in the meantime.
    StepFrames(10);
    EXPECT_FALSE(waiting.done());
    EXPECT_EQ(BundleRequests(), 0);
    consent.m_askResult = 0;
    EXPECT_FALSE(Await(waiting));
    // A refusal ends the run with false right after the question: no "over" call and no game state
    // follow.
    EXPECT_THAT(calls, ElementsAre(HasSubstr("ask 2")));
    EXPECT_THAT(states, IsEmpty());

    // Replaces the 0 of the first run, so that the old refusal is not there to meet the second
    // question.
    consent.m_askResult = -1;
    waiting = front().RunUpdate();
    // The second entry in calls is the second question, so consent is given once the update is
    // already asking.
    StepUntil([&] { return calls.size() == 2; });
    consent.m_askResult = 1;
    EXPECT_TRUE(Await(waiting));
    EXPECT_EQ(BundleRequests(), 2);
}

TEST_F(VersionModelTest, AFailureIsReportedWithAnEmptyFileNameAndAnswersFalse) {
    Publish("3");
    Listen();
    consent.m_askResult = 1;
    ASSERT_TRUE(Update());
    EXPECT_EQ(front().GetVersion(), "3");
    calls.clear();

    // Without the version file the request ends in a 404, and the version already known stays in
    // place.
    std::filesystem::remove(folder / "cdn/CDN/PC/Brume.version");
    EXPECT_FALSE(Await(front().RequestPackageVersion()));
    EXPECT_EQ(front().GetVersion(), "3");
    EXPECT_THAT(calls, ElementsAre("error '' Brume.version: HTTP status 404"));
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Brume.version: HTTP status 404")) << "the prompt shows no cause";

    calls.clear();
    // The Far asset alone changes, so version 4 needs one new bundle while the Main bundle is
    // still in the cache, hence "ask 1". The changed bundle is the first in the manifest.
    AddContent("Assets/ResOnline/Far/far.txt", "farther");
    const BundleInfo changed = Publish("4").bundles()[0];
    std::filesystem::remove(folder / "cdn/CDN/PC" / changed.fileName());
    ASSERT_TRUE(Await(front().RequestPackageVersion()));
    EXPECT_FALSE(Await(front().RunUpdate()));
    // The failure is told twice: first for the file by its name, then, after "over false", for the
    // whole run with an empty name and the file moved into the message.
    EXPECT_THAT(calls, ElementsAre(HasSubstr("ask 1"), HasSubstr("file " + changed.fileName()),
                                   "error '" + changed.fileName() + "' HTTP status 404", "over false",
                                   "error '' " + changed.fileName() + ": HTTP status 404"));
    EXPECT_THAT(console.TakeErrors(), ElementsAre(changed.fileName() + ": HTTP status 404"));
    // One try and three retries make 4. The first update's request for the old Far bundle is not
    // among them, as changed content comes under another file name.
    EXPECT_THAT(server.requests(changed.fileName()), SizeIs(4)) << "three retries";
    // The one state dates from the first update; the failed run adds none.
    EXPECT_THAT(states, ElementsAre(QelConst::Enum::eGameState::prepare));
}

TEST_F(VersionModelTest, APlayModeOutsideZeroToThreeIsAnError) {
    Publish();
    Listen();
    // Custom has the value 4, just past the accepted range.
    UsePlayMode(PlayMode::Custom);
    EXPECT_FALSE(Await(front().InitPackage()));
    EXPECT_THAT(calls, ElementsAre("error '' the play mode must be 0 to 3, not 4"));
    EXPECT_THAT(console.TakeErrors(), ElementsAre("the play mode must be 0 to 3, not 4"));
}

TEST_F(VersionModelTest, TheFilesComeFromThePlatformsFolder) {
    // The Windows editor and the desktop share the PC folder, and the web platform is the one that
    // lies under /Res instead of /CDN.
    const struct {
        PlatformId platform;
        const char* folder;
    } cases[] = {
        {PlatformId::Android, "/CDN/Android"},  {PlatformId::IPhone, "/CDN/IPhone"}, {PlatformId::Web, "/Res/WebGL"},
        {PlatformId::WindowsEditor, "/CDN/PC"}, {PlatformId::Desktop, "/CDN/PC"},
    };
    // Nothing is published, so each version request fails with a 404 and the test looks at the
    // path that was asked for. InitPackage runs again in each round, after the platform is set,
    // and TakeErrors empties the console for the next round.
    for (const auto& [platform, way] : cases) {
        SCOPED_TRACE(way);
        Device::Current().platform = platform;
        ASSERT_TRUE(Await(front().InitPackage()));
        Await(front().RequestPackageVersion());
        EXPECT_EQ(server.requests("Brume.version").back().path, std::string(way) + "/Brume.version");
        EXPECT_THAT(console.TakeErrors(), ElementsAre("Brume.version: HTTP status 404"));
    }
}

TEST_F(VersionModelTest, TheLoadsAreUnlimitedForTheFirstSecondOnly) {
    EXPECT_EQ(TimeBudget::milliseconds(), TimeBudget::kNoLimit);
    // The limit changes after frame 55 and by frame 65, which brackets one second at 60 frames.
    StepFrames(55);
    EXPECT_EQ(TimeBudget::milliseconds(), TimeBudget::kNoLimit);
    StepFrames(10);
    EXPECT_EQ(TimeBudget::milliseconds(), 30);

    // A value unlike the 30 set above shows whether a later Init starts the rule again: in that
    // case the 120 frames would end at 30, not at 12.
    TimeBudget::milliseconds(12);
    VersionModel other("Other");
    other.Init();
    EngineLayer::Dispose(*res);
    EngineLayer::Init(*res);
    StepFrames(120);
    EXPECT_EQ(TimeBudget::milliseconds(), 12) << "only the first Init of the run sets it";
    other.Dispose();
}

}  // namespace
