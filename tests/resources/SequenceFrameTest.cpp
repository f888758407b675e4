/*
 * Runs SequenceFrameSingleton against sprite sheets that the fixture publishes and downloads, and
 * checks the frame tables it hands out as well as the loaders it holds. The count of live loaders
 * per address is the main evidence: 1 means that a load is shared or kept, 0 that it was given
 * back. Many tests act between a request and the Await or StepUntil after it, to catch the cache
 * while a load is still under way.
 */
#include <fmt/core.h>

#include "core/EngineLayer.h"
#include "core/Hub.h"
#include "core/SingletonsMgr.h"
#include "resources/Loaders.h"
#include "resources/Pictures.h"
#include "resources/SequenceFrameSingleton.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using namespace Testing;
using Manager::Model::BaseLoader;
using QelEngine::Singleton::FrameInfo;
using QelEngine::Singleton::FrameTable;
using QelEngine::Singleton::SequenceFrameSingleton;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr const char* kBattle = "Assets/ResOnline/Textures/Battle/";

/// The frames of each sheet, with the size that tells their pictures apart.
const std::map<std::string, std::vector<std::string>> kSheets{
    {"Hero", {"AtkA_03", "AtkB_01", "AtkC_02", "AtkEx_04", "Idle_01"}},
    {"Hero_1", {"Atk_05", "Idle_02"}},
    {"Hero_2", {"Atk_06"}},
    {"Skills/Common/Common_Die", {"Dead_02", "Dead_01"}},
};

// The width follows the length of the name and the seed its last character: AtkEx_04 has 8
// characters, so it is 11 x 4 with the seed '4', and Icon is 7 x 4.
Bitmap PictureOf(const std::string& frame) {
    return Pattern(3 + int(frame.size()), 4, std::uint8_t(frame.back()));
}

// A sheet is asked for as one image, though its frames are added singly to a folder:
// Hero.sheet/Idle_01.png and its neighbours are published together as Hero.png.
std::string Address(const std::string& sheet) {
    return fmt::format("{}{}.png", kBattle, sheet);
}

std::vector<std::string> NamesOf(const std::vector<Ref<Sprite>>& frames) {
    std::vector<std::string> names;
    for (const Ref<Sprite>& frame : frames) names.push_back(frame->name());
    return names;
}

class SequenceFrameTest : public ResourceTest {
protected:
    SequenceFrameTest() {
        for (const auto& [sheet, frames] : kSheets) {
            for (const std::string& frame : frames)
                AddContent(fmt::format("{}{}.sheet/{}.png", kBattle, sheet, frame), PngOf(PictureOf(frame)));
        }
        AddContent(Address("Icon"), PngOf(PictureOf("Icon")));
        PublishAndUpdate();
        // The hub takes a plain pointer to a member of the fixture, so the destructor has to clear
        // it before the member goes.
        Hub::Set(&singletons);
    }

    ~SequenceFrameTest() override {
        EngineLayer::Dispose(singletons);
        Hub::Set<Manager::SingletonsMgr>(nullptr);
    }

    // Counts the loaders of whole sheets. Single sprites load through another type and are counted
    // in the table of BaseLoader<Sprite>.
    static int Loaders(const std::string& sheet) {
        return (*BaseLoader<QelInterface::SubAssets>::LoadedHandles)[Address(sheet)];
    }

    // The cache starts this preload by itself. A count of 1 says that its loader exists, not that
    // its sprites have arrived.
    std::shared_ptr<SequenceFrameSingleton> Cache() {
        const auto cache = SequenceFrameSingleton::Instance();
        // The sheet that every battle needs comes first.
        StepUntil([] { return Loaders("Skills/Common/Common_Die") == 1; });
        return cache;
    }

    // The order of the names matters: Atk stands before AtkEx, and AtkEx_04 contains both. A part
    // count of 2 adds the sheets Hero_1 and Hero_2.
    static FrameInfo Hero(int partCount = 0) {
        return {.path = Address("Hero"), .frameNames = {"Atk", "AtkEx", "Idle"}, .partCount = partCount};
    }

    Manager::SingletonsMgr singletons;
};

