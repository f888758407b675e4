#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/Graphic.h"

namespace Platform {

/// Shows a text in its object's rectangle, with glyphs drawn for the size that they have on the screen. What does not
/// fit runs on beyond the rectangle.
class Text final : public Graphic {
public:
    enum class Horizontal { Left, Centre, Right };
    enum class Vertical { Top, Middle, Bottom };

    std::string text;
    /// Null for Font::Default().
    Ref<Font> font;
    /// In canvas units to the em.
    int fontSize = 28;
    FontStyle fontStyle = FontStyle::Normal;
    Horizontal horizontal = Horizontal::Left;
    Vertical vertical = Vertical::Top;
    /// A factor on the font's own distance between lines.
    float lineSpacing = 1;
    /// Whether lines also end at the rectangle's width.
    bool wrap = true;

private:
    /// All that the glyphs' places depend on, but the text itself. Lengths are pixels of the font's texture.
    struct Setting {
        Ref<Font> font;
        int textureVersion = 0;
        int size = 0;
        FontStyle style{};
        Horizontal horizontal{};
        float lineSpacing = 0;
        float maxWidth = 0;

        bool operator==(const Setting&) const = default;
    };

    /// The bounds are measured from the top of the first line, at the edge or centre to which the lines are aligned.
    struct PlacedGlyph {
        Rect bounds, uv;
    };

    void Paint(const Rect& rect, const Painter& painter) override;
    void RequestGlyphs(std::u16string_view characters, const Painter& painter);
    void PlaceGlyphs(std::u16string_view characters);

    // What m_glyphs and m_height were made from.
    std::string m_placedText;
    Setting m_setting;

    std::vector<PlacedGlyph> m_glyphs;
    float m_height = 0;
};

}  // namespace Platform
