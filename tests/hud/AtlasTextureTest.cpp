#include "hud/AtlasFixture.h"
#include "platform/async/Time.h"

namespace {

using namespace Platform;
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
        for (const char* name : {"a", "b", "c", "d", "e", "f"}) bytes.Atlas(4, name, name[0] - 'a' + 1);
        bytes.Atlas(4, "g", 0).Atlas(4, "h", 0);
        WriteConfig(bytes);
        for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) WriteAtlasTexture(name, {200, 10, 10, 255});
        WritePicture("app/Resources/HUD/g_mini_alpha.png", {0, 0, 0, 128});
    }

    CAtlasMng& Ready() {
        CAtlasMng& mng = LoadedManager();
        // The preloads of the atlases that kept their ids.
        StepFrames(4);
        return mng;
    }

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
    StepFrames(3);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(AtlasTextureTest, APreloadedAtlasHasItsTexturesAsSoonAsItIsQueried) {
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    EXPECT_FALSE(a.m_material);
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
    StepUntil([&] { return listener.calls == 1; });
    EXPECT_TRUE(h.m_material);
    EXPECT_FALSE(h.mainTexture());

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
    mng.ReleaseAtlasByID(1);
    const int version = a.m_nVersion;
    EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), std::vector<int>{1});
    EXPECT_FALSE(mng.m_QueryAtlas.contains(1));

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
        EXPECT_EQ(mng.m_NeedReleaseAtlas.ToArray(), (std::vector<int>{6, 5, 4, 3, 2, 1}));
        Step(0.02);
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

    StepTo(25);
    EXPECT_TRUE(a.mainTexture());
    EXPECT_TRUE(b.mainTexture()) << "b is old enough, but waits behind a";
    a.m_bLoading = false;
    StepTo(30.5);
    EXPECT_FALSE(a.mainTexture());
    EXPECT_FALSE(b.mainTexture());
}

TEST_F(AtlasTextureTest, AReleaseTooManyCountsNothingAndBlocksNothing) {
    UseMemory(2048);
    CAtlasMng& mng = Ready();
    UITexAtlas& a = Atlas(mng, "a");
    UITexAtlas& b = Atlas(mng, "b");
    mng.QueryByAtlas(&a, nullptr);
    mng.QueryByAtlas(&b, nullptr);
    mng.RelaaseByAtlas(&a);
    mng.RelaaseByAtlas(&a);
    mng.RelaaseByAtlas(&a);
    EXPECT_EQ(a.m_nRef, 0);
    mng.RelaaseByAtlas(&b);
    mng.ReleaseAtlasByID(0);
    mng.ReleaseAtlasByID(99);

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
    mng.QueryByAtlas(&c, nullptr);
    StepTo(Time::time() + 21);
    EXPECT_TRUE(c.mainTexture());
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, AnIdThatNamesNoAtlasAnyMoreLeavesTheQueue) {
    CAtlasMng& mng = Ready();
    mng.PushReleaseAtlasID(42);
    mng.PushReleaseAtlasID(42);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 1);
    StepTo(Time::time() + 6);
    EXPECT_EQ(mng.m_NeedReleaseAtlas.size(), 0);
}

TEST_F(AtlasTextureTest, TheHyperlinkMaterialLivesWhileItIsQueried) {
    CAtlasMng& mng = Ready();
    const Ref<Material> first = mng.QueryHypelinkMaterial();
    EXPECT_EQ(mng.QueryHypelinkMaterial(), first);
    EXPECT_EQ(first->shader, Shader::Find("Unlit/FillSolid"));
    mng.ReleaseHypelinkMaterial();
    EXPECT_TRUE(first);
    mng.ReleaseHypelinkMaterial();
    EXPECT_FALSE(first);
    mng.ReleaseHypelinkMaterial();
    EXPECT_EQ(mng.m_hyperlinkMatRef, 0);

    const Ref<Material> second = mng.GetHypelinkMaterial();
    EXPECT_TRUE(second);
    mng.ReleaseHypelinkMaterial();
    EXPECT_TRUE(second) << "a release without a query changes nothing";
    mng.QueryHypelinkMaterial();
    mng.ReleaseHypelinkMaterial();
    EXPECT_FALSE(second);
}

TEST_F(AtlasTextureTest, TheMemoryClassComesFromTheDeviceOrTheGameplayCode) {
    UseMemory(1024);
    EXPECT_TRUE(CAtlasMng::IsLowQuality());
    UseMemory(1025);
    EXPECT_FALSE(CAtlasMng::IsLowQuality());
    CAtlasMng::SetQuality(0);
    EXPECT_TRUE(CAtlasMng::IsLowQuality());
    CAtlasMng::SetQuality(1);
    EXPECT_FALSE(CAtlasMng::IsLowQuality());
}

}  // namespace
