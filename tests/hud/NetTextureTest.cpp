/*
 * Runs the atlas manager's network loading against a local test server. A query returns a texture
 * at once, a placeholder while the download runs, and later calls back; the fixture's Recorder
 * stores those calls in the handed list, which the tests wait on by stepping frames. Each query
 * takes a reference that a release gives back, and entries without references leave the cache in a
 * timed pass, on a scene switch or on an immediate release. The memory size set by the fixture
 * selects between normal and low-memory behaviour. The second fixture adds atlases whose textures
 * are replaced by downloaded bundles when the configuration is reloaded.
 */
#include "hud/AtlasFixture.h"
#include "platform/assets/BundleWriter.h"
#include "platform/async/Time.h"
#include "support/TestServer.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::FieldsAre;
using Testing::HandBytes;
using Testing::Listener;
using Testing::TestServer;

/// What a URL texture's callback was handed.
struct Handed {
    std::string url;
    // This does not keep the texture alive: it reads as empty once the manager has destroyed the
    // texture.
    Ref<Texture> texture;
    // True when a download has just succeeded. It is false after a failure, but also when the
    // query was answered from the cache, so false alone does not mean that the texture is missing.
    bool valid = false;
};

class NetTextureTest : public Testing::AtlasTest {
protected:
    // This size keeps the low-memory rules out of the way; tests that want them set 1024 before
    // they get the manager.
    NetTextureTest() { UseMemory(2048); }

    std::string Png(Color32 colour, int width = 4, int height = 4) const {
        const Bytes png = *EncodePng(Bitmap(width, height, colour));
        return {png.begin(), png.end()};
    }

    /// A bundle whose main asset is a picture of one colour.
    std::string BundleOf(Color32 colour) const {
        // The counter gives each bundle a source folder of its own, "bundle-1", "bundle-2" and so
        // on, so a later picture does not overwrite an earlier one.
        const std::string name = "bundle-" + std::to_string(++m_bundles);
        folder.Write(name + "/tex.png", Png(colour));
        const std::filesystem::path source = folder / name;
        const Bytes bundle = *PackBundle(source, {.addresses = {"tex.png"}, .main = "tex.png"});
        return {bundle.begin(), bundle.end()};
    }

    CAtlasMng::OnLoadNetTexture Recorder() {
        // The callback captures the fixture, so it may only run while the test is alive.
        return [this](const std::string& url, const Ref<Texture>& texture, bool valid) {
            handed.push_back({url, texture, valid});
        };
    }

    // Advances in quarter seconds and stops at the first frame at or past the moment, so it can
    // overshoot by just under 0.25 seconds.
    void StepTo(double moment) {
        while (Time::time() < moment) Step(0.25);
    }

    TestServer server;
    std::vector<Handed> handed;
    // Mutable because BundleOf is const and still has to number its folders.
    mutable int m_bundles = 0;
};

TEST_F(NetTextureTest, TwoQueriesWhileLoadingShareOneDownload) {
    server.Answer("/pic.png", {.body = Png({0, 255, 0, 255})});
    CAtlasMng& mng = LoadedManager();
    const std::string url = server.url("/pic.png");
    const Ref<Texture> placeholder = mng.QueryNetTexture(url, Recorder());
    EXPECT_EQ(mng.QueryNetTexture(url, Recorder()), placeholder);
    // The placeholder is a single transparent pixel, which is how the tests tell it from the 4 by
    // 4 pictures they serve.
    EXPECT_EQ(placeholder->width(), 1);
    EXPECT_EQ(placeholder->bitmap().at(0, 0), (Color32{0, 0, 0, 0}));

    StepUntil([&] { return handed.size() == 2; });
    EXPECT_EQ(server.requests("/pic.png").size(), 1);
    for (const Handed& call : handed) {
        EXPECT_EQ(call.url, url);
        EXPECT_TRUE(call.valid);
        EXPECT_EQ(call.texture->bitmap().at(0, 0), (Color32{0, 255, 0, 255}));
    }
    const CAtlasMng::CUITextureCache& entry = *mng.m_TexCache.at(url);
    // The download is shared but the references are not: two queries count as two, and each needs
    // its own release.
    EXPECT_EQ(entry.m_nRef, 2);
    EXPECT_FALSE(entry.m_bFromAssets);

    // A third query finds it there and calls back at once.
    EXPECT_EQ(mng.QueryNetTexture(url, Recorder()), handed[0].texture);
    // No frame was stepped since the query, so the third call came from inside it. The assertion
    // also guards the index on the next line.
    ASSERT_EQ(handed.size(), 3);
    EXPECT_FALSE(handed[2].valid);
}

