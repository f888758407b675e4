#pragma once

#include "platform/graphics/SpriteAtlas.h"
#include "platform/ui/Graphic.h"

namespace Platform {

/// Shows a sprite, or plain colour without one. A sprite with a border is cut in nine, so that its corners keep their
/// size. At the default pixels per unit, a pixel of the sprite is one canvas unit.
class Image final : public Graphic {
public:
    const Ref<Sprite>& sprite() const { return m_slot.sprite(); }
    void sprite(Ref<Sprite> sprite) { m_slot.Set(std::move(sprite)); }
    /// Shows nothing until SpriteAtlas::requested() has brought the atlas.
    void ShowFromAtlas(std::string tag, std::string spriteName) {
        m_slot.SetFromAtlas(std::move(tag), std::move(spriteName));
    }

    /// Gives its object's rectangle the size of the sprite, if there is one.
    void SetNativeSize();

private:
    void Paint(const Rect& rect, const Painter& painter) override;

    SpriteSlot m_slot;
};

/// Shows a whole texture, or plain colour without one.
class RawImage final : public Graphic {
public:
    Ref<Texture> texture;

private:
    void Paint(const Rect& rect, const Painter& painter) override;
};

}  // namespace Platform
