#pragma once

#include <string_view>

#include "platform/assets/TextAsset.h"
#include "platform/graphics/Material.h"

namespace Platform {
class Fields;
}

/// The HUD's materials and the shader lookup of its atlases: the data asset "HUD/HUDAssets", which the hub loads at
/// start and offers through its slot. Meshes copy matHUDSprite and matHUDFont.
class HUDAsset final : public Platform::Object {
public:
    /// The shader of one of the five materials, chosen by what the atlas's shader name contains; null for none.
    Ref<Platform::Shader> GetHUDShader(std::string_view shaderName) const;

    /// The members of the authored file, under the names below.
    void Read(Platform::Fields& fields);

    Ref<Platform::Material> matDynamicFont;
    Ref<Platform::Material> matHUDFont;
    Ref<Platform::Material> matHUDSprite;
    Ref<Platform::Material> matTransparentColored;
    Ref<Platform::Material> matTransparentColoredMainAlpha;
    Ref<Platform::Texture> textureMain;
    Ref<Platform::Texture> textureMainAlpha;
    Ref<Platform::TextAsset> atlasCfgData;
};

/// Lets authored files name HUDAsset, UIFont, MyUISpritePreView, HudAniSetting and HUDRenderPassFeature. Call it
/// with the engine layer's other types.
void AddHudAuthoredTypes();
