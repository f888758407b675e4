/*
 * Tests how a downloader picks, fetches, checks and stores bundles, against a local server and the
 * shared worker pool. A test publishes content, opens the package and updates the manifest. It
 * then either lets Download run everything to the end, or creates the downloader itself, attaches
 * Record, calls Begin and awaits the task, which lets it watch events or step in halfway.
 * BusyWorkers blocks the pool, so that receiving bytes can be told apart from checking and storing
 * them.
 */
#include <condition_variable>
#include <map>
#include <mutex>

#include <fmt/core.h>

#include "platform/assets/TextAsset.h"
#include "platform/async/Workers.h"
#include "platform/base/Files.h"
#include "support/PackageTest.h"

namespace {

using namespace Platform;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using Reply = Testing::TestServer::Reply;

/// Keeps every worker busy until it is released or destroyed, so that the jobs posted meanwhile wait.
class BusyWorkers {
public:
    BusyWorkers() {
        // As many as the pool ever has; those beyond its size wait in front of every later job.
        for (int i = 0; i < 4; ++i) {
            // Each job holds its own share of the gate. One that starts only after this object is
            // gone still finds a valid mutex, sees that it was released and ends at once.
            Workers::Shared().Post([gate = m_gate] {
                std::unique_lock lock(gate->mutex);
                gate->changed.wait(lock, [&gate] { return gate->released; });
            });
        }
    }

    // Frees the workers even when a failed assertion leaves the test early; otherwise they would
    // stay blocked for whatever uses the pool next.
    ~BusyWorkers() { Release(); }

    void Release() {
        const std::lock_guard lock(m_gate->mutex);
        // Set under the mutex, so a job between testing the flag and going to sleep cannot miss
        // the wake-up. A second call changes nothing, which lets a test release early and the
        // destructor do so again.
        m_gate->released = true;
        m_gate->changed.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
    };
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

class DownloadTest : public Testing::PackageTest {
protected:
    /// Each of the events of a downloader, as one line.
    void Record(Downloader& downloader) {
        // The callbacks write into the fixture's vectors, so this has to be called before Begin
        // for the record to be complete.
        downloader.onFileBegin = [this](const std::string& file, std::int64_t size) {
            events.push_back(fmt::format("begin {} {}", file, size));
        };
        downloader.onProgress = [this](int totalCount, int count, std::int64_t totalBytes, std::int64_t bytes) {
            // The callback passes totals first, while the record puts the current value before its
            // total: index 0 is the count of files, index 2 the bytes.
            progress.push_back({count, totalCount, bytes, totalBytes});
        };
        downloader.onFileError = [this](const std::string& file, const std::string& error) {
            events.push_back(fmt::format("error {} {}", file, error));
        };
        downloader.onOver = [this](bool succeeded) { events.push_back(fmt::format("over {}", succeeded)); };
    }

