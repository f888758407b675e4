/*
 * Copies sprites into one texture per atlas name and remembers by sprite name where each went.
 * AddSpritesToDynamicAtlas first notes the source sprites, then has Place find room for each and
 * record its rectangle. GetSpriteFromDynamicAtlas joins texture, rectangle and source into a new
 * sprite, and needs all three.
 */
#include "resources/DynamicAtlasManager.h"

#include <algorithm>

#include <fmt/core.h>

#include "core/Qel.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

Ref<DynamicAtlasManager> DynamicAtlasManager::Instance() {
    if (!*s_instance) s_instance = SceneObject::Create("DynamicAtlasManager")->AddComponent<DynamicAtlasManager>();
    return *s_instance;
}

void DynamicAtlasManager::AddSpritesToDynamicAtlas(const std::string& atlasName,
                                                   const std::vector<Ref<Sprite>>& sprites) {
    if (sprites.empty()) return;
    Ref<Texture>& atlas = m_atlasDictionary[atlasName];
    if (!atlas) {
        atlas = Make<Texture>(atlasSize, atlasSize, textureFormat, useMipmaps);
        atlas->filter = TextureFilter::Point;
        atlas->name(atlasName);
    }
    for (const Ref<Sprite>& sprite : sprites) {
        // try_emplace keeps the first sprite of a name, so a later one of the same name does not
        // change the pixels per unit and border used for cutting.
        if (sprite) m_originalSpritesCache.try_emplace(sprite->name(), sprite);
    }
    for (const Ref<Sprite>& sprite : sprites) {
        if (sprite) Place(atlasName, *atlas, *sprite);
    }
}

Ref<Sprite> DynamicAtlasManager::GetSpriteFromDynamicAtlas(const std::string& atlasName,
                                                           const std::string& spriteName) const {
    const auto atlas = m_atlasDictionary.find(atlasName);
    const auto rect = m_spriteRects.find(spriteName);
    const auto source = m_originalSpritesCache.find(spriteName);
    if (atlas == m_atlasDictionary.end() || rect == m_spriteRects.end() || source == m_originalSpritesCache.end())
        return nullptr;
    const Sprite& original = *source->second;
    auto sprite =
        Make<Sprite>(atlas->second, rect->second, Vector2{0.5f, 0}, original.pixelsPerUnit(), original.border());
    sprite->name(spriteName);
    return sprite;
}

void DynamicAtlasManager::Place(const std::string& atlasName, Texture& atlas, const Sprite& sprite) {
    const Rect source = sprite.rect();
    const PixelRect area{int(source.x), int(source.y), int(source.width), int(source.height)};
    // Works on a copy that is stored only after a successful placement. A sprite that is left out
    // so takes no room, and a smaller one after it can still use the current row.
    Shelf shelf = m_shelves[atlasName];
    // Starts a new row above the tallest sprite of this one. In an atlas 2048 wide, sprites of
    // 1000 x 100 and 1000 x 200 fill x up to 2000; a third, 100 wide, would reach 2100 and goes to
    // x 0, y 200.
    if (area.width + shelf.x > atlas.width()) shelf = {.x = 0, .y = shelf.y + shelf.height, .height = 0};
    if (area.width > atlas.width() || shelf.y + area.height > atlas.height()) {
        QEL_LOG_WARNING(
            fmt::format("the sprite {} of {} x {} pixels finds no room left in the atlas {}, and is left out",
                        sprite.name(), area.width, area.height, atlasName),
            QelEngine::Qel::LOG_RES_TAG);
        return;
    }
    if (sprite.texture()) atlas.Copy(sprite.texture()->bitmap(), area, shelf.x, shelf.y);
    m_spriteRects.insert_or_assign(sprite.name(), Rect{float(shelf.x), float(shelf.y), source.width, source.height});
    shelf.x += area.width;
    shelf.height = std::max(shelf.height, area.height);
    m_shelves[atlasName] = shelf;
}
