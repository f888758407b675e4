// Any bytes as the atlas configuration, first and reloaded: no crash, and every id names its own record.
#include <cstdlib>

#include "hud/atlas/CAtlasMng.h"
#include "platform/Engine.h"

namespace {

Platform::ManualClock s_clock;

void CheckIds(const CAtlasMng& mng) {
    for (const UISpriteInfo* sprite : mng.GetAllSprite()) {
        if (mng.GetSpriteByID(sprite->m_nNameID) != sprite) std::abort();
        if (sprite->m_nAtlasID != 0 && !mng.GetAtlasByID(sprite->m_nAtlasID)) std::abort();
    }
    for (const auto& [name, atlas] : mng.m_TexAtlas) {
        if (mng.GetAtlasByID(atlas->m_nAtlasID) != atlas.get()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The id assignment preloads textures through the engine's built-in resources.
    static Platform::Engine engine(Platform::Device(), s_clock);
    const Platform::ByteView bytes(data, size);
    CAtlasMng mng;
    mng.InitCfg(bytes);
    CheckIds(mng);
    mng.m_nFileVersion = -1;
    mng.ReloadCfg(bytes);
    CheckIds(mng);
    // Lets the texture preloads end, and forgets what they found, so that the next input starts as this one did.
    for (int frame = 0; frame < 2; ++frame) engine.Step();
    CAtlasMng::m_altasTex->clear();
    CAtlasMng::m_altasTexAlpha->clear();
    return 0;
}
