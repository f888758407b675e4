#pragma once

#include <string>
#include <vector>

#include "hud/atlas/UITexAtlas.h"
#include "platform/graphics/Texture.h"
#include "platform/scene/Component.h"

// Records for the tools that build atlases; the runtime does not use them.

struct SelecctTexInfo {
    Ref<Platform::Texture> m_tex;
    std::string m_szSpriteName;
    std::string m_szAssetsName;
    std::string m_szAtlasName;
    UISpriteInfo m_sprite;
};

class UpdateTexNameList {
public:
    void push_back(SelecctTexInfo record) { nameList.push_back(std::move(record)); }

    std::vector<SelecctTexInfo> nameList;
};

struct SUpdateTexInfo {
    std::string m_szAssetsName;
    std::string m_szSpriteName;
    std::string m_szAtlasName;
};

/// Shows one sprite in the editor.
class MyUISpritePreView final : public Platform::Component {
public:
    const std::string& name() const { return spritename; }
    void name(std::string value) { spritename = std::move(value); }
    bool isValid() const { return !spritename.empty(); }

    std::string spritename;
};
