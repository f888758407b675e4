/*
 * Checks when atlas textures are loaded, shared and dropped. In the first group a query counts a
 * reference and fetches the textures, the release that brings the count to zero queues the atlas's
 * id, and a later pass takes the texture away, sooner on a device with little memory. The second
 * group covers the functions through which gameplay code supplies textures, the lifetime of the
 * loader and the choice of shaders. Frames advance only when a test steps them, so what is checked
 * without a step must hold at once.
 */
#include "core/Hub.h"
#include "hud/AtlasFixture.h"
#include "hud/render/HUDAsset.h"
#include "platform/async/Time.h"
#include "platform/scene/SceneObject.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using Testing::HandBytes;
using Testing::Listener;

class AtlasTextureTest : public Testing::AtlasTest {
protected:
    /// Atlases "a" to "h" with the ids 1 to 8, of which "a" to "f" keep them and are preloaded; "g" and "h" are
    /// stored without ids, so they load at their first query. "h" has no texture.
    AtlasTextureTest() {
        HandBytes bytes;
        bytes.Byte(4).Int(1).Int(1).Sprite(4, "icon", "a", 1, 1);
        bytes.Int(8);
        // The letter gives the id: a is 1, c is 'c' - 'a' + 1 = 3, f is 6. g and h are stored with
        // 0 and take the free ids 7 and 8.
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) bytes.Atlas(4, name, name[0] - 'a' + 1);
        bytes.Atlas(4, "g", 0).Atlas(4, "h", 0);
        WriteConfig(bytes);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) WriteAtlasTexture(name, {200, 10, 10, 255});
        WritePicture("app/Resources/HUD/g_mini_alpha.png", {0, 0, 0, 128});
    }

    CAtlasMng& Ready() {
        CAtlasMng& mng = LoadedManager();
        // The preloads of the atlases that kept their ids, which end with the alpha texture.
        StepUntil([] {
            // None of a to f has an alpha picture, so the wait asks for the entry in the map and
            // not for a texture in it.
            return std::ranges::all_of(std::string("abcdef"), [](char name) {
                return CAtlasMng::m_altasTexAlpha->contains(std::string(1, name));
            });
        });
        return mng;
    }

    // The name has to be one of a to h, since GetAltas answers null for an unknown one.
    UITexAtlas& Atlas(CAtlasMng& mng, const char* name) { return *mng.GetAltas(name); }

    /// Steps frames of a quarter second until the engine's time has reached the moment.
    void StepTo(double moment) {
        while (Time::time() < moment) Step(0.25);
    }
};

TEST_F(AtlasTextureTest, AFirstQueryLoadsTheBuiltInTexturesAndThenCallsBack) {
    CAtlasMng& mng = Ready();
    UITexAtlas& g = Atlas(mng, "g");
    Listener listener;
    auto gone = std::make_unique<Listener>();
    mng.QueryAtlasByID(g.m_nAtlasID, listener.callback());
    mng.QueryAtlasByID(g.m_nAtlasID, gone->callback());
    // The second caller dies before the load ends. Its callback must be dropped instead of run on
    // a dead object, but its reference still counts, because nothing released it.
    gone.reset();
    EXPECT_EQ(g.m_nRef, 2);
    EXPECT_EQ(mng.m_QueryAtlas.at(g.m_nAtlasID), &g);
    EXPECT_FALSE(g.mainTexture());

    StepUntil([&] { return listener.calls > 0; });
    ASSERT_TRUE(g.mainTexture());
    EXPECT_EQ(g.mainTexture()->bitmap().at(0, 0), (Color32{200, 10, 10, 255}));
    ASSERT_TRUE(g.m_MainAlpha);
    EXPECT_EQ(g.m_material->GetTexture(CAtlasMng::kMainAlphaSlot), g.m_MainAlpha);
    EXPECT_EQ(g.MainAlphaTexture(), g.m_MainAlpha);
    EXPECT_EQ(g.m_material->name(), "g");
    // Both queries started a load; the texture of the first to arrive stays with the atlas.
    Settle();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(g.mainTexture(), (*CAtlasMng::m_altasTex)["g"]);
}

TEST_F(AtlasTextureTest, APreloadedAtlasHasItsTexturesAsSoonAsItIsQueried) {
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    EXPECT_FALSE(a.m_material);
    // No frame passes between this query and the checks, so the texture must come from the
    // preloaded map and not from a new load.
    mng.QueryAtlasBySpriteID(mng.SpriteNameToID("icon"), nullptr);
    ASSERT_TRUE(a.mainTexture());
    EXPECT_EQ(a.MainAlphaTexture(), a.mainTexture()) << "without an alpha texture the main one serves";
    EXPECT_EQ(mng.GetAtlasRefBySpriteID(1), 1);
    EXPECT_TRUE(mng.IsLoadAtlasBySpriteID(1));
}

