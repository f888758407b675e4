/*
 * Tests packing a source folder into a bundle, opening it from a file, a stream or memory, and
 * loading from it. The fixture writes a prefab that refers to a text; Pack turns listed addresses
 * into bytes and Open turns those into a bundle. The tests then compare a packed bundle with its
 * plain folder, unload bundles while objects are held, and alter or cut the bytes to see that
 * damage gives an error and not wrong content.
 */
#include <random>

#include "platform/assets/AudioClip.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TypeTable.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;

struct Sign : Component {
    void Read(Fields& fields) { fields.Read("words", words); }

    Ref<TextAsset> words;
};

// Hands out a block of bytes piece by piece. It only views them, so the bytes must outlive the
// stream.
class MemoryStream : public ByteStream {
public:
    explicit MemoryStream(ByteView bytes) : m_left(bytes) {}

    // Copies as much as fits and moves the view past it. Once nothing is left the result is 0,
    // which marks the end.
    std::size_t ReadSome(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), m_left.size());
        std::ranges::copy(m_left.first(count), buffer.begin());
        m_left = m_left.subspan(count);
        return count;
    }

private:
    ByteView m_left;
};

class BundleTest : public Testing::EngineTest {
protected:
    BundleTest() {
        TypeTable::Current().Add<Sign>("Sign");
        folder.Write("src/路标/Words.txt", "Keep out");
        // Only the prefab is listed for packing, so the text in the folder with the non-ASCII name
        // must come along through this reference.
        folder.Write("src/Sign.prefab", R"({"components": [{"type": "Sign", "words": {"asset": "路标/Words.txt"}}]})");
    }

    // Takes the result without a check, so it suits only contents that pack; the test of refusals
    // calls PackBundle itself.
    Bytes Pack(const BundleContents& contents) { return *PackBundle(folder / "src", contents); }
    Ref<Bundle> Open(const BundleContents& contents) { return *Bundle::Open(BundleOrigin::Memory(Pack(contents))); }
};

TEST_F(BundleTest, OpensFromEveryOriginAndChecksTheCrc) {
    const Bytes bytes = Pack({{"Sign.prefab"}, "Sign.prefab"});
    const auto plain = folder.Write("plain.bundle", AsText(bytes));
    // Puts 32 zero bytes in front of the bundle, which the origin made with 32 has to skip.
    const auto padded = folder.Write("padded.bundle", std::string(32, '\0').append(AsText(bytes)));
    // These are functions and not ready origins because each one is opened three times, and a
    // MemoryStream can be read through only once.
    const Delegate<BundleOrigin()> origins[] = {
        [&] { return BundleOrigin::File(plain); }, [&] { return BundleOrigin::File(padded, 32); },
        [&] { return BundleOrigin::Stream(std::make_shared<MemoryStream>(bytes), 100); },
        [&] { return BundleOrigin::Memory(bytes); }};

    for (const auto& origin : origins) {
        for (const auto& bundle : {Bundle::Open(origin()), Await(Bundle::OpenAsync(origin(), BundleCrc(bytes)))})
            EXPECT_EQ((*bundle)->mainAsset<SceneObject>()->GetComponent<Sign>()->words->text(), "Keep out");
        // Flipping the lowest bit gives a checksum that is sure to differ from the true one.
        EXPECT_THAT(Bundle::Open(origin(), BundleCrc(bytes) ^ 1).error(), HasSubstr("the CRC is"));
    }
    EXPECT_THAT(Bundle::Open(BundleOrigin::File(plain, 1 << 20)).error(), HasSubstr("plain.bundle: shorter"));
    // Sparse, so that it costs no disk.
    const auto huge = folder.Write("huge.bundle", "");
    // Past the 32 skipped bytes this leaves one byte more than the limit.
    std::filesystem::resize_file(huge, 32 + Archive::kMaxBytes + 1);
    EXPECT_THAT(Bundle::Open(BundleOrigin::File(huge, 32)).error(), HasSubstr("huge.bundle: larger than 1073741824"));
    EXPECT_THAT(Await(Bundle::OpenAsync(BundleOrigin::File(folder / "gone"))).error(), HasSubstr("gone"));
}

TEST_F(BundleTest, APackedBundleAndItsSourceFolderServeTheSame) {
    // The extension in capitals must still give an AudioClip, while the unknown one of Empty.xyz
    // gives a TextAsset.
    folder.Write("src/Horn.OGG", "OggS");
    folder.Write("src/Empty.xyz", "");
    const BundleContents contents{{"Sign.prefab", "Horn.OGG", "Empty.xyz"}};

    for (const Ref<Bundle>& bundle : {Open(contents), Bundle::OverFolder(folder / "src", contents)}) {
        // Words.txt is packed through the prefab's reference but was not listed, so neither the
        // names nor LoadAll show it.
        EXPECT_EQ(bundle->assetNames(), contents.addresses);
        EXPECT_FALSE(bundle->mainAsset());
        // The second load starts before the first is awaited, and both must end in the same
        // object.
        const auto first = bundle->LoadAsync<AudioClip>("Horn.OGG"), second = bundle->LoadAsync<AudioClip>("Horn.OGG");
        EXPECT_EQ(Await(first), Await(second));
        EXPECT_EQ(AsText(first.Get()->bytes()), "OggS");
        EXPECT_FALSE(bundle->Load<TextAsset>("Horn.OGG"));
        EXPECT_FALSE(bundle->Load("Missing.txt"));
        EXPECT_EQ(bundle->LoadAll().size(), 3u);
        EXPECT_THAT(bundle->LoadAll<TextAsset>(), ElementsAre(bundle->Load("Empty.xyz")));
    }
}