TEST_F(SequenceFrameTest, RequestsMeanwhileShareOneLoadAndFramesComeInTheOrderOfTheirNumbers) {
    const auto cache = Cache();
    const auto first = cache->GetAllFrames(Hero());
    const auto second = cache->GetAllFrames(Hero());
    const std::shared_ptr<FrameTable> frames = Await(first);
    EXPECT_EQ(Await(second), frames);
    EXPECT_EQ(Loaders("Hero"), 1);

    // The number after the underscore decides, not the letters before it: by name AtkA_03 would
    // come first.
    EXPECT_THAT(NamesOf(frames->at("Atk")), ElementsAre("AtkB_01", "AtkC_02", "AtkA_03", "AtkEx_04"));
    EXPECT_THAT(frames->at("AtkEx"), IsEmpty()) << "a frame goes to the first name that it contains";
    EXPECT_THAT(NamesOf(frames->at("Idle")), ElementsAre("Idle_01"));
    for (const Ref<Sprite>& frame : frames->at("Atk")) {
        const Rect at = frame->rect();
        const PixelRect area{int(at.x), int(at.y), int(at.width), int(at.height)};
        EXPECT_TRUE(Holds(frame->texture()->bitmap(), area, PictureOf(frame->name()))) << frame->name();
    }

    // The cache has this sheet already, with its frames under Dead. The name X in the request is
    // therefore not used, and the table still has the entry Dead.
    const auto dead = Await(cache->GetAllFrames({.path = Address("Skills/Common/Common_Die"), .frameNames = {"X"}}));
    EXPECT_THAT(NamesOf(dead->at("Dead")), ElementsAre("Dead_01", "Dead_02"));
    EXPECT_EQ(Await(cache->GetAllFrames({.path = Address("Hero")})), frames) << "a cached sheet needs no names";
    // A sheet that is not cached and comes without names gives a null table, as does a request
    // without a path.
    EXPECT_FALSE(Await(cache->GetAllFrames({.path = Address("Hero_1")})));
    EXPECT_FALSE(Await(cache->GetAllFrames({})));
}

TEST_F(SequenceFrameTest, PartsAppendTheirFramesAndAReleaseGivesEveryLoaderBack) {
    const auto cache = Cache();
    const auto frames = Await(cache->GetAllFrames(Hero(2)));
    EXPECT_THAT(NamesOf(frames->at("Atk")),
                ElementsAre("AtkB_01", "AtkC_02", "AtkA_03", "AtkEx_04", "Atk_05", "Atk_06"));
    EXPECT_THAT(NamesOf(frames->at("Idle")), ElementsAre("Idle_01", "Idle_02"));
    EXPECT_EQ(Await(cache->GetAllFrames(Hero())), frames) << "the cached sheet holds its parts";

    cache->ReleaseFrame(Hero(2));
    EXPECT_EQ(Loaders("Hero"), 0);
    EXPECT_EQ(Loaders("Hero_1"), 0);
    EXPECT_EQ(Loaders("Hero_2"), 0);
    // This test still holds the old table, so a new one cannot land at the same address and pass
    // for it.
    EXPECT_NE(Await(cache->GetAllFrames(Hero())), frames);
    EXPECT_EQ(Loaders("Hero"), 1);
}

TEST_F(SequenceFrameTest, ASheetThatFailsIsNotCachedAndIsTriedAgain) {
    const auto cache = Cache();
    const FrameInfo missing{.path = Address("Villain"), .frameNames = {"Atk"}};
    // A load that fails ends in an empty table, not a null one. Each try leaves one warning, so
    // two warnings show that the second request went out again.
    EXPECT_THAT(*Await(cache->GetAllFrames(missing)), IsEmpty());
    EXPECT_THAT(*Await(cache->GetAllFrames(missing)), IsEmpty());
    EXPECT_EQ(console.TakeWarnings().size(), 2);
    EXPECT_EQ(Loaders("Villain"), 0);

    // Without a resource manager in the hub the request throws. If it stayed listed as under way,
    // the request after the manager's return could not give a full table.
    Hub::Set<Manager::ResMgr>(nullptr);
    EXPECT_THROW(Await(cache->GetAllFrames(Hero())), std::logic_error);
    Hub::Set(res.get());
    EXPECT_THAT(*Await(cache->GetAllFrames(Hero())), testing::SizeIs(3)) << "the failed load left no mark";

    // A frame packed into a sheet cannot be loaded by the path of its own file. Unlike a failed
    // sheet, a failed sprite is remembered: two requests, one warning.
    const std::string single = Address("Hero_1.sheet/Atk_05");
    EXPECT_FALSE(Await(cache->GetSingle(single)));
    EXPECT_FALSE(Await(cache->GetSingle(single)));
    EXPECT_EQ(console.TakeWarnings().size(), 1) << "a single sprite that fails is not asked for again";
}

