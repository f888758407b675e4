#pragma once

#include <vector>

#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/Component.h"

/// Shows the use of DynamicAtlasManager: each time it is enabled, it packs the sprites of the active sprite renderers
/// below its object into "DemoAtlas" and has them draw from there.
class DynamicAtlasTest final : public Platform::Component {
public:
    std::vector<Ref<Platform::SpriteRenderer>> spriteRenderers;

private:
    void OnEnable() override;
};