TEST_F(AtlasTextureTest, AMissingTextureIsRequestedAgainByTheNextQuery) {
    CAtlasMng& mng = Ready();
    UITexAtlas& h = Atlas(mng, "h");
    Listener listener;
    mng.QueryByAtlas(&h, listener.callback());
    // The callback reports the end of a load, not its success: it also runs for h, which is left
    // with a material but no texture.
    StepUntil([&] { return listener.calls == 1; });
    EXPECT_TRUE(h.m_material);
    EXPECT_FALSE(h.mainTexture());

    // Holding the first material allows the comparison below: a query that finds no texture starts
    // over with a new material, and counts as a second reference.
    const Ref<Material> first = h.m_material;
    mng.QueryByAtlas(&h, listener.callback());
    StepUntil([&] { return listener.calls == 2; });
    EXPECT_NE(h.m_material, first);
    EXPECT_EQ(h.m_nRef, 2);
}

TEST_F(AtlasTextureTest, OnANormalDeviceAnAtlasGoesFifteenSecondsAfterItsLastRelease) {
    UseMemory(2048);
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    mng.QueryAtlasByID(1, nullptr);
    mng.QueryAtlasByID(1, nullptr);
    StepTo(10);
    mng.ReleaseAtlasByID(1);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0) << "one query is still out";
    // Only the release that takes the count from 1 to 0 queues the id and removes the atlas from
    // the queried ones.
    mng.ReleaseAtlasByID(1);
    const int version = a.m_nVersion;
    EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), std::vector<int>{1});
    EXPECT_FALSE(mng.m_QueryAtlas.contains(1));

    // For a release at 10 the texture must still be there at 25 and be gone by 30.25. The extra
    // 5.25 seconds leave room for the next pass and for one step of a quarter second.
    StepTo(a.m_fReleaseTime + 15);
    EXPECT_TRUE(a.mainTexture());
    StepTo(a.m_fReleaseTime + 15 + 5.25);
    EXPECT_FALSE(a.mainTexture());
    EXPECT_TRUE(a.m_material) << "the material stays, without its texture";
    EXPECT_EQ(a.m_nVersion, version + 1);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);

    mng.QueryAtlasByID(1, nullptr);
    EXPECT_TRUE(a.mainTexture()) << "a new query finds the kept texture at once";
}

TEST_F(AtlasTextureTest, ALowMemoryDeviceLetsSixQueuedAtlasesGoAtTheNextPass) {
    for (const int megabytes : {1024, 2048}) {
        SCOPED_TRACE(megabytes);
        UseMemory(megabytes);
        CAtlasMng& mng = Ready();
        for (int id = 1; id <= 6; ++id) mng.QueryAtlasByID(id, nullptr);
        StepTo(Time::time() + 6);
        for (int id = 1; id <= 6; ++id) mng.ReleaseAtlasByID(id);
        // New entries go to the front of the queue, so the oldest release stands at its end.
        EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
        // One short frame tells the devices apart: with 1024 MB all six textures go, with 2048 MB
        // none does, because the fifteen seconds have hardly begun.
        Step(0.02);
        // A dropped atlas keeps its material but has no texture. Asking for the material leaves
        // out g and h, which were not queried.
        const int released = static_cast<int>(std::ranges::count_if(
            mng.m_TexAtlas, [](auto& entry) { return entry.second->m_material && !entry.second->mainTexture(); }));
        EXPECT_EQ(released, megabytes == 1024 ? 6 : 0);
        CAtlasMng::Quit();
        Restart();
    }
}

TEST_F(AtlasTextureTest, TheWalkStopsAtTheOldestEntryThatMustWait) {
    UseMemory(2048);
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    UITexAtlas& b = Atlas(mng, "b");
    mng.QueryByAtlas(&a, nullptr);
    mng.QueryByAtlas(&b, nullptr);
    StepTo(1);
    mng.RelaaseByAtlas(&a);
    StepTo(2);
    mng.RelaaseByAtlas(&b);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), (std::vector<int>{2, 1}));
    // A load that a caller runs on the oldest entry holds up the queue.
    a.m_bLoading = true;

    // At 25 seconds a has waited 24 and b 23, so by age alone both could go.
    StepTo(25);
    EXPECT_TRUE(a.mainTexture());
    EXPECT_TRUE(b.mainTexture()) << "b is old enough, but waits behind a";
    a.m_bLoading = false;
    StepTo(30.5);
    EXPECT_FALSE(a.mainTexture());
    EXPECT_FALSE(b.mainTexture());
}

