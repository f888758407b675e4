#pragma once

#include <string_view>
#include <vector>

#include "platform/graphics/Texture.h"

namespace Platform {

/// The edges of a sprite that do not stretch when it is sliced, in pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;

    bool operator==(const SpriteBorder&) const = default;
};

/// A rectangle of a texture.
class Sprite final : public Object {
public:
    static constexpr Vector2 kCentre{0.5f, 0.5f};
    static constexpr float kDefaultPixelsPerUnit = 100;

    /// The whole texture, under its name.
    explicit Sprite(const Ref<Texture>& texture);
    /// Throws without a texture, or unless pixelsPerUnit is above 0.
    Sprite(Ref<Texture> texture, Rect rect, Vector2 pivot = kCentre, float pixelsPerUnit = kDefaultPixelsPerUnit,
           SpriteBorder border = {});

    const Ref<Texture>& texture() const { return m_texture; }
    /// In pixels from the texture's bottom left.
    Rect rect() const { return m_rect; }
    /// In fractions of the rectangle.
    Vector2 pivot() const { return m_pivot; }
    float pixelsPerUnit() const { return m_pixelsPerUnit; }
    SpriteBorder border() const { return m_border; }

    /// The rectangle in texture coordinates.
    Rect uvRect() const;
    /// The rectangle in world units, with the pivot at the origin.
    Rect bounds() const;

private:
    void Teardown() override { m_texture = nullptr; }

    Ref<Texture> m_texture;
    Rect m_rect;
    Vector2 m_pivot;
    float m_pixelsPerUnit;
    SpriteBorder m_border;
};

/// Named sprites that belong together, such as those cut from one texture.
class SpriteSheet : public Object {
public:
    std::vector<Ref<Sprite>> sprites;

    /// The first of that name, or null.
    Ref<Sprite> GetSprite(std::string_view name) const;

private:
    void Teardown() override { sprites.clear(); }
};

}  // namespace Platform
