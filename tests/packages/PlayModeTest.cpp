/*
 * Opens a package in each play mode and checks where its content comes from: the source folder,
 * the copy shipped in the app, or the test server. A test first prepares content with Add, Ship or
 * Publish, then calls Open and UpdateManifest, and only then loads. The server's request log and
 * the data folder show what was fetched and what was kept on disk. The remaining tests cover setup
 * errors, unloading and the time budget per frame.
 */
#include "platform/assets/TextAsset.h"
#include "platform/packages/PackageManager.h"
#include "platform/packages/TimeBudget.h"
#include "qel-content/Publisher.h"
#include "support/PackageTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class PlayModeTest : public Testing::PackageTest {
protected:
    // Every test starts with this one file in the source folder.
    PlayModeTest() { Add("a.txt", "first"); }

    /// Publishes the content into the app, as the package's shipped copy.
    Manifest Ship() const {
        return Content::Publish(
            {.source = folder / "content", .version = "1", .folder = folder / "app/StreamingAssets/Brume"});
    }
};

TEST_F(PlayModeTest, TheEditorSimulationReadsTheSourceFolderAsItIs) {
    Open(PlayMode::EditorSimulation);
    UpdateManifest();
    EXPECT_EQ(Load("a.txt"), "first");
    // Nothing is published after the edit, so a changed result can come only from the source
    // folder itself.
    Add("a.txt", "edited");
    Add("new.txt", "new");
    EXPECT_EQ(Load("a.txt"), "first") << "until it is unloaded, as a bundle would be";
    // Load must leave no handle behind, or the old text would survive this call.
    Await(package->UnloadUnusedAssets(10));
    EXPECT_EQ(Load("a.txt"), "edited");
    EXPECT_EQ(Load("new.txt"), "new");
    // For a failed load the helper returns the error's text, which is why it can be matched like
    // content.
    EXPECT_THAT(Load("missing.txt"), HasSubstr("does not hold it"));
    EXPECT_EQ(Download()->totalCount(), 0);
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(PlayModeTest, TheOfflineModeTakesEverythingFromTheShippedCopy) {
    Ship();
    Open(PlayMode::Offline);
    UpdateManifest();
    EXPECT_EQ(Load("a.txt"), "first");
    EXPECT_EQ(Download()->totalCount(), 0);
    EXPECT_THAT(server.requests(), IsEmpty());
    // Reading the shipped copy must not create a download cache.
    EXPECT_FALSE(std::filesystem::exists(folder / "data/packages"));
}

TEST_F(PlayModeTest, TheHostModeDownloadsNothingThatIsShipped) {
    const Manifest shipped = Ship();
    // Added after Ship and before Publish, so the app holds a.txt alone while the server offers
    // both. That leaves one bundle of two to download.
    Add("b.txt", "second");
    const Manifest published = Publish();
    Open(PlayMode::Host);
    UpdateManifest();
    EXPECT_EQ(Download()->totalCount(), 1);
    EXPECT_EQ(Load("a.txt"), "first");
    EXPECT_EQ(Load("b.txt"), "second");
    // The filter leaves out requests for other files, such as those about the manifest. The single
    // bundle fetched is the second published one, that of b.txt.
    EXPECT_THAT(server.requests(".bundle"), ElementsAre(testing::Field(&Testing::TestServer::Request::path,
                                                                       PathOf(published.bundles()[1].fileName()))));
}

TEST_F(PlayModeTest, TheWebModeKeepsNothingOnDisk) {
    Publish();
    Open(PlayMode::Web);
    UpdateManifest();
    EXPECT_EQ(Download()->totalCount(), 0) << "nothing is fetched ahead";
    EXPECT_EQ(Load("a.txt"), "first");
    // The load itself fetches the bundle, on demand.
    EXPECT_THAT(server.requests(".bundle"), testing::SizeIs(1));
    EXPECT_FALSE(std::filesystem::exists(folder / "data/packages"));
}

TEST_F(PlayModeTest, ASetUpThatCannotWorkIsAnError) {
    const struct {
        PackageSetup setup;
        const char* error;
    } cases[] = {
        {{.mode = PlayMode::Custom}, "the play mode must be 0 to 3, not 4"},
        {{.mode = static_cast<PlayMode>(9)}, "the play mode must be 0 to 3, not 9"},
        {{.mode = PlayMode::Host}, "need a content server"},
        {{.mode = PlayMode::Web}, "need a content server"},
    };
    package = PackageManager::Create("Brume");
    for (const auto& [setup, error] : cases) {
        const Ref<Operation> initialized = package->Initialize(setup);
        EXPECT_FALSE(Succeeds(initialized));
        EXPECT_THAT(initialized->error(), HasSubstr(error));
    }
    const auto version = package->RequestVersion(5);
    EXPECT_FALSE(Succeeds(version));
    EXPECT_EQ(version->error(), "the package Brume has not been initialized");
    EXPECT_THAT(Load("a.txt"), HasSubstr("has not been initialized"));
    EXPECT_THROW(PackageManager::Create("Brume"), std::logic_error) << "it is still open";
}

TEST_F(PlayModeTest, UnusedAssetsAreUnloadedOnceNoHandleHoldsThem) {
    Add("b.txt", "second");
    Publish();
    Open();
    UpdateManifest();
    const Ref<PackageHandle> kept = package->LoadAsset<TextAsset>("a.txt");
    const Ref<PackageHandle> dropped = package->LoadAsset<TextAsset>("b.txt");
    ASSERT_TRUE(Succeeds(kept) && Succeeds(dropped));
    // These references do not keep the assets loaded. They turn false once the object is gone,
    // which makes the unloading visible.
    const Ref<Object> a = kept->object();
    const Ref<Object> b = dropped->object();

    dropped->Release();
    // A second Release of the same handle must do no harm.
    dropped->Release();
    Await(package->UnloadUnusedAssets(10));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);

    kept->Release();
    Await(package->UnloadUnusedAssets(10));
    EXPECT_FALSE(a);
    // An unloaded asset can be loaded afresh.
    EXPECT_EQ(Load("a.txt"), "first");
}

TEST_F(PlayModeTest, TheTimeBudgetLetsTheFirstTurnOfAFrameGoOn) {
    const auto turns = [](int count) {
        std::vector<Task<>> all;
        // The lambda captures nothing on purpose: it is gone at the end of this statement while
        // its coroutine still waits, so a capture would dangle.
        for (int i = 0; i < count; ++i) all.push_back([]() -> Task<> { co_await TimeBudget::Turn(); }());
        return all;
    };
    const auto done = [](const std::vector<Task<>>& all) { return std::ranges::count_if(all, &Task<>::done); };

    EXPECT_EQ(TimeBudget::milliseconds(), TimeBudget::kNoLimit);
    const auto unlimited = turns(3);
    EXPECT_EQ(done(unlimited), 0) << "a turn comes in a later frame";
    // Without a limit, one frame serves all three waiting turns.
    Step();
    EXPECT_EQ(done(unlimited), 3);

    // A budget of 0 is used up at once, yet the first turn of each frame still runs. Three waiting
    // tasks thus finish one by one in frames 1, 2 and 3, and none starves.
    TimeBudget::milliseconds(0);
    const auto limited = turns(3);
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        EXPECT_EQ(done(limited), frame);
    }
}

}  // namespace
