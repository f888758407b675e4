/*
 * Follows StreamingSprite from the moment its object is activated: the default shows first, then
 * the image from the streaming assets. The component watches its own url, so the tests change that
 * field and step frames until lastUrl names the address now shown. Other tests cover failures with
 * growing waits, a prefab that fills the fields, and an object destroyed during its load.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/TypeTable.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "resources/Pictures.h"
#include "resources/ResourceTypes.h"
#include "resources/StreamingSprite.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class StreamingSpriteTest : public EngineTest {
protected:
    StreamingSpriteTest() {
        folder.Write("app/StreamingAssets/Banners/spring.png", PngOf(Pattern(6, 4, 1)));
        folder.Write("app/StreamingAssets/Banners/autumn.png", PngOf(Pattern(5, 3, 2)));
    }

    /// A streamed image with the URL, on an object that also has an image and a raw image.
    Ref<StreamingSprite> Show(const std::string& url) {
        // The object stays inactive until the fields are set, so the component starts with its
        // address and default in place and shows the default as soon as Show returns.
        const auto object = SceneObject::Create("Banner");
        object->active(false);
        image = object->AddComponent<Image>();
        rawImage = object->AddComponent<RawImage>();
        auto streamed = object->AddComponent<StreamingSprite>();
        streamed->url = url;
        streamed->defaultSprite = defaultSprite;
        streamed->setNativeSize = true;
        object->active(true);
        return streamed;
    }

    // lastUrl changes when an image has been shown, not when it is asked for, so the textures can
    // be checked right after this.
    void StepUntilShown(const std::string& url, const Ref<StreamingSprite>& streamed) {
        StepUntil([&] { return streamed->lastUrl == url; });
    }

    Ref<Sprite> defaultSprite = Make<Sprite>(Make<Texture>(2, 2));
    Ref<Image> image;
    Ref<RawImage> rawImage;
};

TEST_F(StreamingSpriteTest, ShowsTheImageOfTheStreamingAssetsAndFollowsItsAddress) {
    const auto streamed = Show("Banners/spring.png");
    EXPECT_EQ(image->sprite(), defaultSprite);
    EXPECT_EQ(rawImage->texture, defaultSprite->texture());

    StepUntilShown("Banners/spring.png", streamed);
    EXPECT_TRUE(Holds(rawImage->texture->bitmap(), {0, 0, 6, 4}, Pattern(6, 4, 1)));
    EXPECT_EQ(image->sprite()->texture(), rawImage->texture);
    EXPECT_EQ(image->sprite()->rect(), (Rect{0, 0, 6, 4}));
    EXPECT_EQ(image->sprite()->pivot(), Sprite::kCentre);

    streamed->url = "Banners/autumn.png";
    StepUntilShown("Banners/autumn.png", streamed);
    EXPECT_EQ(rawImage->texture->width(), 5);
}

TEST_F(StreamingSpriteTest, AnAddressChangedDuringALoadIsLoadedNext) {
    const auto streamed = Show("Banners/spring.png");
    streamed->url = "Banners/autumn.png";
    // The load of the first address is not dropped: spring, 6 wide, is shown before autumn, 5
    // wide.
    StepUntil([&] { return !streamed->lastUrl.empty(); });
    EXPECT_EQ(streamed->lastUrl, "Banners/spring.png");
    EXPECT_EQ(rawImage->texture->width(), 6);
    StepUntilShown("Banners/autumn.png", streamed);
    EXPECT_EQ(rawImage->texture->width(), 5);
}

TEST_F(StreamingSpriteTest, WithoutAnAddressTheDefaultStays) {
    const auto streamed = Show("");
    StepFrames(5);
    EXPECT_EQ(image->sprite(), defaultSprite);
    EXPECT_TRUE(streamed->UpdateImageHandle.done());
}

TEST_F(StreamingSpriteTest, AFailedImageIsAskedForAgainAfterAWaitThatDoubles) {
    const auto streamed = Show("Banners/winter.png");
    // Each failed load is one error on the console.
    const auto failures = [&] { return console.TakeErrors().size(); };
    // Steps of 0 seconds let the load finish without moving the clock, so the waits run out
    // through clock.Advance alone.
    StepUntil([&] { return failures() == 1; }, 0);
    StepFrames(3, 0);
    EXPECT_EQ(failures(), 0) << "no request before a second has passed";

    clock.Advance(1);
    StepUntil([&] { return failures() == 1; }, 0);
    // 1.5 and 0.5 make up the two seconds of the second wait; the first was one second.
    clock.Advance(1.5);
    StepFrames(3, 0);
    EXPECT_EQ(failures(), 0) << "the second wait is two seconds";
    clock.Advance(0.5);
    StepUntil([&] { return failures() == 1; }, 0);

    streamed->url = "Banners/spring.png";
    StepUntilShown("Banners/spring.png", streamed);
    EXPECT_EQ(image->sprite()->texture()->width(), 6);
    EXPECT_EQ(failures(), 0);
}

TEST_F(StreamingSpriteTest, AnAuthoredBannerShowsWhatItsFieldsName) {
    // The types have to be in the table before the prefab is loaded, since it names its components
    // by type.
    QelEngine::AddResourceTypes(TypeTable::Current());
    folder.Write("app/Resources/idle.png", PngOf(Pattern(2, 2, 3)));
    folder.Write("app/Resources/Banner.prefab", R"({"components": [{"type": "Image"}, {"type": "StreamingSprite",
        "url": "Banners/spring.png", "setNativeSize": true, "defaultSprite": {"asset": "idle.png"}}]})");
    const auto recipe = Resources::Load<SceneObject>("Banner");
    ASSERT_TRUE(recipe);

    const auto banner = recipe->Instantiate(nullptr);
    const auto streamed = banner->GetComponent<StreamingSprite>();
    // This prefab has no raw image, so the component must get by with the image alone.
    const auto shown = banner->GetComponent<Image>();
    EXPECT_EQ(shown->sprite(), Resources::Load<Sprite>("idle.png"));
    StepUntilShown("Banners/spring.png", streamed);
    EXPECT_EQ(shown->sprite()->texture()->width(), 6);
    EXPECT_TRUE(streamed->setNativeSize);
}

TEST_F(StreamingSpriteTest, AnObjectDestroyedDuringItsLoadIsLeftAlone) {
    const auto streamed = Show("Banners/spring.png");
    DestroyNow(streamed->sceneObject());
    // These frames give the load time to end. The reference can still be read after the
    // destruction, and an empty lastUrl shows that no image was put up.
    StepFrames(10);
    EXPECT_TRUE(streamed->lastUrl.empty());
}

}  // namespace
