/*
 * Checks how the resource manager loads UI packages and gives their loaders back. A package is a
 * JSON descriptor plus its atlas pictures, each fetched through a loader of its own, and the
 * counts of live loaders show what is still held. A release gives back the texture loaders but
 * keeps the package and its descriptor, so the next load fetches textures alone; after a removal
 * the next load starts from the descriptor again.
 */
#include <fmt/core.h>

#include "platform/assets/TextAsset.h"
#include "platform/uipackage/UiPackage.h"
#include "resources/LoaderLease.h"
#include "resources/Pictures.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using namespace Testing;
using Manager::Model::BaseLoader;
using Manager::Model::LeaseOf;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr const char* kFolder = "Assets/ResOnline/UI/";

// One folder serves all packages, so the name is not used here. The rest of the path comes from
// the name: Battle is found at Battle/Battle_uipack.bytes below it.
std::string InUiFolder(const std::string& /*packageName*/) {
    return kFolder;
}

// Each atlas entry ends with a comma, because coin and click follow in any case. Doubled braces
// are how fmt writes a single one. The coin is cut from the first atlas; without atlases it names
// "none", an id that no item has, which gives a test below its faulty descriptor.
std::string Descriptor(const std::string& name, const std::vector<std::string>& atlases) {
    std::string items;
    for (const std::string& file : atlases)
        items += fmt::format(R"({{"id": "{0}", "type": "atlas", "file": "{0}.png", "width": 16, "height": 8}},)", file);
    return fmt::format(R"({{"name": "{}", "items": [{}
        {{"id": "coin", "type": "image", "atlas": "{}", "rect": [4, 0, 4, 4]}},
        {{"id": "click", "type": "sound", "file": "click.wav"}}]}})",
                       name, items, atlases.empty() ? "none" : atlases.front());
}

class UIPackageTest : public ResourceTest {
protected:
    UIPackageTest() {
        AddPackage("Battle", {"Battle_atlas0", "Battle_atlas1"});
        AddPackage("Lobby", {"Lobby_atlas0"});
        AddContent(std::string(kFolder) + "Empty/Empty_uipack.bytes", R"({"name": "Empty", "items": []})");
        PublishAndUpdate();
    }

    // The index is the seed of the picture, so Battle_atlas1 must hold Pattern(16, 8, 1). The size
    // agrees with the width and height in the descriptor.
    void AddPackage(const std::string& name, const std::vector<std::string>& atlases) {
        AddContent(fmt::format("{}{}/{}_uipack.bytes", kFolder, name, name), Descriptor(name, atlases));
        for (std::size_t i = 0; i < atlases.size(); ++i)
            AddContent(fmt::format("{}{}/{}.png", kFolder, name, atlases[i]), PngOf(Pattern(16, 8, std::uint8_t(i))));
    }

    Task<> Load(const std::string& name) { return res->LoadUIPackage(name, InUiFolder); }

    /// The live loaders of the atlas's texture.
    static int TextureLoaders(const std::string& package, const std::string& atlas) {
        return (*BaseLoader<Texture>::LoadedHandles)[fmt::format("{}{}/{}.png", kFolder, package, atlas)];
    }
    static int DescriptorLoaders(const std::string& package) {
        return (*BaseLoader<TextAsset>::LoadedHandles)[fmt::format("{}{}/{}_uipack.bytes", kFolder, package, package)];
    }

    // Call this for a package that is registered and an item that it has: both results are
    // dereferenced as they come.
    static UiPackageItem& Item(const std::string& package, const std::string& id) {
        return *UiPackage::GetByName(package)->GetItem(id);
    }
    // Null stands for two states: the item has no wrapper, or its wrapper has no texture at the
    // moment.
    static Ref<Texture> TextureOf(const std::string& package, const std::string& atlas) {
        const auto& wrapper = Item(package, atlas).texture;
        return wrapper ? wrapper->nativeTexture() : nullptr;
    }
};

TEST_F(UIPackageTest, LoadsOfOnePackageShareOneLoadAndItsAtlasesComeThroughLoaders) {
    const Task<> first = Load("Battle");
    const Task<> second = Load("Battle");
    Await(first);
    // Only the first task was awaited; the second is done with it because both follow the same
    // load.
    EXPECT_TRUE(second.done());
    EXPECT_EQ(DescriptorLoaders("Battle"), 1);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 1);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 1);

    const Ref<Texture> atlas = TextureOf("Battle", "Battle_atlas1");
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(Holds(atlas->bitmap(), {0, 0, 16, 8}, Pattern(16, 8, 1)));
    // The texture belongs to its loader, so the package must not destroy it.
    EXPECT_EQ(Item("Battle", "Battle_atlas0").texture->destroyMethod, AssetDestroyMethod::None);

    const auto coin = UiPackage::GetByName("Battle")->GetItemAsset(Item("Battle", "coin")).As<Sprite>();
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->texture(), TextureOf("Battle", "Battle_atlas0"));
    EXPECT_EQ(coin->rect(), (Rect{4, 0, 4, 4}));

    Await(Load("Battle"));
    EXPECT_EQ(DescriptorLoaders("Battle"), 1) << "a loaded package is not loaded again";
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 1);
}

