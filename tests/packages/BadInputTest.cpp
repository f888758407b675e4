/*
 * Runs a package through version request, manifest update, download and load while the server's
 * replies, the cached files or the process's file-size limit are made bad. The usual order is
 * Publish, Open, UpdateManifest, then Download or Load, as each stage works on what the one before
 * it left. The tables of bad replies run against one open package, so later cases meet a package
 * that has already failed several times. After each test the fixture's destructor looks at where
 * files were written.
 */
#include <csignal>

#include <fmt/core.h>
#include <sys/resource.h>

#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "support/PackageTest.h"

// What a server, the disk or a killed process may do to a package. Each ends in a reported failure or in a repair,
// leaves no partial file under a final name, and writes nothing outside the cache.
namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Reply = Testing::TestServer::Reply;
using Then = Reply::Then;

class BadInputTest : public Testing::PackageTest {
protected:
    BadInputTest() { Add("a.txt", "first"); }

    ~BadInputTest() override {
        // Walks the whole data folder while the base class still holds it, as a derived destructor
        // runs first. A path such as "packages/Brume/x" passes, and "tmp/evil.bundle" fails the
        // test that wrote it.
        for (std::filesystem::recursive_directory_iterator entry(folder / "data"), end; entry != end; ++entry) {
            const std::string relative = entry->path().lexically_relative(folder / "data").generic_string();
            EXPECT_TRUE(relative == "packages" || relative.starts_with("packages/Brume")) << relative;
        }
    }
};

TEST_F(BadInputTest, ABadVersionAnswerFailsTheRequest) {
    Publish();
    Open();
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"path steps", {.body = "../../../../tmp/evil"}},
        {"a folder", {.body = "1/../../x"}},
        {"HTML", {.body = "<!DOCTYPE html>\n<html><body>502 Bad Gateway</body></html>\n"}},
        {"nothing", {.body = ""}},
        {"endless", {.body = "1111111111", .then = Then::RepeatForever}},
        {"cut short", {.body = "1", .then = Then::Disconnect}},
        {"stalled", {.body = "1", .then = Then::Stall}},
        {"a local file",
         {.status = 302, .headers = {{"Location", "file://" + (folder / "cdn/CDN/PC/Brume.version").string()}}}},
        {"missing", {.status = 404}},
    };
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        server.Answer("/CDN/PC/Brume.version", reply);
        // Half a second bounds the stalled case, which would otherwise never end by itself.
        const auto version = package->RequestVersion(0.5f);
        EXPECT_FALSE(Succeeds(version));
        EXPECT_THAT(version->error(), HasSubstr("Brume.version"));
        EXPECT_EQ(version->result(), "");
    }
    // A version with path steps is turned down before an address is built from it: the server sees
    // no manifest request at all.
    EXPECT_FALSE(Succeeds(package->UpdateManifest("../1", 5)));
    EXPECT_THAT(server.requests(".manifest"), IsEmpty());

    // A UTF-8 byte order mark, blanks and a line end around the number are tolerated and stripped,
    // so the result is exactly "1".
    server.Answer("/CDN/PC/Brume.version", {.body = "\xEF\xBB\xBF 1 \r\n"});
    const auto version = package->RequestVersion(5);
    ASSERT_TRUE(Succeeds(version));
    EXPECT_EQ(version->result(), "1");
    EXPECT_THAT(server.requests("Brume.version").back().target, testing::MatchesRegex(".*\\?[0-9]+"))
        << "the address carries the time, so that no cache answers";
}

