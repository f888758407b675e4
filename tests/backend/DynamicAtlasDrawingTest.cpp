/*
 * Draws three sprites from textures of their own, lets a component pack them into a shared
 * texture, and requires the second picture to equal the first pixel for pixel. The sprites are
 * children of one object, and the component is added to that object only after the first picture
 * is taken.
 */
#include <algorithm>

#include "platform/graphics/Camera.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "resources/DynamicAtlasTest.h"
#include "resources/Pictures.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;
using namespace Testing;

/// The camera shows a world unit as 20 pixels, with the origin in the middle.
class DynamicAtlasDrawingTest : public PixelTest {
protected:
    DynamicAtlasDrawingTest() { camera->transform()->position({0, 0, -10}); }

    /// A sprite of a texture of its own, two units a side, standing on its bottom centre.
    void Show(const std::string& name, std::uint8_t seed, Vector3 at) const {
        const auto texture = Make<Texture>(Pattern(16, 16, seed));
        texture->filter = TextureFilter::Point;
        // The pivot is the middle of the bottom edge and 8 texels make a unit, so the sprite
        // covers 40 x 40 pixels, 2.5 to the texel. A sample that is shifted or blended after
        // packing would therefore show.
        auto sprite = Make<Sprite>(texture, Rect{0, 0, 16, 16}, Vector2{0.5f, 0}, 8.0f);
        sprite->name(name);
        const auto renderer = SceneObject::Create(name, demo->transform())->AddComponent<SpriteRenderer>();
        renderer->sprite(sprite);
        renderer->transform()->position(at);
    }

    Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
    Ref<SceneObject> demo = SceneObject::Create("Demo");
};

TEST_F(DynamicAtlasDrawingTest, PackedSpritesDrawAsTheirSourcesDid) {
    // The squares start at pixels 20, 80 and 140 across and 80 up, so they don't overlap.
    Show("flag", 10, {-3, -1, 0});
    Show("gem", 90, {0, -1, 0});
    Show("coin", 170, {3, -1, 0});
    const Bitmap sources = Render();

    demo->AddComponent<::DynamicAtlasTest>();
    const Bitmap packed = Render();
    const auto& renderers = demo->GetComponent<::DynamicAtlasTest>()->spriteRenderers;
    ASSERT_EQ(renderers.size(), 3);
    // Shows that packing took place; with the sprites left as they were, the pictures would be
    // equal too.
    EXPECT_EQ(renderers[0]->sprite()->texture(), renderers[2]->sprite()->texture());
    EXPECT_TRUE(std::ranges::equal(sources.pixels(), packed.pixels()));
    // Guards against two equal but empty pictures: 40000 - 4800 = 35200 pixels stay black.
    EXPECT_EQ(CountPixels(packed, {0, 0, 200, 200}, IsColor({0, 0, 0, 255})), 200 * 200 - 3 * 40 * 40);
}

}  // namespace
