#include "platform/graphics/SpriteAtlas.h"

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Platform {

SpriteAtlas::RequestEvent& SpriteAtlas::requested() {
    static RunLocal<RequestEvent> event;
    return *event;
}

void SpriteSlot::Set(Ref<Sprite> sprite) {
    m_sprite = std::move(sprite);
    m_tag.clear();
}

void SpriteSlot::SetFromAtlas(std::string tag, std::string spriteName) {
    m_sprite = nullptr;
    m_tag = std::move(tag);
    m_spriteName = std::move(spriteName);
    m_asked = false;
}

const Ref<Sprite>& SpriteSlot::Resolve() {
    const bool usable = m_sprite && m_sprite->texture();
    if (usable || m_tag.empty() || m_asked || SpriteAtlas::requested().empty()) return m_sprite;

    m_asked = true;
    const auto take = [this, tag = m_tag](Ref<SpriteAtlas> atlas) {
        if (tag != m_tag || !atlas) return;
        m_sprite = atlas->GetSprite(m_spriteName);
        m_asked = !m_sprite;
        if (!m_sprite) Console::Warning("the sprite atlas \"" + tag + "\" has no sprite \"" + m_spriteName + "\"");
    };
    Console::Guard([&] { SpriteAtlas::requested()(std::string(m_tag), {this, take}); });
    return m_sprite;
}

}  // namespace Platform