TEST_F(NetTextureTest, AFailedTextureShowsThePlaceholderAndTheNextQueryLoadsAgain) {
    server.Answer("/late.png", {.status = 404});
    CAtlasMng& mng = LoadedManager();
    const std::string url = server.url("/late.png");
    mng.QueryNetTexture(url, Recorder());
    StepUntil([&] { return handed.size() == 1; });
    EXPECT_FALSE(handed[0].valid);
    EXPECT_EQ(handed[0].texture->width(), 1);

    // The URL still ends in .png while the body is now a bundle; m_bFromAssets below shows that
    // the content decided how it was opened.
    server.Answer("/late.png", {.body = BundleOf({9, 9, 9, 255})});
    const Ref<Texture> shown = mng.QueryNetTexture(url, Recorder());
    EXPECT_EQ(shown, handed[0].texture) << "the placeholder, while it loads again";
    StepUntil([&] { return handed.size() == 2; });
    EXPECT_TRUE(handed[1].valid);
    EXPECT_EQ(handed[1].texture->bitmap().at(0, 0), (Color32{9, 9, 9, 255}));
    EXPECT_TRUE(mng.m_TexCache.at(url)->m_bFromAssets);
    EXPECT_EQ(server.requests("/late.png").size(), 2);

    // An immediate release of the last query unloads the bundle with its texture.
    mng.ReleaseNetTexture(url, true);
    // The failed query kept its reference, so two queries stand against this first release and one
    // remains. Only the second release reaches zero and drops the entry.
    EXPECT_EQ(mng.m_TexCache.at(url)->m_nRef, 1);
    mng.ReleaseNetTexture(url, true);
    EXPECT_FALSE(mng.m_TexCache.contains(url));
    EXPECT_FALSE(handed[1].texture);
}

TEST_F(NetTextureTest, IdleTexturesGoAfterFifteenSecondsOrAtOnceWhenALowMemoryCacheIsFull) {
    for (const int megabytes : {2048, 1024}) {
        SCOPED_TRACE(megabytes);
        UseMemory(megabytes);
        // The wait below counts three calls, so those of the previous round must be gone.
        handed.clear();
        CAtlasMng& mng = LoadedManager();
        std::vector<std::string> urls;
        for (const char* name : {"/1.png", "/2.png", "/3.png"}) {
            server.Answer(name, {.body = Png({1, 1, 1, 255})});
            urls.push_back(server.url(name));
            mng.QueryNetTexture(urls.back(), Recorder());
        }
        StepUntil([&] { return handed.size() == 3; });
        for (const std::string& url : urls) mng.ReleaseNetTexture(url, false);
        const double released = Time::time();
        // The next pass comes within five seconds.
        StepTo(released + 5.5);
        // With three idle textures the low-memory cache is emptied by the first pass, while the
        // larger one keeps them until they have been idle for fifteen seconds.
        if (megabytes == 1024) {
            EXPECT_TRUE(mng.m_TexCache.empty());
        } else {
            EXPECT_EQ(mng.m_TexCache.size(), 3);
            StepTo(released + 15);
            EXPECT_EQ(mng.m_TexCache.size(), 3);
            // Reaching fifteen seconds is not enough by itself, because entries go only when a
            // pass runs. The next pass may be five seconds off, hence 20.5 seconds after the
            // release, with half a second to spare.
            StepTo(released + 15 + 5.5);
            EXPECT_TRUE(mng.m_TexCache.empty());
        }
        // The manager is quit inside the loop so that the next round gets its own under the other
        // memory size.
        CAtlasMng::Quit();
        Restart();
    }
}

TEST_F(NetTextureTest, ASceneSwitchReleasesEveryIdleTextureAndPausesThePass) {
    server.Answer("/a.png", {.body = Png({1, 1, 1, 255})});
    server.Answer("/b.png", {.body = Png({2, 2, 2, 255})});
    CAtlasMng& mng = LoadedManager();
    mng.QueryNetTexture(server.url("/a.png"), Recorder());
    mng.QueryNetTexture(server.url("/b.png"), Recorder());
    StepUntil([&] { return handed.size() == 2; });
    mng.ReleaseNetTexture(server.url("/a.png"), false);
    mng.OnSwitchScene();
    // The released picture goes without its fifteen seconds of idling, while the other still holds
    // the reference of its query and stays.
    EXPECT_THAT(mng.m_TexCache, ElementsAre(FieldsAre(server.url("/b.png"), testing::_)));
    // The next pass is put a full minute ahead instead of the usual five seconds.
    EXPECT_FLOAT_EQ(mng.m_fNextUpdateTime, static_cast<float>(Time::time() + 60));
}

