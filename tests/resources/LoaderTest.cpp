/*
 * Covers the loaders handed out by the resource manager for assets, sub-assets, prefabs and
 * scenes, from request to release. Content is published once in the fixture, and each test then
 * awaits loads, releases loaders and unloads unused assets to see what survives. An asset lives as
 * long as an unreleased loader needs it, while instances and scenes made from it live on their
 * own.
 */
#include "core/EngineLayer.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/TextAsset.h"
#include "platform/graphics/SpriteAtlas.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using Manager::Model::BaseLoader;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

class LoaderTest : public Testing::ResourceTest {
protected:
    LoaderTest() {
        AddContent("note.txt", "hello");
        AddContent("Hero.prefab", R"({"active": false, "children": [{"name": "Sword"}]})");
        AddContent("Town.scene", R"({"objects": [{"name": "Well"}]})");
        PublishAndUpdate();
    }

    static int LiveTextLoaders() { return (*BaseLoader<TextAsset>::LoadedHandles)["note.txt"]; }
};

TEST_F(LoaderTest, AnAssetStaysUntilItsLastLoaderIsReleased) {
    const auto first = res->LoadAsset<TextAsset>("note.txt");
    const auto second = res->LoadAsset<TextAsset>("note.txt");
    EXPECT_EQ(LiveTextLoaders(), 2);
    // Nothing has been loaded yet; GetAssetForce does not wait and gives null.
    EXPECT_FALSE(first->GetAssetForce());

    // Passing true releases the loader once the asset is handed over. That is why GetAssetForce on
    // it gives null below, and why the explicit Release is already its second. The count must go
    // from 2 to 1, not to 0.
    const auto note = Await(first->GetAsset(true));
    EXPECT_EQ(note->text(), "hello");
    EXPECT_EQ(Await(second->GetAsset(false)), note);
    EXPECT_TRUE(first->WaitForHandle().done());
    EXPECT_FALSE(first->GetAssetForce());

    first->Release();
    Await(res->UnloadUnusedAssets());
    EXPECT_EQ(LiveTextLoaders(), 1);
    ASSERT_TRUE(second->GetAssetForce()) << "the second Release must not count";

    // This was the last loader, so the next unload destroys the asset and the reference held here
    // turns null. A later load brings the text back.
    second->Release();
    Await(res->UnloadUnusedAssets());
    EXPECT_FALSE(note);
    EXPECT_EQ(Await(res->LoadAsset<TextAsset>("note.txt")->GetAsset(true))->text(), "hello");
}

TEST_F(LoaderTest, AMissingAssetOrAnotherTypeIsNull) {
    EXPECT_FALSE(Await(res->LoadAsset<TextAsset>("nothing.txt")->GetAsset(true)));
    EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr("nothing.txt")));
    // The address exists here but holds a text; asking for it as another kind gives null too, for
    // a prefab and a scene alike.
    EXPECT_FALSE(Await(res->LoadAsset<Texture>("note.txt")->GetAsset(true)));
    EXPECT_FALSE(Await(res->LoadGameObject("note.txt")->InstantiateAsync(nullptr)));
    EXPECT_FALSE(Await(res->LoadScene("note.txt", SceneMode::Single)->GetAsset(true)));

    const auto sprites = res->LoadSubAsset("nothing.png");
    EXPECT_TRUE(Await(sprites->GetAsset(false)).empty());
    // A failed load leaves no loader counted, although GetAsset was told not to release.
    EXPECT_EQ((*BaseLoader<QelInterface::SubAssets>::LoadedHandles)["nothing.png"], 0);
    EXPECT_THAT([&] { sprites->GetAssetForce(); },
                ThrowsMessage<std::logic_error>("SubAssetLoader cannot get asset force"));
}

TEST_F(LoaderTest, AWaitEndsWhenItsLoaderIsReleasedOrDroppedMeanwhile) {
    // The loader is a temporary and is gone after this statement, yet its wait still delivers the
    // asset.
    const auto ofDropped = res->LoadAsset<TextAsset>("note.txt")->GetAsset(true);
    const auto released = res->LoadScene("Town.scene", SceneMode::Single);
    const auto ofReleased = released->GetAsset(false);
    // Released before the scene has loaded, so the wait ends with null and the scene's objects
    // never appear.
    released->Release();

    EXPECT_TRUE(Await(ofDropped));
    EXPECT_FALSE(Await(ofReleased));
    EXPECT_FALSE(SceneObject::Find("Well"));
}