TEST_F(BadInputTest, AManifestThatIsNotWhatItShouldBeIsRefused) {
    const Manifest manifest = Publish();
    const BundleInfo& bundle = manifest.bundles()[0];
    const std::string good = manifest.ToJson();
    // Each altered manifest differs from a valid one in a single respect, so a refusal can be put
    // down to that. The search texts must match the spacing that ToJson writes: if one were not
    // found, the reply would stay valid and its case would fail.
    const auto changed = [&](std::string_view from, std::string_view to) { return ReplaceAll(good, from, to); };
    Open();
    // The endless case sends 1 MiB of blanks over and over. Blanks are legal before a JSON value,
    // so the text never becomes wrong, only too long or too late.
    const struct {
        const char* what;
        Reply reply;
    } cases[] = {
        {"HTML", {.body = "<html><head><title>Error</title></head><body>Not found</body></html>"}},
        {"a file with path steps", {.body = changed(bundle.fileName(), "../../../../tmp/evil.bundle")}},
        {"a digest with path steps", {.body = changed(bundle.sha256, "../../../../../tmp/evil")}},
        {"another version", {.body = changed(R"("version": "1")", R"("version": "2")")}},
        {"another package", {.body = changed(R"("package": "Brume")", R"("package": "Other")")}},
        {"a negative size", {.body = changed(fmt::format(R"("size": {})", bundle.size), R"("size": -1)")}},
        {"cut short", {.body = good.substr(0, good.size() / 2)}},
        {"endless", {.body = std::string(1 << 20, ' '), .then = Then::RepeatForever}},
        {"stalled", {.body = good.substr(0, 10), .then = Then::Stall}},
    };
    for (const auto& [what, reply] : cases) {
        SCOPED_TRACE(what);
        server.Answer("/CDN/PC/Brume_1.manifest", reply);
        const Ref<Operation> update = package->UpdateManifest("1", 0.5f);
        EXPECT_FALSE(Succeeds(update));
        EXPECT_THAT(update->error(), HasSubstr("Brume_1.manifest"));
        // No valid manifest has been loaded in this test, so the exception shows that the refused
        // one was not taken even in part.
        EXPECT_THROW(Await(package->CreateDownloader({}, {})), std::logic_error) << "no manifest was taken";
    }
    // Not even last.manifest is there, the file that a successful update leaves in the cache.
    EXPECT_THAT(Cached(), IsEmpty());
}

TEST_F(BadInputTest, ABadBodyFailsItsFileAndLeavesNothingBehind) {
    // Copied, so that the entry does not depend on how long the manifest returned by Publish
    // lives.
    const BundleInfo bundle = Publish().bundles()[0];
    const std::string body = Published(bundle);
    std::string altered = body;
    // Flipping one bit keeps the length, so a size check passes and only the digest can tell the
    // difference.
    altered[altered.size() / 2] ^= 1;
    Open();
    UpdateManifest();
    const struct {
        const char* what;
        Reply reply;
        const char* cause;
    } cases[] = {
        {"cut short", {.body = body.substr(0, 10), .then = Then::Disconnect}, ""},
        {"changed", {.body = altered}, "not what the manifest announces"},
        {"too long", {.body = body + "x"}, "larger than"},
        {"endless", {.body = body, .then = Then::RepeatForever}, "larger than"},
        {"stalled", {.body = body.substr(0, 10), .then = Then::Stall}, "stalled"},
        {"an HTML page", {.body = "<html><body>Maintenance</body></html>"}, "bytes came"},
        {"a local file",
         {.status = 302, .headers = {{"Location", "file://" + (folder / "cdn").string() + PathOf(bundle.fileName())}}},
         ""},
        {"missing", {.status = 404}, "404"},
    };
    for (const auto& [what, reply, cause] : cases) {
        SCOPED_TRACE(what);
        server.Answer(PathOf(bundle.fileName()), reply);
        // Without retries each bad reply is met once, and its own error is the one reported.
        const Ref<Downloader> downloader = Download({.retries = 0, .timeoutSeconds = 0.5f});
        EXPECT_FALSE(downloader->succeeded());
        EXPECT_THAT(downloader->error(), HasSubstr(bundle.fileName() + ": "));
        EXPECT_THAT(downloader->error(), HasSubstr(cause));
        // Checked after every case: neither the bundle's final name nor a temporary file remains
        // beside the manifest.
        EXPECT_THAT(Cached(), ElementsAre("last.manifest"));
    }

    // Takes the scripted reply away. The cache still lacks the bundle, so the load has to fetch
    // it, which shows that the failures did no lasting harm.
    server.On(PathOf(bundle.fileName()), {});
    EXPECT_EQ(Load("a.txt"), "first");
}