TEST_F(NetTextureTest, TheLoadingPictureReplacesTheLastOneOnceItHasArrived) {
    server.Answer("/one.png", {.body = Png({1, 0, 0, 255})});
    server.Answer("/two.png", {.body = Png({2, 0, 0, 255})});
    CAtlasMng& mng = LoadedManager();
    mng.PrepareLoadingTexture(server.url("/one.png"));
    StepUntil([&] { return mng.GetCurrentLoadingUrl() == server.url("/one.png"); });
    mng.PrepareLoadingTexture(server.url("/one.png"));
    EXPECT_EQ(mng.m_TexCache.at(server.url("/one.png"))->m_nRef, 1) << "the current picture is not asked again";

    mng.PrepareLoadingTexture(server.url("/two.png"));
    // The old picture keeps its reference while the new one is still loading, so there is
    // something to show until the switch.
    EXPECT_EQ(mng.m_TexCache.at(server.url("/one.png"))->m_nRef, 1);
    StepUntil([&] { return mng.GetCurrentLoadingUrl() == server.url("/two.png"); });
    // On arrival the reference moves over: the old picture drops from 1 to 0 and becomes idle, and
    // the new one holds 1.
    EXPECT_EQ(mng.m_TexCache.at(server.url("/one.png"))->m_nRef, 0);
    EXPECT_EQ(mng.m_TexCache.at(server.url("/two.png"))->m_nRef, 1);

    // A picture that fails is let go, and the last one stays.
    server.Answer("/three.png", {.status = 404});
    mng.PrepareLoadingTexture(server.url("/three.png"));
    // A failed load never changes the current URL, so the wait looks at the entry's loading flag
    // instead.
    StepUntil([&] { return !mng.m_TexCache.at(server.url("/three.png"))->m_bLoading; });
    EXPECT_EQ(mng.GetCurrentLoadingUrl(), server.url("/two.png"));
    EXPECT_EQ(mng.m_TexCache.at(server.url("/two.png"))->m_nRef, 1);
    EXPECT_EQ(mng.m_TexCache.at(server.url("/three.png"))->m_nRef, 0);
}

TEST_F(NetTextureTest, ALowMemoryDeviceFetchesTheLowResolutionFileWhenTheGameplayCodeHasOne) {
    UseMemory(1024);
    server.Answer("/pic_l.bundle", {.body = BundleOf({7, 7, 7, 255})});
    CAtlasMng& mng = LoadedManager();
    std::vector<std::string> asked;
    // The function is asked for the file name with "_l" added and without its extension:
    // /pic.bundle is asked as "pic_l" and then fetched as /pic_l.bundle. Answering true selects
    // that file.
    mng.SetFindFunc([&](const std::string& name) {
        asked.push_back(name);
        return true;
    });
    const std::string url = server.url("/pic.bundle");
    mng.QueryNetTexture(url, Recorder());
    StepUntil([&] { return handed.size() == 1; });
    EXPECT_THAT(asked, ElementsAre("pic_l"));
    EXPECT_TRUE(handed[0].valid);
    EXPECT_EQ(handed[0].url, url) << "the texture stays under the URL that was queried";
    EXPECT_TRUE(server.requests("/pic.bundle").empty());
}

// Two atlases with textures on disk: Big uses the shader with a separate alpha texture, Even a
// plain one. Their red values on disk are 1 and 2, so a pixel tells whether a texture came from
// disk or from a bundle.
class AtlasBundleTest : public NetTextureTest {
protected:
    AtlasBundleTest() {
        UseMemory(1024);
        HandBytes bytes;
        // After the first byte come the SaveCount, the number of sprites, here none, and the
        // number of atlases, which must match the two records written next.
        bytes.Byte(4).Int(1).Int(0).Int(2);
        bytes.Atlas(4, "Big", 1, CAtlasMng::kMainAlphaShader, 512, 128, true);
        bytes.Atlas(4, "Even", 2, "HUD/Sprite", 256, 256, true);
        WriteConfig(bytes);
        WriteAtlasTexture("Big", {1, 0, 0, 255});
        WriteAtlasTexture("Even", {2, 0, 0, 255});
    }

