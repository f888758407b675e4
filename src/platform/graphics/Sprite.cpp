/*
 * Describes a pixel rectangle of a texture in the two forms that drawing needs: as a share of the
 * texture's size, and as a rectangle in units placed around the pivot. The constructor rejects
 * values that these divisions could not work with.
 */
#include "platform/graphics/Sprite.h"

#include <stdexcept>

namespace Platform {

Sprite::Sprite(const Ref<Texture>& texture)
    : Sprite(texture, {0, 0, float(texture->width()), float(texture->height())}) {
    name(texture->name());
}

Sprite::Sprite(Ref<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, SpriteBorder border)
    : m_texture(std::move(texture)), m_rect(rect), m_pivot(pivot), m_pixelsPerUnit(pixelsPerUnit), m_border(border) {
    if (!m_texture) throw std::invalid_argument("a sprite needs a texture");
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(pixelsPerUnit > 0)) throw std::invalid_argument("a sprite's pixels per unit must be above 0");
}

Rect Sprite::uvRect() const {
    // The constructor made sure of a texture, but it may have been destroyed since.
    if (!m_texture) return {};
    const Vector2 size(m_texture->width(), m_texture->height());
    return {m_rect.x / size.x, m_rect.y / size.y, m_rect.width / size.x, m_rect.height / size.y};
}

// A rectangle of 100 by 50 pixels at 50 pixels per unit, with pivot (0.5, 0), gives x -1, y 0,
// width 2 and height 1.
Rect Sprite::bounds() const {
    const Vector2 size = Vector2(m_rect.width, m_rect.height) / m_pixelsPerUnit;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

// The first sprite of that name wins, and null entries are passed over.
Ref<Sprite> SpriteSheet::GetSprite(std::string_view name) const {
    for (const Ref<Sprite>& sprite : sprites) {
        if (sprite && sprite->name() == name) return sprite;
    }
    return nullptr;
}

}  // namespace Platform