TEST_F(BundleTest, UnloadingSparesOrDestroysWhatWasLoaded) {
    for (const bool withObjects : {false, true}) {
        const Ref<Bundle> bundle = Open({{"Sign.prefab"}});
        const auto sign = bundle->Load<SceneObject>("Sign.prefab");
        const auto words = sign->GetComponent<Sign>()->words;
        // Started before the bundle goes and awaited after it, so it has to finish with an error
        // instead of hanging.
        const auto underWay = bundle->LoadObjectsAsync("Sign.prefab");

        bundle->Unload(withObjects);
        EXPECT_FALSE(bundle);
        EXPECT_THAT(Await(underWay).error(), HasSubstr("unloaded"));
        EXPECT_EQ(sign.get() == nullptr, withObjects);
        EXPECT_EQ(words.get() == nullptr, withObjects);
        // A template that was spared still works without its bundle, and its instances share the
        // text loaded before.
        if (sign) EXPECT_EQ(sign->Instantiate()->GetComponent<Sign>()->words, words);
    }
}

TEST_F(BundleTest, PackingIsReproducibleAndStoresWhatDoesNotShrink) {
    std::string noise(20'000, 0);
    // The generator starts from its fixed default seed, so the noise is the same in every run.
    std::ranges::generate(noise, std::mt19937());
    const auto file = folder.Write("src/Noise.bytes", noise);
    folder.Write("src/Zeros.bytes", std::string(1 << 20, 0));
    const Bytes bytes = Pack({{"Noise.bytes", "Zeros.bytes"}});

    // Only the file's time changes, by 99 hours, and the packed bytes must stay equal.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) - std::chrono::hours(99));
    EXPECT_EQ(Pack({{"Noise.bytes", "Zeros.bytes"}}), bytes);
    // Bytes 10 to 13 of a ZIP entry hold its time and date. The time is 0 and the date is 0x21, or
    // 1 * 32 + 1: month 1, day 1, counted from 1980. The length 4 is given because the text
    // contains zero bytes.
    EXPECT_EQ(AsText(bytes).substr(10, 4), std::string_view("\0\0\x21\0", 4)) << "the first entry's time and date";
    // Finding the noise unchanged shows that it was stored as it is. The megabyte of zeros then
    // has less than 5,000 bytes to itself, so it was compressed.
    EXPECT_TRUE(Contains(AsText(bytes), noise));
    EXPECT_LT(bytes.size(), 25'000u);
    EXPECT_EQ((*Bundle::Open(BundleOrigin::Memory(bytes)))->Load<TextAsset>("Zeros.bytes")->bytes(), Bytes(1 << 20));
}

TEST_F(BundleTest, PackingRefusesAReferenceThatLeadsNowhereOrOutOfTheFolder) {
    folder.Write("secret.txt", "secret");
    for (const std::string target : {"Gone.txt", "../secret.txt"}) {
        // The reference sits inside a list in a record without a "type", so packing has to find
        // references at depth without knowing the type.
        folder.Write("src/Bad.asset", R"({"list": [{"asset": ")" + target + R"("}]})");
        EXPECT_THAT(PackBundle(folder / "src", {{"Bad.asset"}}).error(), HasSubstr("Bad.asset: refers to " + target));
    }
}

TEST_F(BundleTest, AnEntryThatClaimsAnAbsurdSizeIsRefused) {
    Bytes bytes = Pack({{"路标/Words.txt"}});
    constexpr int kTopOfSize = 27;
    // PK\1\2 begins an entry of the ZIP directory, whose bytes 24 to 27 hold the unpacked size,
    // lowest byte first. Setting the top byte to 0x20 makes the 8 bytes of "Keep out" claim
    // 536,870,920.
    bytes[AsText(bytes).rfind("PK\1\2") + kTopOfSize] = 0x20;
    EXPECT_THAT((*Bundle::Open(BundleOrigin::Memory(bytes)))->LoadObjects("路标/Words.txt").error(),
                HasSubstr("Words.txt in memory: claims a size"));
}

TEST_F(BundleTest, DamageAnywhereGivesAnErrorOrTheTrueContent) {
    const Bytes whole = Pack({{"Sign.prefab"}});
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A bundle cut off at whatever length, even 0, must already fail to open.
        EXPECT_FALSE(Bundle::Open(BundleOrigin::Memory(Bytes(whole.begin(), whole.begin() + i))));
        Bytes damaged = whole;
        // Flips four bits of one byte. A refusal on opening or loading is fine; only a load that
        // succeeds has to show the true text.
        damaged[i] ^= 0x55;
        const auto bundle = Bundle::Open(BundleOrigin::Memory(damaged));
        if (!bundle) continue;
        if (const auto loaded = (*bundle)->LoadObjects("Sign.prefab"))
            EXPECT_EQ(FirstOf<SceneObject>(*loaded)->GetComponent<Sign>()->words->text(), "Keep out");
    }
}

}  // namespace