TEST_F(AtlasTextureTest, AnAtlasWhoseTextureFailedLeavesTheQueueWhileOneStillLoadingWaits) {
    UseMemory(2048);
    CAtlasMng& mng = Ready();
    UITexAtlas& h = Atlas(mng, "h");
    UITexAtlas& g = Atlas(mng, "g");
    UITexAtlas& a = Atlas(mng, "a");
    Listener listener;
    mng.QueryByAtlas(&h, listener.callback());
    StepUntil([&] { return listener.calls == 1; });
    ASSERT_TRUE(h.m_material);
    ASSERT_FALSE(h.mainTexture());
    mng.QueryByAtlas(&g, nullptr);
    mng.QueryByAtlas(&a, nullptr);
    // The queue now holds three states, oldest first: h, whose load ended without a texture, g,
    // whose load is under way, and a, which has its texture. If h waited for a texture that does
    // not come, it would hold up the other two for good.
    for (UITexAtlas* atlas : {&h, &g, &a}) mng.RelaaseByAtlas(atlas);

    // A pass while g's first load is still under way: it cannot have arrived within this frame.
    mng.m_fNextUpdateTime = 0;
    // The direct call runs the pass within this frame; a step could bring in g's texture first.
    mng.ReleaseLogic();
    EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), (std::vector<int>{a.m_nAtlasID, g.m_nAtlasID}));

    StepUntil([&] { return static_cast<bool>(g.mainTexture()); });
    StepTo(Time::time() + 120);
    EXPECT_FALSE(g.mainTexture()) << "g waited for its load, and went after it";
    EXPECT_FALSE(a.mainTexture());
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, AReleaseTooManyCountsNothingAndBlocksNothing) {
    UseMemory(2048);
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    UITexAtlas& b = Atlas(mng, "b");
    mng.QueryByAtlas(&a, nullptr);
    mng.QueryByAtlas(&b, nullptr);
    // One query and three releases must leave the count at 0. At -2 the next query would bring it
    // only to -1, and an atlas in use would look unused.
    mng.RelaaseByAtlas(&a);
    mng.RelaaseByAtlas(&a);
    mng.RelaaseByAtlas(&a);
    EXPECT_EQ(a.m_nRef, 0);
    mng.RelaaseByAtlas(&b);
    // The ids run from 1 to 8, so neither 0 nor 99 names an atlas.
    mng.ReleaseAtlasByID(0);
    mng.ReleaseAtlasByID(99);

    // 21 seconds are the fifteen of a normal device plus room for the next pass.
    StepTo(Time::time() + 21);
    EXPECT_FALSE(a.mainTexture());
    EXPECT_FALSE(b.mainTexture());
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, AQueryBeforeThePassKeepsTheTexturesAndDropsTheQueueEntry) {
    CAtlasMng& mng = Ready();
    UITexAtlas& c = Atlas(mng, "c");
    mng.QueryByAtlas(&c, nullptr);
    mng.RelaaseByAtlas(&c);
    // The count goes 1, 0, 1. The release had queued the id, so the pass must go by the count and
    // not by the entry alone.
    mng.QueryByAtlas(&c, nullptr);
    StepTo(Time::time() + 21);
    EXPECT_TRUE(c.mainTexture());
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, AnIdThatNamesNoAtlasAnyMoreLeavesTheQueue) {
    CAtlasMng& mng = Ready();
    // A repeated push leaves one entry. It goes within six seconds, because without an atlas there
    // is nothing to wait fifteen seconds for.
    mng.PushReleaseAtlasID(42);
    mng.PushReleaseAtlasID(42);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 1);
    StepTo(Time::time() + 6);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, TheHyperlinkMaterialLivesWhileItIsQueried) {
    CAtlasMng& mng = Ready();
    const Ref<Material> first = mng.QueryHypelinkMaterial();
    // The two queries share one material. The second release destroys it, so first turns false
    // although the test still holds it, and the third leaves the count at 0 instead of -1.
    EXPECT_EQ(mng.QueryHypelinkMaterial(), first);
    EXPECT_EQ(first->shader, Shader::Find("Unlit/FillSolid"));
    mng.ReleaseHypelinkMaterial();
    EXPECT_TRUE(first);
    mng.ReleaseHypelinkMaterial();
    EXPECT_FALSE(first);
    mng.ReleaseHypelinkMaterial();
    EXPECT_EQ(mng.m_hyperlinkMatRef, 0);

    // This call makes the material without counting, so the release after it has nothing to give
    // back. The later query counts the same material, and its release destroys it.
    const Ref<Material> second = mng.GetHypelinkMaterial();
    EXPECT_TRUE(second);
    mng.ReleaseHypelinkMaterial();
    EXPECT_TRUE(second) << "a release without a query changes nothing";
    mng.QueryHypelinkMaterial();
    mng.ReleaseHypelinkMaterial();
    EXPECT_FALSE(second);
}

