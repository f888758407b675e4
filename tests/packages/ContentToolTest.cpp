/*
 * Tests the content tools: packing a source folder into a versioned publication, making keys,
 * setting up a new game from a starter, and serving a publication over HTTP. The fixture writes a
 * small source folder and a key pair. Pack publishes from them into cdn/CDN/PC, and Published
 * records the names and write times found there, so a test can tell a file left alone from one
 * written again. The server test packs first, because it serves that output.
 */
#include <algorithm>
#include <iterator>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/code/Signature.h"
#include "platform/net/WebRequest.h"
#include "qel-content/ContentServer.h"
#include "qel-content/Publisher.h"
#include "qel-content/Starter.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;
namespace fs = std::filesystem;

class ContentToolTest : public Testing::EngineTest {
protected:
    ContentToolTest() {
        folder.Write("content/a.txt", "first");
        folder.Write("content/code/game.so", "machine code");
        // Everything under code/ is tagged "main" and signed. Packing therefore yields three
        // bundles: a.txt, code/game.so and the signature of the latter.
        folder.Write("content/package.json", R"({"tags": {"code/": ["main"]}, "sign": ["code/"]})");
        // The keys lie beside the content folder, not in it, since packing refuses a source that
        // holds a private key.
        Content::MakeKeys(folder / "keys");
    }

    // Every version goes to the same folder, so successive calls build up a history there.
    Manifest Pack(const std::string& version) const {
        return Content::Publish({.source = folder / "content",
                                 .version = version,
                                 .signingKey = folder / "keys/signing.pem",
                                 .folder = folder / "cdn/CDN/PC"});
    }

    // Comparing two of these maps finds files added, removed or rewritten. It needs a Pack before
    // it, as iterating over a missing folder throws.
    std::map<std::string, fs::file_time_type> Published() const {
        std::map<std::string, fs::file_time_type> files;
        for (const auto& entry : fs::directory_iterator(folder / "cdn/CDN/PC"))
            files[entry.path().filename()] = entry.last_write_time();
        return files;
    }
};

TEST_F(ContentToolTest, PackingIsReproducibleAndKeepsTheFilesOfOlderVersions) {
    const Manifest first = Pack("1");
    ASSERT_EQ(first.bundles().size(), 3);
    const BundleInfo& signature = *first.Find(SignatureAddressOf("code/game.so"));
    // The signature takes on the tags of the file it signs, so choosing by "main" brings both.
    EXPECT_THAT(signature.tags, ElementsAre("main"));
    EXPECT_THAT(first.Find("code/game.so")->tags, ElementsAre("main"));
    EXPECT_TRUE(first.Find("a.txt")->tags.empty());
    const auto before = Published();

    // Packing the same source under the same version again gives the same manifest, digests
    // included, so the signature has to come out the same too.
    EXPECT_EQ(Pack("1").ToJson(), first.ToJson());
    EXPECT_EQ(Published(), before) << "a file that is already right is not written again";

    folder.Write("content/a.txt", "changed");
    const Manifest second = Pack("2");
    EXPECT_NE(second.Find("a.txt")->sha256, first.Find("a.txt")->sha256);
    EXPECT_EQ(second.Find("code/game.so")->sha256, first.Find("code/game.so")->sha256);
    EXPECT_EQ(folder.Read("cdn/CDN/PC/Brume.version"), "2");
    // Only a.txt's bundle and the manifest get new names. Brume.version is overwritten in place,
    // the code and its signature keep their names, and the files of version 1 stay for clients
    // that still use them.
    EXPECT_EQ(Published().size(), before.size() + 2) << "the new bundle and the new manifest";
}

