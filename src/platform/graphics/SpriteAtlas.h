#pragma once

#include <string>

#include "platform/base/Event.h"
#include "platform/graphics/Sprite.h"

namespace Platform {

/// A sheet that its users know only by a tag, so that it can be shipped and loaded apart from them.
class SpriteAtlas final : public SpriteSheet {
public:
    /// Takes the atlas, at once or later; null when it cannot be had.
    using Answer = Delegate<void(Ref<SpriteAtlas>)>;
    using RequestEvent = Event<void(const std::string& tag, Answer answer)>;

    /// Raised when a sprite of an atlas is about to be drawn and its user does not have it yet.
    static RequestEvent& requested();
};

/// The sprite that something shows: given directly, or named in an atlas that is requested on first use.
class SpriteSlot : public Mortal {
public:
    SpriteSlot() = default;
    SpriteSlot(const SpriteSlot&) = delete;

    void Set(Ref<Sprite> sprite);
    void SetFromAtlas(std::string tag, std::string spriteName);

    /// Null while the atlas has not come.
    const Ref<Sprite>& sprite() const { return m_sprite; }
    /// Neither given a sprite nor the name of one.
    bool empty() const { return !m_sprite && !m_sprite.destroyed() && m_tag.empty(); }

    /// The sprite to draw now. Requests the atlas when somebody listens: once, and again after it has been unloaded.
    const Ref<Sprite>& Resolve();

private:
    Ref<Sprite> m_sprite;
    std::string m_tag;
    std::string m_spriteName;
    bool m_asked = false;
};

}  // namespace Platform