TEST_F(AtlasTextureTest, TheMemoryClassComesFromTheDeviceOrTheGameplayCode) {
    // The limit itself is still low: 1024 MB is, 1025 MB is not. UseMemory also zeroes
    // s_nLowQuality, so no earlier choice decides.
    UseMemory(1024);
    EXPECT_TRUE(CAtlasMng::IsLowQuality());
    UseMemory(1025);
    EXPECT_FALSE(CAtlasMng::IsLowQuality());
    // The device still has 1025 MB, so what gameplay code sets outranks the memory.
    CAtlasMng::SetQuality(0);
    EXPECT_TRUE(CAtlasMng::IsLowQuality());
    CAtlasMng::SetQuality(1);
    EXPECT_FALSE(CAtlasMng::IsLowQuality());
}

}  // namespace

namespace {

using namespace Platform;
using testing::ElementsAre;
using Testing::HandBytes;

class AtlasHookTest : public Testing::AtlasTest {
protected:
    AtlasHookTest() {
        UseMemory(1024);
        HandBytes bytes;
        bytes.Byte(4).Int(1).Int(0).Int(1).Atlas(4, "Big", 1, CAtlasMng::kMainAlphaShader, 512, 128, true);
        WriteConfig(bytes);
        WriteAtlasTexture("Big", {1, 0, 0, 255});
    }

    /// Installs hooks that record what they are asked and hand out one texture for each name.
    void Hook(CAtlasMng& mng) {
        // Both names go into one entry, which tells one request for two textures from two
        // requests. The task is complete at once, so the hook adds no waiting.
        mng.SetDownUITextureFunc([this](const std::string& first, const std::string& second) -> Task<> {
            downloads.push_back(first + "|" + second);
            return CompletedTask();
        });
        // A repeated name gives the same object, so a test can compare textures by identity.
        mng.SetGetLoadTextureFunc([this](const std::string& name) {
            Ref<Texture>& texture = textures[name];
            if (!texture) texture = Make<Texture>(1, 1);
            return texture;
        });
        // A positive add reads as a reference taken, otherwise as one given back: "pic" with -1
        // and immediate set becomes "pic - now".
        mng.SetFuncAddTextureRef([this](const std::string& name, int add, bool immediate) {
            references.push_back(name + (add > 0 ? " +" : " -") + (immediate ? " now" : ""));
        });
    }

