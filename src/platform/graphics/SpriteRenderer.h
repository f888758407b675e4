#pragma once

#include <string>

#include "platform/graphics/Material.h"
#include "platform/graphics/Roster.h"
#include "platform/graphics/SpriteAtlas.h"
#include "platform/scene/Component.h"

namespace Platform {

/// Shows a sprite in its object's xy plane. Sprites are drawn by sorting layer, then by sorting order, then from far
/// to near, then oldest first.
class SpriteRenderer final : public Component {
public:
    static Roster<SpriteRenderer>& All();

    const Ref<Sprite>& sprite() const { return m_slot.sprite(); }
    void sprite(Ref<Sprite> sprite) { m_slot.Set(std::move(sprite)); }
    /// Shows that sprite once SpriteAtlas::requested() has brought the atlas.
    void ShowFromAtlas(std::string tag, std::string spriteName) {
        m_slot.SetFromAtlas(std::move(tag), std::move(spriteName));
    }

    Color color = Color::White();
    /// Null for the default one.
    Ref<Material> material;
    /// One of PipelineAsset::sortingLayers; any other name counts as "Default".
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

private:
    friend class SpritePainter;

    void OnCreate() override { All().Join(this); }

    SpriteSlot m_slot;
};

}  // namespace Platform
