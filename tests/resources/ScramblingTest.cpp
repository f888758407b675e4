/*
 * Checks the services that scramble bundles at build time and read them back at run time. Only
 * bundles whose name carries a marker are changed, either by combining each byte with a key or by
 * putting a block of zeros in front. The tests go from the byte level to whole packages that are
 * published, downloaded and loaded. The last one kills a build midway and looks for leftovers.
 */
#include <csignal>
#include <cstdlib>

#include <fmt/core.h>

#include "platform/assets/TextAsset.h"
#include "platform/base/Files.h"
#include "resources/Scrambling.h"
#include "support/PackageTest.h"

namespace {

using namespace Platform;
using Model = QelEngine::Manager::Model::VersionModel;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;

// The name contains "_testres3_", the marker for scrambling; the other asset lacks it and stays
// readable.
constexpr const char* kMarked = "Assets/ResOnline/secret_testres3_.txt";
constexpr const char* kPlain = "Assets/ResOnline/plain.txt";

class ScramblingTest : public Testing::PackageTest {
protected:
    ScramblingTest() {
        Add(kMarked, "hidden");
        Add(kPlain, "open");
    }

    // Each call overwrites the same file, so a result must be used before the next call.
    PlainBundleFile File(std::string name, std::string_view content) const {
        return {.bundleName = std::move(name), .path = folder.Write("plain", content)};
    }
};

TEST_F(ScramblingTest, TheStreamUnscramblesExactlyWhatItHasRead) {
    Bytes scrambled(50);
    // Byte i is stored as i combined with the key, so reading it back gives its own position in
    // the file.
    for (std::size_t i = 0; i < scrambled.size(); ++i)
        scrambled[i] = static_cast<std::uint8_t>(i) ^ Model::BundleStream::KEY;
    ASSERT_TRUE(ReplaceFile(folder / "file", scrambled));
    Model::BundleStream stream(folder / "file");
    Bytes array(200, 0xEE);
    ASSERT_EQ(stream.Read(array, 0, 10), 10);

    // Filled again so that bytes left by the first read cannot pass for results of the second.
    std::ranges::fill(array, 0xEE);
    // Asks for 100 bytes, but only 50 - 10 = 40 are left, and they go to indices 16 to 55. Index
    // 16 holds 10 and index 55 holds 49. The rest must still be 0xEE, so the key is applied only
    // to bytes that were read.
    EXPECT_EQ(stream.Read(array, 16, 100), 40);
    for (std::size_t i = 0; i < array.size(); ++i) {
        const bool read = i >= 16 && i < 56;
        EXPECT_EQ(array[i], read ? i - 16 + 10 : 0xEE) << i;
    }
    EXPECT_EQ(stream.Read(array, 0, 10), 0);
    // 150 + 51 = 201 goes past the 200 bytes of the array. The range is checked even though the
    // file is at its end, where a valid read gives 0.
    EXPECT_THROW(stream.Read(array, 150, 51), std::out_of_range);
    EXPECT_THROW(stream.Read(array, -1, 1), std::out_of_range);
    EXPECT_THROW(Model::BundleStream(folder / "missing"), std::runtime_error);
}

TEST_F(ScramblingTest, TheBuildSideScramblesOnlyMarkedBundles) {
    const EncryptResult offset = Model::FileOffsetEncryption().Encrypt(File("a_testres3_b", "0123456789"));
    EXPECT_TRUE(offset.encrypted);
    // 32 zero bytes in front of the 10 of the content; the content itself is not altered.
    ASSERT_EQ(offset.data.size(), 42);
    EXPECT_THAT(std::span(offset.data).first(32), Each(0));
    EXPECT_EQ(AsText(std::span(offset.data).subspan(32)), "0123456789");

    const EncryptResult whole = Model::FileStreamEncryption().Encrypt(File("_testres3_", "ab"));
    EXPECT_THAT(whole.data, ElementsAre('a' ^ Model::BundleStream::KEY, 'b' ^ Model::BundleStream::KEY));

    const Model::FileOffsetEncryption offsetService;
    const Model::FileStreamEncryption streamService;
    for (const IEncryptionServices* service :
         std::array<const IEncryptionServices*, 2>{&offsetService, &streamService}) {
        // The name lacks the closing underscore, so it does not count as marked, and the result
        // carries no data.
        const EncryptResult left = service->Encrypt(File("a_testres3", "0123456789"));
        EXPECT_FALSE(left.encrypted);
        EXPECT_TRUE(left.data.empty());
    }
}

TEST_F(ScramblingTest, AScrambledBundleRoundTripsThroughItsService) {
    const Model::FileStreamEncryption stream;
    const Model::FileOffsetEncryption offset;
    // The table holds references to the encryption services, so they must outlive it. The web case
    // uses the stream scrambling but passes its service in a separate field of the setup.
    const struct {
        const char* what;
        const IEncryptionServices& encryption;
        PackageSetup setup;
    } cases[] = {
        {"stream", stream, {.mode = PlayMode::Host, .decryption = std::make_shared<Model::FileStreamDecryption>()}},
        {"offset", offset, {.mode = PlayMode::Host, .decryption = std::make_shared<Model::FileOffsetDecryption>()}},
        {"web", stream, {.mode = PlayMode::Web, .webDecryption = std::make_shared<Model::WebFileStreamDecryption>()}},
    };
    int version = 0;
    for (const auto& [what, encryption, setup] : cases) {
        SCOPED_TRACE(what);
        // Without this, a bundle cached by the previous case could be used again and never go
        // through this case's service.
        std::filesystem::remove_all(cacheFolder());
        const Manifest manifest = Publish(std::to_string(++version), &encryption);
        const BundleInfo& marked = *manifest.Find(kMarked);
        EXPECT_TRUE(marked.encrypted);
        EXPECT_FALSE(manifest.Find(kPlain)->encrypted);
        // ZIP archives start with "PK".
        EXPECT_FALSE(Published(marked).starts_with("PK")) << "no archive tool opens it";

        Open(setup);
        UpdateManifest();
        Download();
        EXPECT_EQ(Load(kMarked), "hidden");
        EXPECT_EQ(Load(kPlain), "open");
        Close();
    }
}

TEST_F(ScramblingTest, AScrambledBundleNeedsAService) {
    const Model::FileStreamEncryption stream;
    Publish("1", &stream);
    Open();
    UpdateManifest();
    // Downloading needs no decryption service; the error comes only when the asset is loaded.
    ASSERT_TRUE(Download()->succeeded());
    EXPECT_THAT(Load(kMarked), HasSubstr("is encrypted, and the package has no decryption service"));
    EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr(kMarked)));

    const Model::FileStreamDecryption decryption;
    // This service supports neither way of reading a raw file. A missing bundle, in contrast,
    // gives null rather than an exception.
    EXPECT_THROW(decryption.ReadFileData({folder / "plain"}), std::logic_error);
    EXPECT_THROW(decryption.ReadFileText({folder / "plain"}), std::logic_error);
    EXPECT_FALSE(decryption.LoadAssetBundle({folder / "missing.bundle"}));
}

TEST_F(ScramblingTest, APackKilledWhileItEncryptsLeavesNoPlainBundleOnTheDisk) {
    // Ends the process in the middle of a bundle, as a kill does.
    struct Killing final : IEncryptionServices {
        EncryptResult Encrypt(const PlainBundleFile& /*file*/) const override {
            // SIGKILL cannot be caught, so no destructor or exit handler gets to remove temporary
            // files.
            std::raise(SIGKILL);
            return {};
        }
    } killing;
    const std::filesystem::path scratch = folder / "scratch";
    std::filesystem::create_directories(scratch);
    // Forked as it stands, so that the child writes into this test's folder; publishing starts no thread.
    GTEST_FLAG_SET(death_test_style, "fast");
    // The block runs in a forked child, so TMPDIR changes only there. Whatever the child had
    // written to the scratch folder would still be there for the parent to find.
    EXPECT_EXIT(
        {
            ::setenv("TMPDIR", scratch.c_str(), 1);
            Publish("1", &killing);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
}

}  // namespace