TEST_F(SequenceFrameTest, ASheetReleasedOrDisposedWhileItLoadsGivesItsLoaderBack) {
    const auto cache = Cache();
    const auto released = cache->GetAllFrames(Hero());
    cache->ReleaseFrame(Hero());
    // The request still ends for whoever waits on it, although its loader goes back.
    Await(released);
    EXPECT_EQ(Loaders("Hero"), 0);
    EXPECT_NE(Await(cache->GetAllFrames(Hero())), Await(released)) << "the released sheet was not cached";

    const auto dropped = cache->GetAllFrames(Hero(2));
    EngineLayer::Dispose(singletons);
    EXPECT_EQ(Loaders("Hero"), 0);
    Await(dropped);
    // The preload may still be on its way; its loader goes back when it arrives.
    StepUntil([&] { return Loaders("Skills/Common/Common_Die") == 0; });
    EXPECT_EQ(Loaders("Hero_1"), 0);
    EXPECT_EQ(Loaders("Hero_2"), 0);
}

TEST_F(SequenceFrameTest, AReleaseDuringAPreloadLeavesTheSlotsSheetServingLaterRequests) {
    const auto cache = Cache();
    cache->PreloadSpritesFrame(Address("Hero"), 3);
    // Nothing of that sheet is cached yet, so there is nothing to release: the slot's load goes on as it was.
    cache->ReleaseFrame(Hero());
    const auto frames = Await(cache->GetAllFrames(Hero()));
    ASSERT_TRUE(frames->contains("Idle"));
    EXPECT_THAT(NamesOf(frames->at("Idle")), ElementsAre("Idle_01"));
    EXPECT_EQ(Await(cache->GetAllFrames(Hero())), frames) << "the sheet was cached";
    EXPECT_EQ(Loaders("Hero"), 1);
}

TEST_F(SequenceFrameTest, ACacheThatEndsWhileItLoadsGivesItsLoaderBack) {
    // Not disposed, only gone.
    auto cache = std::make_shared<SequenceFrameSingleton>();
    const auto frames = cache->GetAllFrames(Hero(1));
    EXPECT_EQ(Loaders("Hero"), 1);
    cache.reset();
    // The waiting request is not left open: its task ends as cancelled, and the part Hero_1 holds
    // no loader either.
    StepUntil([&] { return frames.done(); });
    EXPECT_TRUE(frames.cancelled());
    EXPECT_EQ(Loaders("Hero"), 0);
    EXPECT_EQ(Loaders("Hero_1"), 0);
}

TEST_F(SequenceFrameTest, ASingleSpriteKeepsItsOneLoaderUntilDispose) {
    const auto cache = Cache();
    const auto first = cache->GetSingle(Address("Icon"));
    const auto second = cache->GetSingle(Address("Icon"));
    const Ref<Sprite> icon = Await(first);
    ASSERT_TRUE(icon);
    EXPECT_EQ(Await(second), icon);
    EXPECT_EQ((*BaseLoader<Sprite>::LoadedHandles)[Address("Icon")], 1);
    EXPECT_TRUE(Holds(icon->texture()->bitmap(), {0, 0, 7, 4}, PictureOf("Icon")));

    EngineLayer::Dispose(singletons);
    EXPECT_EQ((*BaseLoader<Sprite>::LoadedHandles)[Address("Icon")], 0);
}

TEST_F(SequenceFrameTest, ASlotsPreloadedSheetServesLaterRequestsUntilItIsReplaced) {
    const auto cache = Cache();
    cache->PreloadSpritesFrame(Address("Hero"), 3);
    cache->PreloadSpritesFrame(Address("Hero"), 4);
    StepUntil([&] { return Loaders("Hero") == 1; });
    const auto frames = Await(cache->GetAllFrames(Hero()));
    EXPECT_THAT(NamesOf(frames->at("Idle")), ElementsAre("Idle_01"));
    EXPECT_EQ(Loaders("Hero"), 1) << "the slot's sprites served the request";

    EXPECT_THROW(cache->PreloadWeaponFrame(Address("Hero_2"), 4), std::logic_error);
    cache->PreloadWeaponFrame(Address("Hero_2"), 3);
    cache->PreloadSpritesFrame(Address("Hero_1"), 3);
    // Nothing is stepped between the new preload and these checks, so the replaced loaders must go
    // back within the calls themselves.
    EXPECT_EQ(Loaders("Hero"), 0);
    EXPECT_EQ(Loaders("Hero_2"), 0);
    StepUntil([] { return Loaders("Hero_1") == 1; });
    cache->ReleasePreload();
    EXPECT_EQ(Loaders("Hero_1"), 0);
    cache->PreloadCarObj("Car");
}

}  // namespace