TEST_F(LoaderTest, ATemplateGivesNewInstancesAndOneSharedOne) {
    const auto loader = res->LoadGameObject("Hero.prefab");
    // Three calls made before the prefab has loaded must share one instance. Awaiting only the
    // last is enough: the first already has its result, and the scene has a single root.
    const std::array shared{loader->GetGameObject(), loader->GetGameObject(), loader->GetGameObject()};
    const auto hero = Await(shared[2]);
    // The prefab is stored as inactive, so the loader must have activated the shared instance.
    EXPECT_TRUE(hero->activeInHierarchy());
    EXPECT_EQ(shared[0].Get(), hero);
    EXPECT_EQ(Scene::Active()->roots().size(), 1);

    const auto child = Await(loader->InstantiateAsync(hero->transform()));
    EXPECT_EQ(hero->transform()->children().back(), child);
    const auto orphan = loader->InstantiateAsync(hero->transform());
    // The parent is destroyed while the instance is still being made. The instance is made all the
    // same and becomes a root of the scene.
    DestroyNow(hero);
    EXPECT_THAT(Scene::Active()->roots(), testing::IsEmpty());
    Await(orphan);
    EXPECT_THAT(Scene::Active()->roots(), ElementsAre(orphan.Get()));
    // The shared instance is not made a second time after its destruction; a new object would
    // differ from the destroyed hero.
    EXPECT_EQ(Await(loader->GetGameObject()), hero);

    loader->Release();
    Await(res->UnloadUnusedAssets());
    // Instances do not depend on the loader: releasing it and unloading the prefab leaves them
    // alive.
    EXPECT_TRUE(orphan.Get());
}

TEST_F(LoaderTest, WhenTheSharedInstanceCannotBeMadeEveryCallerGetsThatError) {
    // A handle whose asset is a plain object, which cannot be instantiated.
    const auto opened = [](Ref<Bundle> bundle) -> Task<Result<Ref<Bundle>>> { co_return bundle; };
    const auto shared =
        std::make_shared<SharedBundle>(SharedBundle{.opening = opened(Bundle::OverFolder(folder / "content"))});
    // Replaces whatever the bundle holds with an ordinary scene object, so the load succeeds and
    // only the instantiation fails.
    const auto plain = [](const Objects&) -> Result<Objects> { return Objects{SceneObject::Create("Plain")}; };
    const auto loader = std::make_shared<Manager::Model::GameObjectLoader>(
        "Hero.prefab", Make<PackageHandle>("Hero.prefab", shared, plain));

    const std::array callers{loader->GetGameObject(), loader->GetGameObject(), loader->GetGameObject()};
    for (const Task<Ref<SceneObject>>& caller : callers) {
        EXPECT_THAT([&] { Await(caller); }, ThrowsMessage<std::logic_error>(HasSubstr("cannot be instantiated")));
    }
    // The error is kept, so a caller who comes after the failure gets it as well.
    EXPECT_THROW(Await(loader->GetGameObject()), std::logic_error);
    loader->Release();
}

TEST_F(LoaderTest, ASceneJoinsOrReplacesTheLoadedOnes) {
    const auto old = SceneObject::Create("Old");
    const auto loader = res->LoadScene("Town.scene", SceneMode::Additive);
    const auto joined = Await(loader->GetAsset(true));
    // The loader has released itself by now, and unloading must still leave the joined scene
    // standing.
    Await(res->UnloadUnusedAssets());
    EXPECT_EQ(SceneObject::Find("Well")->scene(), joined);
    EXPECT_TRUE(old);
    EXPECT_THAT([&] { loader->GetAssetForce(); },
                ThrowsMessage<std::logic_error>("SceneLoader cannot get asset force"));

    // Loading as the single scene removes both the object made by hand and the scene joined
    // before.
    EXPECT_TRUE(Await(res->LoadScene("Town.scene", SceneMode::Single)->GetAsset(true)));
    EXPECT_FALSE(old);
    EXPECT_FALSE(joined);
}

TEST_F(LoaderTest, OnlyTheBuiltInRouteWorksBeforeInitAndNoneAfterDispose) {
    folder.Write("app/Resources/tip.txt", "built in");
    // This manager is never initialised. Its package routes throw, while the built-in one reads
    // from the Resources folder, where assets are named without their extension.
    Manager::ResMgr fresh;
    EXPECT_THROW(fresh.LoadAsset<TextAsset>("note.txt"), std::logic_error);
    EXPECT_THROW(Await(fresh.UnloadUnusedAssets()), std::logic_error);
    EXPECT_EQ(Await(fresh.LoadAssetAsync<TextAsset>("tip"))->text(), "built in");
    EXPECT_FALSE(Await(fresh.LoadAssetAsync<Texture>("tip")));
    // The built-in route does not look into the package, so an address published there gives null.
    EXPECT_FALSE(Await(res->LoadAssetAsync<TextAsset>("note.txt")));

    std::vector<Ref<Object>> handed;
    const auto note = [&](const Ref<Object>& asset) { handed.push_back(asset); };
    Await(fresh.LoadAssetOnCompleted<Texture>("tip", note));
    Await(fresh.LoadAssetOnCompleted<TextAsset>("nothing", note));
    // Unlike LoadAssetAsync, this route does not hold the asset against the requested type: asked
    // for a Texture, it hands over the text. A missing asset still calls back, with null.
    EXPECT_THAT(handed, ElementsAre(Resources::Load("tip"), nullptr));

    EngineLayer::Dispose(*res);
    EXPECT_EQ(res->Version(), nullptr);
    EXPECT_THROW(res->LoadGameObject("Hero.prefab"), std::logic_error);
    // After Dispose even the built-in route throws, although it works before Init.
    EXPECT_THROW(res->LoadAssetAsync<TextAsset>("tip"), std::logic_error);
}

}  // namespace