TEST_F(UIPackageTest, AReleaseGivesTheLoadersBackOnceAndTheNextLoadBringsNewOnes) {
    Await(Load("Battle"));
    const Ref<Texture> shown = TextureOf("Battle", "Battle_atlas0");
    res->ReleaseUIPackage("Battle");
    // The second release finds nothing to give back; if it counted down again, the numbers below
    // would drop under 0.
    res->ReleaseUIPackage("Battle");
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 0);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 0);
    EXPECT_FALSE(TextureOf("Battle", "Battle_atlas0"));
    EXPECT_TRUE(shown) << "the package's own texture belongs to its loader, not to the package";

    Await(Load("Battle"));
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 1);
    EXPECT_EQ(DescriptorLoaders("Battle"), 1) << "the descriptor is not read again";
    // The same texture object comes back, since the release did not destroy it.
    EXPECT_EQ(TextureOf("Battle", "Battle_atlas0"), shown);

    res->ReleaseUIPackage("Nothing");
    // The removal does not go through ReleaseUIPackage, yet the texture loaders go back all the
    // same.
    UiPackage::RemovePackage("Battle");
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 0);
    Await(Load("Battle"));
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 1) << "a removed package loads afresh";
    // The loader of the first descriptor is still counted beside the new one, hence 2.
    EXPECT_EQ(DescriptorLoaders("Battle"), 2);
}

TEST_F(UIPackageTest, ReleasingAllSkipsThePackagesNamed) {
    Await(Load("Battle"));
    Await(Load("Lobby"));
    const Task<> empty = Load("Empty");
    Await(empty);
    EXPECT_EQ(UiPackage::GetByName("Empty")->items().size(), 0);

    // The list names the packages to keep, not those to release.
    res->ReleaseUIPackages({"Lobby"});
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 0);
    EXPECT_EQ(TextureLoaders("Lobby", "Lobby_atlas0"), 1);
    res->ReleaseUIPackages();
    EXPECT_EQ(TextureLoaders("Lobby", "Lobby_atlas0"), 0);
}

TEST_F(UIPackageTest, AMissingDescriptorFailsEveryWaiterAndTheNextLoadStartsAfresh) {
    const Task<> first = Load("Shop");
    const Task<> second = Load("Shop");
    EXPECT_THROW(Await(first), std::runtime_error);
    // The second task has failed along with the first, so Get throws its error without another
    // step.
    EXPECT_THAT([&] { second.Get(); }, testing::ThrowsMessage<std::runtime_error>(HasSubstr("Shop_uipack.bytes")));
    EXPECT_EQ(DescriptorLoaders("Shop"), 0);
    console.TakeWarnings();

    AddPackage("Shop", {"Shop_atlas0"});
    PublishAndUpdate("2");
    Await(Load("Shop"));
    EXPECT_TRUE(Holds(TextureOf("Shop", "Shop_atlas0")->bitmap(), {0, 0, 16, 8}, Pattern(16, 8, 0)));
}

TEST_F(UIPackageTest, ATextureThatArrivesAfterItsPackageWentIsGivenBack) {
    const Task<> released = Load("Battle");
    // A package is registered before its textures arrive. Stopping at that moment puts the
    // release, and the removal below, between the two.
    StepUntil([] { return bool(UiPackage::GetByName("Battle")); });
    res->ReleaseUIPackage("Battle");
    const Task<> removed = Load("Lobby");
    StepUntil([] { return bool(UiPackage::GetByName("Lobby")); });
    UiPackage::RemovePackage("Lobby");

    Await(released);
    Await(removed);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 0);
    EXPECT_EQ(TextureLoaders("Lobby", "Lobby_atlas0"), 0);
    // Battle was only released, so its items can still be looked up; Lobby is gone, and Item would
    // have no package to ask.
    EXPECT_FALSE(TextureOf("Battle", "Battle_atlas0"));
}

TEST_F(UIPackageTest, AnAtlasAskedForAfterAReleaseComesThroughThePackagesLoadFunction) {
    Await(Load("Battle"));
    res->ReleaseUIPackage("Battle");
    const Ref<UiPackage> package = UiPackage::GetByName("Battle");
    UiPackageItem& atlas = Item("Battle", "Battle_atlas0");
    // The first call starts the load and returns null at once. The second must not start another,
    // which the count of 1 at the end confirms.
    EXPECT_FALSE(package->GetItemAsset(atlas));
    EXPECT_FALSE(package->GetItemAsset(atlas)) << "asked once until it comes";
    EXPECT_FALSE(package->GetItemAsset(Item("Battle", "click"))) << "sounds are not answered";

    StepUntil([&] { return bool(package->GetItemAsset(atlas)); });
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 1);
    // Only the atlas that was asked for is loaded, not the whole package.
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 0);
}

