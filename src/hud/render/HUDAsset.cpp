/*
 * Picks a shader from the HUD's five materials by name, reads the asset's members from an authored
 * file, and registers the HUD's types so that authored files can name them.
 */
#include "hud/render/HUDAsset.h"

#include <utility>

#include "hud/atlas/AtlasTools.h"
#include "hud/render/HUDRenderPassFeature.h"
#include "hud/render/HudSetting.h"
#include "hud/text/UIFont.h"
#include "platform/assets/Fields.h"
#include "platform/assets/TypeTable.h"
#include "platform/base/Text.h"

using namespace Platform;

Ref<Shader> HUDAsset::GetHUDShader(std::string_view shaderName) const {
    // In this order: "Transparent" is also part of the separate-alpha names, "Font" of the dynamic-font ones.
    const std::pair<std::string_view, const Ref<Material>*> choices[] = {{"MainAlpha", &matTransparentColoredMainAlpha},
                                                                         {"Transparent", &matTransparentColored},
                                                                         {"Dynamic Font", &matDynamicFont},
                                                                         {"Font", &matHUDFont},
                                                                         {"Sprite", &matHUDSprite}};
    for (const auto& [part, material] : choices) {
        // The first part that matches decides, even if its material is missing: a name with both
        // "MainAlpha" and "Transparent" in it gets the shader of matTransparentColoredMainAlpha or
        // null, never that of matTransparentColored.
        if (Contains(shaderName, part)) return *material ? (*material)->shader : nullptr;
    }
    return nullptr;
}

void HUDAsset::Read(Fields& fields) {
    // The keys are the names used in the authored file, so they must stay as they are even if a
    // member is renamed.
    fields.Read("matDynamicFont", matDynamicFont);
    fields.Read("matHUDFont", matHUDFont);
    fields.Read("matHUDSprite", matHUDSprite);
    fields.Read("matTransparentColored", matTransparentColored);
    fields.Read("matTransparentColoredMainAlpha", matTransparentColoredMainAlpha);
    fields.Read("textureMain", textureMain);
    fields.Read("textureMainAlpha", textureMainAlpha);
    fields.Read("atlasCfgData", atlasCfgData);
}

void AddHudAuthoredTypes() {
    // The types go into the table that is current at the call, under the names that authored files
    // use.
    TypeTable& types = TypeTable::Current();
    types.Add<HUDAsset>("HUDAsset");
    types.Add<UIFont>("UIFont");
    types.Add<MyUISpritePreView>("MyUISpritePreView");
    types.Add<HudAniSetting>("HudAniSetting");
    types.Add<HUDRenderPassFeature>("HUDRenderPassFeature");
}
