/*
 * Packs small generated sprites into atlases at run time and checks where each lands, what its
 * pixels are and what a lookup returns. The manager fills rows from the bottom left and remembers
 * a rectangle for each sprite name; a lookup cuts a new sprite from the atlas's texture at that
 * rectangle. Expected positions therefore follow from the sizes and order of the sprites added.
 * The last test runs the demonstration component from the header on real renderers.
 */
#include "resources/DynamicAtlasTest.h"

#include "platform/assets/Resources.h"
#include "platform/assets/TypeTable.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "resources/DynamicAtlasManager.h"
#include "resources/Pictures.h"
#include "resources/ResourceTypes.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::ElementsAre;
using testing::HasSubstr;

/// A sprite of its own texture, with a margin around it so that a copy of the wrong area shows.
Ref<Sprite> SpriteOf(const std::string& name, int width, int height, std::uint8_t seed) {
    // The texture is 4 wider and 2 higher than the sprite, which starts at (2, 1). That leaves two
    // columns on either side and one row above and below.
    const auto texture = Make<Texture>(Pattern(width + 4, height + 2, seed));
    auto sprite = Make<Sprite>(texture, Rect{2, 1, float(width), float(height)}, Sprite::kCentre, 50.0f,
                               SpriteBorder{1, 2, 3, 4});
    sprite->name(name);
    return sprite;
}

/// The sprite's own pixels, without the margin.
Bitmap PixelsOf(const Sprite& sprite) {
    const Rect at = sprite.rect();
    Bitmap pixels(int(at.width), int(at.height));
    pixels.Copy(sprite.texture()->bitmap(), {int(at.x), int(at.y), int(at.width), int(at.height)}, 0, 0);
    return pixels;
}

// The header declares a global component of the same name. Inside this namespace the plain name
// means this fixture, so the component has to be written with a leading "::".
class DynamicAtlasTest : public EngineTest {
protected:
    // Initialised after the EngineTest base, so the engine is already set up when the manager is
    // asked for.
    Ref<DynamicAtlasManager> atlases = DynamicAtlasManager::Instance();

    // The sprite must be in the atlas: a missing one gives a null reference, which is used here
    // unchecked.
    Rect PlaceOf(const std::string& atlas, const std::string& name) const {
        return atlases->GetSpriteFromDynamicAtlas(atlas, name)->rect();
    }
};

TEST_F(DynamicAtlasTest, SpritesGoInRowsFromTheBottomLeftWithTheirPixels) {
    const std::vector sprites{SpriteOf("a", 100, 50, 1), SpriteOf("b", 2000, 10, 2), SpriteOf("c", 30, 30, 3),
                              SpriteOf("d", 18, 5, 4)};
    // The atlas is 2048 wide. After a, b would end at 100 + 2000 = 2100, so it opens a new row at
    // y 50, the height of a. Then c ends at 2030, and d at 2030 + 18 = 2048, which still fits.
    atlases->AddSpritesToDynamicAtlas("Battle", sprites);
    EXPECT_EQ(PlaceOf("Battle", "a"), (Rect{0, 0, 100, 50}));
    EXPECT_EQ(PlaceOf("Battle", "b"), (Rect{0, 50, 2000, 10}));
    EXPECT_EQ(PlaceOf("Battle", "c"), (Rect{2000, 50, 30, 30}));
    EXPECT_EQ(PlaceOf("Battle", "d"), (Rect{2030, 50, 18, 5})) << "ending at the atlas's edge keeps the row";

    const auto c = atlases->GetSpriteFromDynamicAtlas("Battle", "c");
    EXPECT_EQ(c->texture()->width(), 2048);
    EXPECT_EQ(c->texture()->filter, TextureFilter::Point);
    // The cut sprite has its pivot at the bottom centre although the source was centred; pixels
    // per unit and border match the source.
    EXPECT_EQ(c->pivot(), (Vector2{0.5f, 0}));
    EXPECT_EQ(c->pixelsPerUnit(), 50);
    EXPECT_EQ(c->border(), (SpriteBorder{1, 2, 3, 4}));
    EXPECT_NE(atlases->GetSpriteFromDynamicAtlas("Battle", "c"), c) << "each call cuts a new sprite";
    for (const Ref<Sprite>& sprite : sprites) {
        const Rect at = PlaceOf("Battle", sprite->name());
        const PixelRect area{int(at.x), int(at.y), int(at.width), int(at.height)};
        EXPECT_TRUE(Holds(c->texture()->bitmap(), area, PixelsOf(*sprite))) << sprite->name();
    }
}

TEST_F(DynamicAtlasTest, ALaterCallGoesOnBehindThePlacedSpritesAndLeavesOutWhatDoesNotFit) {
    // Set before the first sprites are added, so that the atlas is made with this size.
    atlases->atlasSize = 64;
    const auto first = SpriteOf("first", 40, 20, 1);
    atlases->AddSpritesToDynamicAtlas("Small", {first});
    // The row goes on at x 40, and second ends at 60. wide exceeds the 64 pixels by itself. tall
    // would need a new row at y 30 and end at 70, so it is left out as well, and low still finds
    // the old row at x 60, ending exactly at 64.
    atlases->AddSpritesToDynamicAtlas("Small", {SpriteOf("second", 20, 30, 2), SpriteOf("wide", 65, 1, 3),
                                                SpriteOf("tall", 30, 40, 4), SpriteOf("low", 4, 4, 5)});
    EXPECT_EQ(PlaceOf("Small", "second"), (Rect{40, 0, 20, 30}));
    EXPECT_EQ(PlaceOf("Small", "low"), (Rect{60, 0, 4, 4})) << "a sprite left out moves nothing";
    EXPECT_FALSE(atlases->GetSpriteFromDynamicAtlas("Small", "wide"));
    EXPECT_FALSE(atlases->GetSpriteFromDynamicAtlas("Small", "tall"));
    EXPECT_THAT(console.TakeWarnings(), ElementsAre(HasSubstr("wide"), HasSubstr("tall")));

    const auto texture = atlases->GetSpriteFromDynamicAtlas("Small", "first")->texture();
    EXPECT_TRUE(Holds(texture->bitmap(), {0, 0, 40, 20}, PixelsOf(*first))) << "the second call painted over it";
}