TEST_F(UIPackageTest, ATextureWrapperHoldsOneLoaderAtATime) {
    const auto first = res->LoadAsset<Texture>(std::string(kFolder) + "Battle/Battle_atlas0.png");
    const auto second = res->LoadAsset<Texture>(std::string(kFolder) + "Battle/Battle_atlas1.png");
    Await(first->WaitForHandle());
    Await(second->WaitForHandle());

    PackageTexture wrapper(nullptr, {});
    // The wrapper takes over the lease and sets its region to the whole texture, 16 x 8.
    wrapper.Reload(LeaseOf(first));
    EXPECT_EQ(wrapper.nativeTexture(), first->GetAssetForce());
    EXPECT_EQ(wrapper.region(), (Rect{0, 0, 16, 8}));
    // A new lease gives the old one back, even though the test still holds a pointer to the first
    // loader.
    wrapper.Reload(LeaseOf(second));
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), 0);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 1);

    const auto plain = Make<Texture>(2, 2);
    wrapper.Reload(plain, nullptr);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 1) << "a plain texture leaves the loader held";
    wrapper.DestroyTexture();
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 0);
    // A Ref turns false once its object is destroyed, though nobody has reset this one.
    EXPECT_FALSE(plain) << "the wrapper's own texture is destroyed";
    wrapper.DestroyTexture();
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas1"), 0);

    const auto unloaded = Make<Texture>(2, 2);
    wrapper.Reload(unloaded, nullptr);
    wrapper.destroyMethod = AssetDestroyMethod::Custom;
    wrapper.DestroyTexture();
    EXPECT_FALSE(unloaded) << "ResMgr joins the custom method with the unload of one asset";

    // The texture is required when no region is given; with one, as for the wrapper above, null is
    // accepted.
    EXPECT_THROW(PackageTexture(nullptr), std::invalid_argument);
    EXPECT_THROW(PackageSound(nullptr), std::invalid_argument);
}

TEST_F(UIPackageTest, AnAssetOfTheWrongKindIsAnInvalidCast) {
    Await(Load("Battle"));
    const Ref<UiPackage> package = UiPackage::GetByName("Battle");
    const auto note = Make<TextAsset>(Bytes());
    EXPECT_THROW(package->SetItemAsset(Item("Battle", "Battle_atlas0"), note, AssetDestroyMethod::None),
                 InvalidCastError);
    EXPECT_THROW(package->SetItemAsset(Item("Battle", "click"), note, AssetDestroyMethod::None), InvalidCastError);
    // Taken before the extra loader below is made, so an equal count afterwards means that the
    // refused lease was returned.
    const int held = TextureLoaders("Battle", "Battle_atlas0");
    const auto texture = res->LoadAsset<Texture>(std::string(kFolder) + "Battle/Battle_atlas0.png");
    EXPECT_THROW(package->SetItemAsset(Item("Battle", "click"), LeaseOf(texture), AssetDestroyMethod::None),
                 InvalidCastError);
    EXPECT_EQ(TextureLoaders("Battle", "Battle_atlas0"), held) << "the loader that the sound refused is given back";

    const auto clip = Make<AudioClip>(Bytes{1, 2});
    package->SetItemAsset(Item("Battle", "click"), clip, AssetDestroyMethod::None);
    EXPECT_EQ(package->GetItemAsset(Item("Battle", "click")), clip);
}

TEST_F(UIPackageTest, AFaultyDescriptorNamesThePackage) {
    EXPECT_THAT(
        [] {
            UiPackage::AddPackage(AsBytes(R"({"name": "Bad", "items": [{"id": "a", "type": "atlas"}]})"), "Bad",
                                  nullptr);
        },
        testing::ThrowsMessage<std::runtime_error>(HasSubstr("the UI package Bad")));
    // The empty list of atlases leaves the coin pointing at "none", which no item answers to.
    EXPECT_THAT([] { UiPackage::AddPackage(AsBytes(Descriptor("Bad", {})), "Bad", nullptr); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("names the atlas \"none\"")));
    // A descriptor that fails must not leave a half-made package registered under its name.
    EXPECT_FALSE(UiPackage::GetByName("Bad"));

    AddContent(std::string(kFolder) + "Bad/Bad_uipack.bytes", R"({"name": "Bad", "items": [{"id": "a"}]})");
    PublishAndUpdate("2");
    EXPECT_THAT([&] { Await(Load("Bad")); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("the UI package Bad")));
    EXPECT_EQ(DescriptorLoaders("Bad"), 0) << "a descriptor that made no package is given back";
    EXPECT_EQ(DescriptorLoaders("Battle"), 0);
    Await(Load("Battle"));
    EXPECT_EQ(DescriptorLoaders("Battle"), 1) << "one that made a package stays";
}

}  // namespace