    std::vector<std::string> events;
    /// Count, total count, bytes, total bytes.
    std::vector<std::array<std::int64_t, 4>> progress;
};

TEST_F(DownloadTest, FetchesOnlyWhatIsMissingAndTellsOfIt) {
    Add("a.txt", "first");
    Add("b.txt", "second");
    const Manifest first = Publish("1");
    Open();
    UpdateManifest();

    const Ref<Downloader> downloader = Await(package->CreateDownloader({}, {}));
    EXPECT_EQ(downloader->totalCount(), 2);
    EXPECT_EQ(downloader->totalBytes(), first.bundles()[0].size + first.bundles()[1].size);
    Record(*downloader);
    downloader->Begin();
    Await(downloader->task());
    ASSERT_TRUE(downloader->succeeded()) << downloader->error();

    // The whole sequence is fixed: one begin for each bundle in the manifest's order, then a
    // single over, with no error between.
    std::vector<std::string> begun;
    for (const BundleInfo& bundle : first.bundles())
        begun.push_back(fmt::format("begin {} {}", bundle.fileName(), bundle.size));
    begun.push_back("over true");
    EXPECT_THAT(events, ElementsAreArray(begun));
    const std::int64_t total = downloader->totalBytes();
    EXPECT_EQ(progress.back(), (std::array<std::int64_t, 4>{2, 2, total, total}));
    // Compares each report with the one before it, for files and for bytes. Equal values are
    // allowed, as a report may move only one of the two.
    for (std::size_t i = 1; i < progress.size(); ++i) {
        EXPECT_TRUE(progress[i][0] >= progress[i - 1][0] && progress[i][2] >= progress[i - 1][2])
            << "no number goes back";
    }
    EXPECT_FLOAT_EQ(downloader->progress(), 1);
    EXPECT_THAT(Cached(), ElementsAre(first.bundles()[0].fileName(), first.bundles()[1].fileName(), "last.manifest"));

    // Replaces the text of b.txt, so version 2 shares a.txt's bundle with version 1 and needs one
    // new file.
    Add("b.txt", "changed");
    const Manifest second = Publish("2");
    UpdateManifest();
    EXPECT_EQ(Download()->totalCount(), 1);
    EXPECT_EQ(server.requests(PathOf(first.bundles()[0].fileName())).size(), 1) << "a.txt is unchanged";
    EXPECT_EQ(Load("a.txt"), "first");
    EXPECT_EQ(Load("b.txt"), "changed");
    // Two bundles for version 1 and one for version 2. Counted after the loads, so a load that
    // went to the network would make it more.
    EXPECT_THAT(server.requests(".bundle"), testing::SizeIs(3)) << "loads come from the cache";
}

TEST_F(DownloadTest, TheTagsChooseWhatIsDownloadedAndTheRestComesWhenItIsLoaded) {
    // A tag is given to a path prefix, so start.txt is tagged and far.txt is not.
    folder.Write("content/package.json", R"({"tags": {"Assets/ResOnline/Main/": ["main"]}})");
    Add("Assets/ResOnline/Main/start.txt", "start");
    Add("Assets/ResOnline/Later/far.txt", "far");
    const Manifest manifest = Publish();
    Open();
    UpdateManifest();

    EXPECT_EQ(Download({}, {"main"})->totalCount(), 1);
    EXPECT_THAT(server.requests(".bundle"), testing::SizeIs(1));
    // Both loads are started before either is awaited, so the second one meets a fetch that is
    // still under way.
    const auto twice = std::array{package->LoadAsset<TextAsset>("Assets/ResOnline/Later/far.txt"),
                                  package->LoadAsset<TextAsset>("Assets/ResOnline/Later/far.txt")};
    for (const auto& handle : twice) {
        ASSERT_TRUE(Succeeds(handle)) << handle->error();
        EXPECT_EQ(handle->object().As<TextAsset>()->text(), "far");
    }
    EXPECT_THAT(server.requests(".bundle"), testing::SizeIs(2)) << "the two loads share one fetch";
    EXPECT_EQ(Download()->totalCount(), 0) << "what a load fetched is kept";
}

TEST_F(DownloadTest, TenFilesAreUnderWayAtATime) {
    for (int i = 0; i < 20; ++i) Add(fmt::format("file{}.txt", i), fmt::format("content {}", i));
    const Manifest manifest = Publish();
    // Counts the requests being answered at the same moment and remembers the highest number. The
    // handlers refer to it, so it must outlive the download, which is awaited below.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int underWay = 0;
        int most = 0;
    } gate;
    for (const BundleInfo& bundle : manifest.bundles()) {
        server.On(PathOf(bundle.fileName()), [&gate, body = Published(bundle)](const auto&) {
            std::unique_lock lock(gate.mutex);
            // Counts this request in before taking the maximum, so the peak includes it.
            gate.most = std::max(gate.most, ++gate.underWay);
            gate.changed.notify_all();
            // Held until as many have come as ever will, so that the count does not depend on the server's speed.
            gate.changed.wait_for(lock, 2s, [&gate] { return gate.most >= 10; });
            --gate.underWay;
            return Reply{.body = body};
        });
    }
    Open();
    UpdateManifest();
    ASSERT_TRUE(Download()->succeeded());
    EXPECT_EQ(gate.most, 10);
    // The 20 bundles and last.manifest.
    EXPECT_EQ(Cached().size(), 21);
}

TEST_F(DownloadTest, TheNetworkReceivesWhileTheWorkersHashAndAFileTakesItsNameOnlyOnceChecked) {
    for (int i = 0; i < 3; ++i) Add(fmt::format("file{}.txt", i), fmt::format("content {}", i));
    Publish();
    Open();
    UpdateManifest();
    const Ref<Downloader> downloader = Await(package->CreateDownloader({}, {}));
    Record(*downloader);

    BusyWorkers busy;
    downloader->Begin();
    // The downloader's progress follows the bytes received, so it reaches 1 although no worker has
    // been free to check a file.
    StepUntil([&] { return downloader->progress() == 1; });
    EXPECT_EQ(progress.back()[0], 0) << "every byte has come, and no file is checked yet";
    EXPECT_THAT(Cached(), ElementsAre("last.manifest"));

    // Must come before the task is awaited: the task ends only after the checks, which are still
    // queued behind the blocked jobs.
    busy.Release();
    Await(downloader->task());
    ASSERT_TRUE(downloader->succeeded()) << downloader->error();
    EXPECT_EQ(Cached().size(), 4);
    EXPECT_EQ(Load("file2.txt"), "content 2");
}

TEST_F(DownloadTest, TheNetworkWaitsForTheWorkersWhenTheyFallFarBehind) {
    // 4 MiB that cannot be packed smaller, so about that much really has to cross the network.
    const std::string large = Incompressible(4 << 20);
    Add("large.bytes", large);
    Publish();
    Open();
    UpdateManifest();
    const Ref<Downloader> downloader = Await(package->CreateDownloader({}, {}));
    Record(*downloader);

    BusyWorkers busy;
    downloader->Begin();
    // Waits until the transfer is well under way. Half a MiB must therefore fit into what may be
    // received ahead of the workers, and the whole bundle must not.
    StepUntil([&] { return !progress.empty() && progress.back()[2] >= 512 << 10; });
    // Time enough for the rest to come over loopback, if nothing held it back.
    for (int frame = 0; frame < 100; ++frame) {
        // Waits up to a millisecond for a post, then runs a frame, so reports from the network
        // still arrive while the workers stand still.
        Mailbox::Main().WaitForPost(1ms);
        Step();
    }
    EXPECT_LT(progress.back()[2], downloader->totalBytes()) << "what is received and not yet stored stays bounded";

    busy.Release();
    Await(downloader->task());
    ASSERT_TRUE(downloader->succeeded()) << downloader->error();
    EXPECT_EQ(Load("large.bytes"), large);
}

TEST_F(DownloadTest, RetriesTakeTurnsBetweenTheMainAndTheFallbackAddress) {
    Add("a.txt", "first");
    const BundleInfo bundle = Publish().bundles()[0];
    // Nothing is published under /main, so the main address answers 404 while the fallback still
    // works.
    remote->main = server.url("/main");
    Open();
    UpdateManifest();
    // One retry is enough: the first attempt fails at the main address and the second succeeds at
    // the fallback.
    ASSERT_TRUE(Download({.retries = 1})->succeeded());
    EXPECT_EQ(Load("a.txt"), "first");

    // With the file gone from the cache there is something to fetch again. The fallback is then
    // changed on the open package, and later attempts already use the new address.
    std::filesystem::remove(cacheFolder() / bundle.fileName());
    remote->fallback = server.url("/fallback");
    const Ref<Downloader> failed = Await(package->CreateDownloader({}, {.retries = 3}));
    Record(*failed);
    failed->Begin();
    Await(failed->task());
    EXPECT_FALSE(failed->succeeded());
    EXPECT_THAT(failed->error(), HasSubstr(bundle.fileName()));
    // Three retries make four attempts, yet the file's error is reported once, after the last of
    // them.
    EXPECT_THAT(events,
                ElementsAre(HasSubstr("begin"), "error " + bundle.fileName() + " HTTP status 404", "over false"));
    std::vector<std::string> tried;
    for (const auto& request : server.requests(bundle.fileName())) tried.push_back(request.path);
    const std::string main = "/main/" + bundle.fileName();
    const std::string fallback = "/fallback/" + bundle.fileName();
    // The first two come from the download that succeeded, the other four from the one that
    // failed. Each download begins at the main address.
    EXPECT_THAT(tried, ElementsAre(main, PathOf(bundle.fileName()), main, fallback, main, fallback));
}

TEST_F(DownloadTest, ASlowLinkFinishesAndAStalledOneFails) {
    Add("a.txt", std::string(64 << 10, 'x'));
    const BundleInfo bundle = Publish().bundles()[0];
    const std::string body = Published(bundle);
    // Every piece comes before the time-out, while the whole takes several times as long.
    server.Answer(PathOf(bundle.fileName()), {.body = body, .pieces = 10, .pieceSeconds = 0.1});
    Open();
    UpdateManifest();
    // Without a floor any byte is progress.
    const auto slow = Download({.retries = 0, .timeoutSeconds = 0.5f, .floorBytesPerSecond = 0});
    EXPECT_TRUE(slow->succeeded()) << slow->error();

    std::filesystem::remove(cacheFolder() / bundle.fileName());
    // A hundred bytes arrive and then nothing more, with the connection left open. Only the
    // time-out can end this attempt.
    server.Answer(PathOf(bundle.fileName()), {.body = body.substr(0, 100), .then = Reply::Then::Stall});
    const auto stalled = Download({.retries = 0, .timeoutSeconds = 0.5f});
    EXPECT_THAT(stalled->error(), HasSubstr("stalled"));
}

TEST_F(DownloadTest, CancellingEndsTheDownloadAndKeepsWhatIsFinished) {
    Add("a.txt", "first");
    Add("b.txt", "second");
    const Manifest manifest = Publish();
    // The second bundle sends two bytes and hangs, so the download is certain to be unfinished
    // when it is cancelled.
    server.Answer(PathOf(manifest.bundles()[1].fileName()), {.body = "se", .then = Reply::Then::Stall});
    Open();
    UpdateManifest();
    const Ref<Downloader> downloader = Await(package->CreateDownloader({}, {}));
    downloader->Begin();
    // A bundle appears under its final name only when it is complete, so from here on the first
    // one counts as finished.
    StepUntil([&] { return std::filesystem::exists(cacheFolder() / manifest.bundles()[0].fileName()); });
    downloader->Cancel();
    // The task also ends after a cancel, without waiting for the stalled reply.
    Await(downloader->task());
    EXPECT_EQ(downloader->error(), "the download was cancelled");
    EXPECT_THAT(Cached(), ElementsAre(manifest.bundles()[0].fileName(), "last.manifest"));
}

TEST_F(DownloadTest, APruneKeepsWhatTheNewestVersionNamesAndTheBundlesInUse) {
    Add("still.txt", "the same in every version");
    Open();
    Ref<PackageHandle> held;
    std::string heldFile;
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        Add("changing.txt", fmt::format("version {}", version));
        // In the first round this names only0.txt, which does not exist; remove then returns false
        // and does not throw.
        std::filesystem::remove(folder / fmt::format("content/only{}.txt", version - 1));
        Add(fmt::format("only{}.txt", version), fmt::format("only in version {}", version));
        const Manifest manifest = Publish(std::to_string(version));
        UpdateManifest();
        ASSERT_TRUE(Download()->succeeded());
        if (version == 1) {
            // The handle from version 1 is held through the later rounds, so its bundle stays in
            // use although versions 2 to 4 no longer name it.
            held = package->LoadAsset<TextAsset>("changing.txt");
            ASSERT_TRUE(Succeeds(held));
            heldFile = manifest.Find("changing.txt")->fileName();
        }
        Await(package->PruneCache());

        std::vector<std::string> kept{"last.manifest", heldFile};
        for (const BundleInfo& bundle : manifest.bundles()) kept.push_back(bundle.fileName());
        // In the first round the held file is also one of the manifest's bundles and would be
        // listed twice. Sorting puts equal names side by side, as unique needs, and matches the
        // order in which Cached lists them.
        std::ranges::sort(kept);
        kept.erase(std::ranges::unique(kept).begin(), kept.end());
        EXPECT_EQ(Cached(), kept);
    }
    // A bundle that every version names was fetched once.
    std::map<std::string, int> fetches;
    for (const auto& request : server.requests(".bundle")) ++fetches[request.path];
    EXPECT_THAT(fetches, testing::Each(testing::Pair(testing::_, 1)));
    // One bundle for still.txt, four for the versions of changing.txt and four for the onlyN.txt
    // files: nine in all.
    EXPECT_EQ(fetches.size(), 1 + 4 + 4);

    // The order matters: the handle is given up, the unused asset is unloaded, and only then can
    // the prune find the bundle free to delete.
    held->Release();
    Await(package->UnloadUnusedAssets(1));
    Await(package->PruneCache());
    EXPECT_THAT(Cached(), testing::Not(testing::Contains(heldFile)));
}

}  // namespace
