#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/RunLocal.h"
#include "platform/graphics/Sprite.h"
#include "platform/scene/Component.h"

/// Packs sprites at run time into one square texture per atlas name, and cuts new sprites from it, so that sprites
/// of many textures draw from one. Sprites are placed in rows from the bottom left, in the order given, each call
/// going on behind the sprites already placed; one that does not fit any more is left out, with a warning. Sprite
/// names are one namespace across all atlases. Main thread only.
class DynamicAtlasManager final : public Platform::Component {
public:
    /// On an object of that name, made when there is none; not kept across scene loads.
    static Ref<DynamicAtlasManager> Instance();

    /// Width and height of every atlas, in pixels.
    int atlasSize = 2048;
    Platform::TextureFormat textureFormat = Platform::TextureFormat::RGBA32;
    bool useMipmaps = false;

    /// Copies the sprites' pixels into the atlas, which is made on first use.
    void AddSpritesToDynamicAtlas(const std::string& atlasName, const std::vector<Ref<Platform::Sprite>>& sprites);
    /// A new sprite on the atlas where that sprite was placed, with its bottom centre as pivot and the first source
    /// sprite's pixels per unit and border; null for an unknown atlas or sprite.
    Ref<Platform::Sprite> GetSpriteFromDynamicAtlas(const std::string& atlasName, const std::string& spriteName) const;

private:
    /// Where the next sprite of an atlas goes.
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };

    static inline RunLocal<Ref<DynamicAtlasManager>> s_instance;

    void Place(const std::string& atlasName, Platform::Texture& atlas, const Platform::Sprite& sprite);

    std::map<std::string, Ref<Platform::Texture>> m_atlasDictionary;
    std::map<std::string, Shelf> m_shelves;
    std::map<std::string, Platform::Rect> m_spriteRects;
    std::map<std::string, Ref<Platform::Sprite>> m_originalSpritesCache;
};