TEST_F(DynamicAtlasTest, SpriteNamesAreSharedByAllAtlases) {
    atlases->AddSpritesToDynamicAtlas("One", {SpriteOf("pad", 10, 10, 1), SpriteOf("coin", 8, 8, 2)});
    // Rectangles are kept by sprite name alone. In One, coin was placed at (10, 0) with 8 by 8
    // pixels; placing it in Two replaces that with (0, 0) and 6 by 6, and lookups in One use it
    // too, though still on One's own texture.
    atlases->AddSpritesToDynamicAtlas("Two", {SpriteOf("coin", 6, 6, 3)});
    const auto fromOne = atlases->GetSpriteFromDynamicAtlas("One", "coin");
    EXPECT_EQ(fromOne->rect(), (Rect{0, 0, 6, 6})) << "the rectangle is the last one placed";
    EXPECT_EQ(fromOne->pixelsPerUnit(), 50);
    EXPECT_NE(fromOne->texture(), atlases->GetSpriteFromDynamicAtlas("Two", "coin")->texture());

    // An unknown atlas and an unknown sprite both give null, even when the other name exists.
    EXPECT_FALSE(atlases->GetSpriteFromDynamicAtlas("Three", "coin"));
    EXPECT_FALSE(atlases->GetSpriteFromDynamicAtlas("One", "nothing"));
    atlases->AddSpritesToDynamicAtlas("Empty", {});
    EXPECT_FALSE(atlases->GetSpriteFromDynamicAtlas("Empty", "coin")) << "no sprites make no atlas";
}

TEST_F(DynamicAtlasTest, OneManagerLivesUntilItsObjectIsDestroyed) {
    EXPECT_EQ(DynamicAtlasManager::Instance(), atlases);
    EXPECT_EQ(atlases->sceneObject(), SceneObject::Find("DynamicAtlasManager"));
    atlases->AddSpritesToDynamicAtlas("One", {SpriteOf("coin", 8, 8, 2)});
    // Destroying the manager's object ends the instance, and the next call to Instance makes one
    // that knows none of the earlier atlases.
    DestroyNow(atlases->sceneObject());
    const auto fresh = DynamicAtlasManager::Instance();
    EXPECT_TRUE(fresh);
    EXPECT_FALSE(fresh->GetSpriteFromDynamicAtlas("One", "coin"));
}

TEST_F(DynamicAtlasTest, AnAuthoredManagerTakesItsFieldsAndNoAbsurdSize) {
    // The type has to be registered before the load, since the prefabs refer to the component by
    // its name.
    QelEngine::AddResourceTypes(TypeTable::Current());
    folder.Write("app/Resources/Packer.prefab", R"({"components": [{"type": "DynamicAtlasManager",
        "atlasSize": 64, "textureFormat": "RGB24", "useMipmaps": true}]})");
    folder.Write("app/Resources/Huge.prefab",
                 R"({"components": [{"type": "DynamicAtlasManager", "atlasSize": 65536}]})");

    const auto packer = Resources::Load<SceneObject>("Packer")->GetComponent<DynamicAtlasManager>();
    EXPECT_EQ(packer->atlasSize, 64);
    EXPECT_EQ(packer->textureFormat, TextureFormat::RGB24);
    EXPECT_TRUE(packer->useMipmaps);
    // A size of 65536 is refused as a whole: the prefab does not load at all, and the error names
    // the field.
    EXPECT_FALSE(Resources::Load<SceneObject>("Huge"));
    EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr("atlasSize")));
}

TEST_F(DynamicAtlasTest, TheDemonstrationDrawsItsRenderersFromOneAtlas) {
    const auto root = SceneObject::Create("Demo");
    // The root stays inactive while it is filled, so the demonstration cannot run before its
    // renderers exist.
    root->active(false);
    const auto coin = SpriteOf("coin", 8, 8, 1);
    const auto gem = SpriteOf("gem", 6, 4, 2);
    std::vector<Ref<SpriteRenderer>> renderers;
    // coin is shown by two renderers. gem follows it at x 8, so packing coin a second time would
    // place it at x 14.
    for (const Ref<Sprite>& sprite : {coin, gem, coin}) {
        const auto renderer = SceneObject::Create("Item", root->transform())->AddComponent<SpriteRenderer>();
        renderer->sprite(sprite);
        renderers.push_back(renderer);
    }
    root->AddComponent<::DynamicAtlasTest>();
    // Activation runs the component at once; the renderers are checked without a step.
    root->active(true);

    EXPECT_EQ(renderers[0]->sprite()->texture(), renderers[1]->sprite()->texture());
    EXPECT_NE(renderers[0]->sprite()->texture(), coin->texture());
    EXPECT_EQ(renderers[0]->sprite()->rect(), (Rect{0, 0, 8, 8}));
    EXPECT_EQ(renderers[1]->sprite()->rect(), (Rect{8, 0, 6, 4}));
    EXPECT_EQ(renderers[2]->sprite()->rect(), (Rect{0, 0, 8, 8})) << "a sprite shown twice is packed once";
}

}  // namespace