    /// The configuration again, with a higher SaveCount.
    HandBytes Newer(int saveCount) const {
        HandBytes bytes;
        bytes.Byte(4).Int(saveCount).Int(0).Int(2);
        bytes.Atlas(4, "Big", 1, CAtlasMng::kMainAlphaShader, 512, 128, true);
        bytes.Atlas(4, "Even", 2, "HUD/Sprite", 256, 256, true);
        return bytes;
    }
};

TEST_F(AtlasBundleTest, AReloadFetchesTheBundlesOfTheQueriedAtlasesAndAFailedOneKeepsThem) {
    // Big is fetched in its "_l" form and needs a second bundle for its alpha, while Even is
    // fetched under its plain name and has no alpha bundle.
    server.Answer("/cdn/res_texture_Big_l.bundle", {.body = BundleOf({10, 0, 0, 255})});
    server.Answer("/cdn/res_texture_Big_alpha_l.bundle", {.body = BundleOf({0, 0, 0, 99})});
    server.Answer("/cdn/res_texture_Even.bundle", {.body = BundleOf({20, 0, 0, 255})});
    CAtlasMng& mng = LoadedManager();
    mng.SetUIResURLFunc([this](const std::string& name) { return server.url("/cdn/" + name); });
    StepFrames(4);
    UITexAtlas& big = *mng.GetAltas("Big");
    UITexAtlas& even = *mng.GetAltas("Even");
    // The reload fetches bundles for queried atlases, so both are queried first; a null callback
    // is accepted.
    mng.QueryByAtlas(&big, nullptr);
    mng.QueryByAtlas(&even, nullptr);
    StepUntil([&] { return big.mainTexture() && even.mainTexture(); });
    const int version = big.m_nVersion;

    CAtlasMng::CAtlasLoader& loader = CAtlasMng::CAtlasLoader::instance();
    // The loader's task count at rest serves as the baseline: it rises by two during the reload
    // and returns here when both atlases are done.
    const int configLoad = loader.m_nTaskNumb;
    mng.ReloadCfg(Newer(2).view());
    EXPECT_EQ(loader.m_nTaskNumb, configLoad + 2) << "one load for each queried atlas";
    StepUntil([&] { return loader.m_nTaskNumb == configLoad; });
    EXPECT_EQ(big.mainTexture()->bitmap().at(0, 0), (Color32{10, 0, 0, 255}));
    EXPECT_EQ(big.m_MainAlpha->bitmap().at(0, 0), (Color32{0, 0, 0, 99}));
    EXPECT_EQ(big.m_material->GetTexture(CAtlasMng::kMainAlphaSlot), big.m_MainAlpha);
    EXPECT_EQ(even.mainTexture()->bitmap().at(0, 0), (Color32{20, 0, 0, 255}));
    // Big's version goes up by one for the whole reload, although its main and alpha textures came
    // from two bundles.
    EXPECT_EQ(big.m_nVersion, version + 1);
    EXPECT_TRUE(big.m_mainBundle);

    // The next download fails: the textures on screen stay, and so does the version.
    server.Answer("/cdn/res_texture_Big_l.bundle", {.status = 500});
    const Ref<Bundle> kept = big.m_mainBundle;
    Listener waiting;
    // Setting the flag by hand makes the atlas look busy, so the query leaves its callback
    // waiting. The failed reload must then both call it and clear the flag, or the caller would
    // wait forever.
    big.m_bLoading = true;
    mng.QueryByAtlas(&big, waiting.callback());
    mng.ReloadCfg(Newer(3).view());
    StepUntil([&] { return loader.m_nTaskNumb == configLoad; });
    EXPECT_EQ(waiting.calls, 1);
    EXPECT_FALSE(big.m_bLoading);
    EXPECT_EQ(big.m_mainBundle, kept);
    // The reference is compared above and tested here because an unloaded bundle would still be
    // the same reference but read as empty.
    EXPECT_TRUE(kept);
    EXPECT_EQ(big.mainTexture()->bitmap().at(0, 0), (Color32{10, 0, 0, 255}));
    EXPECT_EQ(big.m_nVersion, version + 1);
}

}  // namespace