TEST_F(ContentToolTest, PackingRefusesWhatWouldGoWrong) {
    // Takes the publication by value and checks only part of the message, so a case names just the
    // words that matter. Each case starts again from good and spoils one field.
    const auto refuses = [&](Content::Publication publication, const std::string& message) {
        SCOPED_TRACE(message);
        EXPECT_THAT([&] { Content::Publish(publication); }, ThrowsMessage<std::runtime_error>(HasSubstr(message)));
    };
    const Content::Publication good{.source = folder / "content",
                                    .version = "1",
                                    .signingKey = folder / "keys/signing.pem",
                                    .folder = folder / "cdn/CDN/PC"};
    Content::Publication publication = good;
    publication.version = "../1";
    refuses(publication, "--version \"../1\"");
    publication = good;
    publication.signingKey.clear();
    refuses(publication, "--key is needed");
    publication = good;
    // Output inside the source would be taken for content by the next packing.
    publication.folder = folder / "content/out";
    refuses(publication, "must not lie inside the source folder");
    publication = good;
    publication.source = folder / "nothing";
    refuses(publication, "nothing: not a folder");
    // A key pair made in the source by mistake: the public half may be published, the private half never.
    Content::MakeKeys(folder / "content/Assets/keys");
    refuses(good, "Assets/keys/signing.pem: holds a private key");
    // A key pasted into another file, made here so that no private key stands in the repository.
    const std::string pasted = folder.Read("content/Assets/keys/signing.pem");
    // The first key file goes before the pasted one is tried, so the refusal can only be about
    // notes.txt. The public half stays in the source and is no obstacle.
    fs::remove(folder / "content/Assets/keys/signing.pem");
    folder.Write("content/notes.txt", "the old key:\n" + pasted);
    refuses(good, "notes.txt: holds a private key");
    fs::remove_all(folder / "content/Assets/keys");
    fs::remove(folder / "content/notes.txt");
    // A key that the app does not trust, found before anything is published.
    Content::MakeKeys(folder / "other");
    publication = good;
    publication.trustedKey = folder / "other/trusted.pem";
    refuses(publication, (folder / "keys/signing.pem").string() + ": is not the private half of " +
                             (folder / "other/trusted.pem").string());
    // Covers every refusal above, none of which may have created the output folder. It must stand
    // before the first publication that succeeds.
    EXPECT_FALSE(fs::exists(folder / "cdn"));
    publication = good;
    publication.trustedKey = folder / "keys/trusted.pem";
    EXPECT_EQ(Content::Publish(publication).bundles().size(), 3);

    // An existing key pair is never overwritten: losing the private half would leave apps that
    // trust its public half without updates they accept.
    EXPECT_THAT([&] { Content::MakeKeys(folder / "keys"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("signing.pem: exists already")));
    // Masking with perms::all leaves the nine permission bits, which must be 0600: the owner reads
    // and writes, nobody else does either.
    EXPECT_EQ(fs::status(folder / "keys/signing.pem").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ContentToolTest, ANewGameHasTheStarterItsOwnKeysAndAPresetForTheInstalledCopy) {
    folder.Write("starter/app/app.json", "{}");
    folder.Write("starter/content/package.json", "{}");
    // The placeholder stands here twice, so replacing only its first occurrence would be noticed.
    folder.Write("starter/gameplay/CMakePresets.json", R"({"prefix": "@QEL_PREFIX@", "again": "@QEL_PREFIX@"})");
    Content::MakeStarter(folder / "game", folder / "starter", "/opt/qel");

    // The app gets a copy of the public key only; the private half stays under keys/.
    EXPECT_EQ(folder.Read("game/app/trusted.pem"), folder.Read("game/keys/trusted.pem"));
    EXPECT_TRUE(fs::exists(folder / "game/keys/signing.pem"));
    EXPECT_EQ(folder.Read("game/content/package.json"), "{}");
    EXPECT_EQ(folder.Read("game/gameplay/CMakePresets.json"), R"({"prefix": "/opt/qel", "again": "/opt/qel"})");
    // A prefix without an installation brings a warning, not a failure, and the game is made all
    // the same. The test counts on /opt/qel not being an installed copy.
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("/opt/qel: not an installed copy, so gameplay/ will not find "
                                                    "QelEngine there"));

    EXPECT_THAT([&] { Content::MakeStarter(folder / "game", folder / "starter", "/opt/qel"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("game: exists and is not empty")));
    EXPECT_THAT([&] { Content::MakeStarter(folder / "other", folder / "nothing", "/opt/qel"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("nothing: holds no starter")));
    // The starter is checked before the target is created, so a failed call leaves no empty folder
    // that would look like a game.
    EXPECT_FALSE(fs::exists(folder / "other"));
}

TEST_F(ContentToolTest, TheServerAnswersTheAccountRequestsAndServesItsFolderOnly) {
    Pack("1");
    // This file exists one level above the served folder, so a 404 for it below means that it was
    // refused, not that it was missing.
    folder.Write("secret.txt", "outside");
    // Port 0 lets the system pick a free one, so parallel runs do not collide; server.url() tells
    // which it was.
    const Content::ContentServer server(folder / "cdn", 0);
    const auto post = [&](const std::string& path, std::string body) {
        return Await(WebRequest{.url = server.url() + path, .method = "POST", .body = std::move(body)}.Send());
    };
    const auto get = [&](const std::string& path) { return Await(WebRequest{.url = server.url() + path}.Send()); };

    const WebResponse config = post("/accsvr/urlConfig/getConfig", R"({"game_key": "k", "accountId": ""})");
    ASSERT_TRUE(config.succeeded()) << config.error;
    const auto answer = nlohmann::json::parse(config.text());
    // The server names itself as the update address, so a client goes on to fetch its package from
    // the same place.
    EXPECT_EQ(answer.at("updateUrl"), server.url());
    EXPECT_EQ(answer.at("need_forceupdate"), 0);
    EXPECT_EQ(answer.at("isss"), 0);

    EXPECT_EQ(post("/accsvr/beforeEnterGameDot/addDot", "{\"clientType\": 1,\n\"x\": 2}").text(), "{}");

    EXPECT_EQ(get("/CDN/PC/Brume.version").text(), "1");
    EXPECT_EQ(get("/").status, 200);
    // Percent-encoded dots are decoded before the path is judged, as the log lines below show:
    // "/%2e%2e/secret.txt" is logged as "/../secret.txt". A folder counts as missing too.
    for (const char* outside : {"/%2e%2e/secret.txt", "/CDN/%2E%2E/%2e%2e/secret.txt", "/CDN/PC", "/CDN/PC/missing"}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(get(outside).status, 404);
    }
    const std::string manifest = "/CDN/PC/" + Manifest::FileName("Brume", "1");
    WebRequest part{.url = server.url() + manifest};
    // Both ends of a range are included, so 2-5 is four bytes, the number that the log must show.
    part.headers.emplace_back("Range", "bytes=2-5");
    EXPECT_EQ(Await(part.Send()).status, 206);
    // %0A decodes to a line feed. The log writes it as \x0A, so a path cannot start a log line of
    // its own.
    EXPECT_EQ(get("/CDN/PC/a%0Aforged").status, 404);

    // Each request in one line, as it was answered; the bytes are those sent, so a text may go compressed. A line
    // is written once its answer has gone out, so it may come after the client has read the answer.
    std::vector<std::string> lines;
    // Eleven lines are due: ten requests, and the tracking line that addDot adds. Lines taken in
    // earlier steps are kept, and a surplus line ends the wait too but then fails the match below.
    StepUntil([&] {
        std::ranges::move(console.TakeInfos(), std::back_inserter(lines));
        return lines.size() >= 11;
    });
    using testing::MatchesRegex;
    EXPECT_THAT(lines, testing::UnorderedElementsAre(
                           MatchesRegex("POST /accsvr/urlConfig/getConfig 200 [0-9]+ bytes"),
                           R"(tracking {"clientType": 1,\x0A"x": 2})",
                           MatchesRegex("POST /accsvr/beforeEnterGameDot/addDot 200 [0-9]+ bytes"),
                           "GET /CDN/PC/Brume.version 200 1 bytes", MatchesRegex("GET / 200 [0-9]+ bytes"),
                           "GET /../secret.txt 404 0 bytes", "GET /CDN/../../secret.txt 404 0 bytes",
                           "GET /CDN/PC 404 0 bytes", "GET /CDN/PC/missing 404 0 bytes",
                           "GET " + manifest + " 206 4 bytes", R"(GET /CDN/PC/a\x0Aforged 404 0 bytes)"));
}

}  // namespace