TEST_F(BadInputTest, AFullDiskFailsTheDownloadUntilThereIsRoomAgain) {
    // 256 KiB that cannot be packed smaller, so the bundle is sure to exceed the 64 KiB limit set
    // below.
    Add("a.txt", Incompressible(256 << 10));
    Publish();
    Open();
    UpdateManifest();

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    // The limit and the signal handling belong to the whole process, so both are put back before
    // anything else is written.
    const auto restore = [&] {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, SIG_DFL);
    };
    // Writing past the limit fails as writing to a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process may raise
    // the soft one again. SIGXFSZ has to be ignored first, because its default action ends the
    // process; ignored, the write fails with EFBIG, whose text is "File too large".
    rlimit full = before;
    full.rlim_cur = 64 << 10;
    setrlimit(RLIMIT_FSIZE, &full);
    const Ref<Downloader> failed = Download({.retries = 1});
    restore();

    EXPECT_FALSE(failed->succeeded());
    EXPECT_THAT(failed->error(), HasSubstr("File too large"));
    EXPECT_THAT(Cached(), ElementsAre("last.manifest"));
    EXPECT_TRUE(Download()->succeeded());
    EXPECT_EQ(Load("a.txt").size(), 256 << 10);
}

TEST_F(BadInputTest, ADamagedCachedBundleIsFetchedAgain) {
    Add("b.txt", "second");
    const Manifest manifest = Publish();
    Open();
    UpdateManifest();
    ASSERT_TRUE(Download()->succeeded());
    Close();

    const BundleInfo& same = manifest.bundles()[0];
    std::string damaged = Published(same);
    // XOR with a value other than zero is sure to change the byte, while the size stays right. The
    // other bundle loses its first byte below, so its size is wrong.
    damaged[damaged.size() - 30] ^= 0x55;
    folder.Write(cacheFolder() / same.fileName(), damaged);
    const BundleInfo& shorter = manifest.bundles()[1];
    folder.Write(cacheFolder() / shorter.fileName(), Published(shorter).substr(1));

    Open();
    UpdateManifest();
    // Only the shortened bundle is counted. The one with the changed byte has the announced size
    // and goes unnoticed until it is loaded.
    EXPECT_EQ(Await(package->CreateDownloader({}, {}))->totalCount(), 1) << "a start looks at the sizes only";
    EXPECT_EQ(Load("a.txt"), "first");
    EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr("the local copy of a.txt is damaged")));
    // The load did not just return good bytes, it also replaced the damaged file in the cache.
    EXPECT_EQ(folder.Read(cacheFolder() / same.fileName()), Published(same));
    EXPECT_EQ(Load("b.txt"), "second");
    EXPECT_EQ(folder.Read(cacheFolder() / shorter.fileName()), Published(shorter));
}

TEST_F(BadInputTest, TheNextStartKeepsTheFinishedFilesAndClearsTheLeftoversOfAKilledProcess) {
    const BundleInfo bundle = Publish().bundles()[0];
    Open();
    UpdateManifest();
    ASSERT_TRUE(Download()->succeeded());
    Close();

    // A killed process leaves its temporary files unlocked; one that is still being written is locked.
    const std::string leftover = bundle.fileName() + ".4242-0.part";
    folder.Write(cacheFolder() / leftover, "half");
    // This object holds the lock for as long as it lives, so it must stay in scope until the
    // package has been opened and the cache looked at.
    PendingFile beingWritten = *PendingFile::Create(cacheFolder() / "other.bundle");
    const std::string written = std::filesystem::path(beingWritten.temporaryPath()).filename();

    Open();
    EXPECT_THAT(Cached(), ElementsAre(bundle.fileName(), "last.manifest", written));
    UpdateManifest();
    // Nothing is left to fetch: the bundle finished before the restart was recognised and kept.
    EXPECT_EQ(Download()->totalCount(), 0);
    EXPECT_EQ(Load("a.txt"), "first");
}

}  // namespace
