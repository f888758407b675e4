/*
 * Asks for sprite atlases by tag, as the platform's atlas event does, and checks how the resource
 * manager answers. Requests add to a list of answers, and tests step the engine until the expected
 * number has arrived. The count of live loaders per address shows whether a request reused a
 * loader or made one.
 */
#include "core/EngineLayer.h"
#include "platform/graphics/SpriteAtlas.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using Manager::Model::BaseLoader;
using testing::Each;
using testing::ElementsAre;
using testing::SizeIs;

constexpr const char* kUnits = "Assets/ResOnline/Atlas/Battle/Units.spriteatlasv2";

class AtlasRequestTest : public Testing::ResourceTest {
protected:
    AtlasRequestTest() {
        AddContent(kUnits, R"({"sprites": []})");
        PublishAndUpdate();
    }

    void Request(const std::string& tag) {
        // An answer may be null, when the atlas could not be loaded, and it is counted like any
        // other.
        SpriteAtlas::requested()(tag, [this](Ref<SpriteAtlas> atlas) { answers.push_back(std::move(atlas)); });
    }

    // An address without a loader reads as 0.
    static int Loaders(const std::string& address) { return (*BaseLoader<SpriteAtlas>::LoadedHandles)[address]; }

    std::vector<Ref<SpriteAtlas>> answers;
};

TEST_F(AtlasRequestTest, RequestsOfOneTagShareOneLoaderUntilAllAtlasesAreUnloaded) {
    Request("Units");
    Request("Units");
    // No step has run yet, so the second request joined a load that was still under way.
    EXPECT_EQ(Loaders(kUnits), 1);
    StepUntil([&] { return answers.size() == 2; });
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[1], answers[0]);

    res->UnloadAllAtlas();
    EXPECT_EQ(Loaders(kUnits), 0);
    Request("Units");
    // Unloading also forgets the shared loader, so the same tag gets a new one instead of a
    // released one.
    EXPECT_EQ(Loaders(kUnits), 1);
    StepUntil([&] { return answers.size() == 3; });
    EXPECT_TRUE(answers[2]);
}

TEST_F(AtlasRequestTest, AFailedAtlasStaysFailedAndTheTableOutlivesARetry) {
    const std::string missing = "Assets/ResOnline/Atlas/Battle/Nothing.spriteatlasv2";
    Request("Nothing");
    StepUntil([&] { return answers.size() == 1; });
    Request("Nothing");
    StepUntil([&] { return answers.size() == 2; });
    EXPECT_THAT(answers, Each(nullptr));
    // The failed loader is kept: the second request is answered with null again and adds no
    // loader.
    EXPECT_EQ(Loaders(missing), 1);
    console.TakeWarnings();

    Request("Units");
    StepUntil([&] { return answers.size() == 3; });
    // The manager is disposed and initialised again as the same object. The request made in
    // between is dropped, while the one after Init gets the same atlas as before through the one
    // existing loader.
    EngineLayer::Dispose(*res);
    Request("Units");
    EXPECT_THAT(answers, SizeIs(3)) << "a disposed manager does not answer";
    EngineLayer::Init(*res);
    Request("Units");
    StepUntil([&] { return answers.size() == 4; });
    EXPECT_EQ(answers[3], answers[2]);
    EXPECT_EQ(Loaders(kUnits), 1);
}

}  // namespace