    std::vector<std::string> downloads;
    std::map<std::string, Ref<Texture>> textures;
    std::vector<std::string> references;
};

TEST_F(AtlasHookTest, TheHookRouteTakesTheGameplayCodesTexturesAndHoldsTheirReferences) {
    CAtlasMng& mng = LoadedManager();
    Hook(mng);
    UITexAtlas& big = *mng.GetAltas("Big");
    mng.QueryByAtlas(&big, nullptr);
    // The built-in texture has to be in place before the bundle loads, because its release is the
    // first of the two version steps counted below.
    StepUntil([&] { return static_cast<bool>(big.mainTexture()); });
    const int version = big.m_nVersion;

    Await(CAtlasMng::CAtlasLoader::instance().LoadAtlasMaterialByBundle(&mng, 1, false));
    // Both names are built from "Big" in lower case, and one request fetches the two.
    EXPECT_THAT(downloads, ElementsAre("res_texture_big|res_texture_big_mini_alpha_l"));
    EXPECT_EQ(big.mainTexture(), textures["res_texture_big"]);
    EXPECT_EQ(big.m_MainAlpha, textures["res_texture_big_mini_alpha_l"]);
    EXPECT_EQ(big.m_nVersion, version + 2) << "once for the release, once for the new textures";
    EXPECT_THAT(references, ElementsAre("res_texture_big + now", "res_texture_big_mini_alpha_l + now"));

    mng.RealReleaseMaterial(&big);
    EXPECT_THAT(references,
                ElementsAre(testing::_, testing::_, "res_texture_big - now", "res_texture_big_mini_alpha_l - now"));
    // The flag and the stored name are cleared with the references, so the atlas no longer claims
    // to hold any.
    EXPECT_FALSE(big.m_bAddAssetBundleRef);
    EXPECT_EQ(big.m_szMainResName, "");
    EXPECT_FALSE(big.mainTexture());
}

TEST_F(AtlasHookTest, AURLTextureCanComeThroughTheHooks) {
    CAtlasMng& mng = LoadedManager();
    Hook(mng);
    const std::string url = "file:///cache/Pic.Small.bundle";
    Await(CAtlasMng::CAtlasLoader::instance().LoadOtherTextureByAssetBundle(&mng, url));
    // The file name Pic.Small.bundle is cut at its first dot and put in lower case, which gives
    // "pic". The second name is empty, since no alpha texture is asked for.
    EXPECT_THAT(downloads, ElementsAre("pic|"));
    const CAtlasMng::CUITextureCache& entry = *mng.m_TexCache.at(url);
    EXPECT_EQ(entry.m_tex, textures["pic"]);
    EXPECT_TRUE(entry.m_bQueryAssetBundleRef);
    // Loading alone counts no user, so the scene switch may remove the entry and give back its
    // asset reference.
    EXPECT_EQ(entry.m_nRef, 0);
    mng.OnSwitchScene();
    EXPECT_THAT(references, ElementsAre("pic +", "pic - now"));
    EXPECT_TRUE(mng.m_TexCache.empty());
}

TEST_F(AtlasHookTest, TheLoaderLeavesASecondAfterItsLastTaskUnlessItLoadedAConfiguration) {
    // A local manager reads no configuration here, which would keep the loader alive.
    CAtlasMng mng;
    mng.QueryNetTexture("file:///nowhere.png", nullptr);
    const Ref<SceneObject> loader = SceneObject::Find(CAtlasMng::kLoaderObjectName);
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->hideFlags, 61);
    StepUntil([&] { return !mng.m_TexCache.at("file:///nowhere.png")->m_bLoading; });
    // The loader outlasts its last task by more than 30 frames and is gone after 70, which turns
    // the held reference false.
    StepFrames(30);
    EXPECT_TRUE(loader);
    StepFrames(40);
    EXPECT_FALSE(loader);

    // The shared instance loads its configuration through the loader, which then has to outlast
    // 200 frames.
    LoadedManager();
    StepFrames(200);
    EXPECT_TRUE(SceneObject::Find(CAtlasMng::kLoaderObjectName));
}

TEST_F(AtlasHookTest, AtlasMaterialsTakeTheHudAssetsShaderForTheirShaderName) {
    HUDAsset hud;
    // Each material gets a shader of its own, so comparing shaders shows which material was
    // picked.
    const auto material = [](const char* shader) { return Make<Material>(Make<Shader>(shader, "", "")); };
    hud.matTransparentColoredMainAlpha = material("HUD/MainAlpha");
    hud.matTransparentColored = material("HUD/Transparent");
    hud.matDynamicFont = material("HUD/DynamicFont");
    hud.matHUDFont = material("HUD/Font");
    hud.matHUDSprite = material("HUD/Sprite");
    struct Case {
        const char* name;
        const Ref<Material>* material;
    };
    for (const Case& c :
         {Case{"Unlit/Transparent Colored MainAlpha", &hud.matTransparentColoredMainAlpha},
          Case{"Unlit/Transparent Colored", &hud.matTransparentColored}, Case{"HUD/Dynamic Font", &hud.matDynamicFont},
          Case{"HUD/Font", &hud.matHUDFont}, Case{"HUD/Sprite", &hud.matHUDSprite}}) {
        EXPECT_EQ(hud.GetHUDShader(c.name), (*c.material)->shader) << c.name;
    }
    EXPECT_FALSE(hud.GetHUDShader("Unlit/Other"));

    // The asset has to be registered before the query, which makes the material and chooses its
    // shader by the atlas's shader name.
    QelEngine::Hub::Set<HUDAsset>(&hud);
    CAtlasMng& mng = LoadedManager();
    UITexAtlas& big = *mng.GetAltas("Big");
    mng.QueryByAtlas(&big, nullptr);
    StepUntil([&] { return static_cast<bool>(big.m_material); });
    EXPECT_EQ(big.m_material->shader, hud.matTransparentColoredMainAlpha->shader);
    EXPECT_FALSE(big.premultipliedAlpha());
    // The Hub was given the address of a local object, so the entry is cleared before hud goes out
    // of scope.
    QelEngine::Hub::Set<HUDAsset>(nullptr);
}

}  // namespace
