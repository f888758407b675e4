/*
 * Draws a text as one quad per glyph. Paint compares the text and its setting with those of the
 * last layout; only when they differ does it have RequestGlyphs fetch the glyphs and then
 * PlaceGlyphs lay them out. The stored places are in texture pixels relative to an origin, so
 * moving the rectangle needs no new layout.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <limits>

#include "platform/base/Text.h"
#include "platform/ui/LineBreaks.h"
#include "platform/ui/Painter.h"

namespace Platform {
namespace {

/// 0, a half or 1: the share of the spare room that goes before the text.
template <class Alignment>
float ShareBefore(Alignment alignment) {
    return static_cast<float>(alignment) / 2;
}

}  // namespace

void Text::Paint(const Rect& rect, const Painter& painter) {
    const float sizeOnScreen = float(fontSize) * painter.pixelsPerUnit();
    if (text.empty() || sizeOnScreen < 1) return;
    const Ref<Font> face = font ? font : Font::Default();
    if (!face) return;

    // A pixel of a glyph is a pixel of the screen, unless the font cannot draw that large.
    const float size = std::min(sizeOnScreen, float(Font::kLargestSize));
    // Canvas units to one texture pixel: a fontSize of 28 drawn at 56 pixels gives 0.5, so a
    // rectangle 100 units wide wraps at 200 pixels.
    const float unit = float(fontSize) / size;
    const float maxWidth = wrap ? std::round(rect.width / unit) : std::numeric_limits<float>::infinity();
    const Setting setting{face,    face->textureVersion(), int(std::lround(size)), fontStyle, horizontal, lineSpacing,
                          maxWidth};
    // The texture's version is part of the setting, so a rebuilt texture, whose glyphs may have
    // moved, leads to a new layout.
    if (setting != m_setting || text != m_placedText) {
        m_setting = setting;
        m_placedText = text;
        const std::u16string characters = ToUtf16(text);
        RequestGlyphs(characters, painter);
        PlaceGlyphs(characters);
    }

    // Only the spare height is shared out: a text 40 high in the middle of a rectangle 100 high
    // starts 30 below its top.
    const Vector2 origin =
        painter.SnapToPixels({rect.x + rect.width * ShareBefore(horizontal),
                              rect.yMax() - (rect.height - m_height * unit) * ShareBefore(vertical)});
    for (const auto& [bounds, uv] : m_glyphs) {
        painter.Quad(
            {origin.x + bounds.x * unit, origin.y + bounds.y * unit, bounds.width * unit, bounds.height * unit}, uv,
            nullptr, face->material());
    }
}

void Text::RequestGlyphs(std::u16string_view characters, const Painter& painter) {
    Font& face = *m_setting.font;
    const auto known = [&](char16_t character) { return face.FindGlyph(character, m_setting.size, m_setting.style); };
    if (std::ranges::all_of(characters, known)) return;

    // The request may rebuild the texture, under the quads of earlier texts that still wait in the batch.
    painter.Flush();
    face.RequestCharacters(characters, m_setting.size, m_setting.style);
    // Stores the version that the request left behind; with the older one, the next Paint would
    // lay out the same text again.
    m_setting.textureVersion = face.textureVersion();
}

void Text::PlaceGlyphs(std::u16string_view characters) {
    const Font& face = *m_setting.font;
    const auto glyphOf = [&](char16_t character) {
        const GlyphInfo* glyph = face.FindGlyph(character, m_setting.size, m_setting.style);
        return glyph ? *glyph : GlyphInfo();
    };
    const auto advanceOf = [&](char16_t character) { return float(glyphOf(character).advance); };
    const float lineHeight = face.LineHeight(m_setting.size);

    m_glyphs.clear();
    float top = 0;
    for (const TextLine& line : BreakLines(characters, m_setting.maxWidth, advanceOf)) {
        Vector2 pen(-std::round(line.width * ShareBefore(horizontal)), -std::round(top + face.Ascent(m_setting.size)));
        for (const char16_t character : line.text) {
            const GlyphInfo glyph = glyphOf(character);
            m_glyphs.push_back({glyph.BoundsAt(pen), glyph.uvRect()});
            pen.x += float(glyph.advance);
        }
        // The last line counts without lineSpacing: two lines of height 20 at a spacing of 1.5
        // make 30 + 20 = 50.
        m_height = top + lineHeight;
        top += lineHeight * lineSpacing;
    }
}

}  // namespace Platform
