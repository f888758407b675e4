/*
 * Swaps the sprites of all renderers found below the object for copies cut from a shared atlas.
 * Names are noted before anything is replaced, since they are the key for fetching the copies.
 */
#include "resources/DynamicAtlasTest.h"

#include <algorithm>
#include <string>

#include "platform/scene/SceneObject.h"
#include "resources/DynamicAtlasManager.h"

using namespace Platform;

void DynamicAtlasTest::OnEnable() {
    spriteRenderers = sceneObject()->GetComponentsInChildren<SpriteRenderer>();
    std::vector<std::string> names;
    std::vector<Ref<Sprite>> distinct;
    for (const Ref<SpriteRenderer>& renderer : spriteRenderers) {
        const Ref<Sprite>& sprite = renderer->sprite();
        // Pushed for a renderer without a sprite too, so that names and spriteRenderers keep
        // matching indices.
        names.push_back(sprite ? sprite->name() : std::string());
        if (sprite && std::ranges::find(distinct, sprite) == distinct.end()) distinct.push_back(sprite);
    }
    const Ref<DynamicAtlasManager> atlases = DynamicAtlasManager::Instance();
    atlases->AddSpritesToDynamicAtlas("DemoAtlas", distinct);
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i)
        spriteRenderers[i]->sprite(atlases->GetSpriteFromDynamicAtlas("DemoAtlas", names[i]));
}
