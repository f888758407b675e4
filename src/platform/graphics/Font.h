#pragma once

#include <string_view>
#include <unordered_map>

#include "platform/base/Event.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ShelfPacker.h"
#include "platform/graphics/Typeface.h"

namespace Platform {

/// One character at one size and style.
struct GlyphInfo {
    /// In pixels from the pen on the baseline, y up.
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    int advance = 0;
    /// Valid until the font's texture is rebuilt.
    Vector2 uvBottomLeft, uvBottomRight, uvTopLeft, uvTopRight;

    int glyphWidth() const { return maxX - minX; }
    int glyphHeight() const { return maxY - minY; }

    Rect BoundsAt(Vector2 pen) const {
        return {pen.x + float(minX), pen.y + float(minY), float(glyphWidth()), float(glyphHeight())};
    }
    Rect uvRect() const {
        return {uvBottomLeft.x, uvBottomLeft.y, uvTopRight.x - uvBottomLeft.x, uvTopRight.y - uvBottomLeft.y};
    }
};

/// A typeface whose glyphs are drawn into one texture as they are requested. Sizes are pixels to the em, and are
/// kept within 1 and kLargestSize.
///
/// A full texture is rebuilt at twice the size, with every glyph kept. Once it has reached its largest size, it is
/// rebuilt empty instead, so whoever hears of a rebuild requests its text again before it reads the new coordinates.
class Font final : public Object {
public:
    static constexpr int kLargestSize = 500;
    static constexpr std::string_view kDefaultFile = "Fonts/default.ttc";

    /// The font in kDefaultFile of the packaged files. Null, after one error on the console, when that is unusable.
    static Ref<Font> Default();

    /// Raised at the end of a RequestCharacters that has rebuilt its font's texture.
    static Event<void(Ref<Font>)>& textureRebuilt();

    explicit Font(Typeface typeface, int largestTextureSide = 4096);

    /// On Shader::kText, with the glyph texture as its main texture. Both stay the same objects through rebuilds.
    const Ref<Material>& material() const { return m_material; }
    const Ref<Texture>& texture() const { return m_texture; }
    /// Counts the rebuilds, for those who would rather compare than listen.
    int textureVersion() const { return m_textureVersion; }

    void RequestCharacters(std::u16string_view text, int size, FontStyle style = FontStyle::Normal);

    /// Null unless the character has been requested. Valid until the next request.
    const GlyphInfo* FindGlyph(char16_t character, int size, FontStyle style = FontStyle::Normal) const {
        const auto found = m_glyphs.find(KeyOf(character, size, style));
        return found != m_glyphs.end() ? &found->second : nullptr;
    }

    /// Whether the typeface has the character. One that it lacks is drawn as a placeholder.
    bool HasCharacter(char16_t character) const { return m_typeface.Has(character); }

    /// In pixels: how far a line reaches above its baseline, and the distance from one baseline to the next.
    float Ascent(int size) const { return m_typeface.ascent() * float(Limited(size)); }
    float LineHeight(int size) const { return m_typeface.lineHeight() * float(Limited(size)); }

private:
    static int Limited(int size) { return std::clamp(size, 1, kLargestSize); }
    static std::uint32_t KeyOf(char16_t character, int size, FontStyle style) {
        return character | Limited(size) << 18 | static_cast<int>(style) << 16;
    }

    /// False when the texture is full at its largest size.
    bool AddMissing(std::u16string_view text, int size, FontStyle style);
    std::optional<PixelRect> MakeRoom(int width, int height);
    bool Grow();
    void StartAfresh();
    void Teardown() override;

    Typeface m_typeface;
    int m_largestTextureSide;
    Ref<Texture> m_texture;
    Ref<Material> m_material;
    ShelfPacker m_packer;
    std::unordered_map<std::uint32_t, GlyphInfo> m_glyphs;
    int m_textureVersion = 0;
    bool m_refilling = false;
};

}  // namespace Platform
