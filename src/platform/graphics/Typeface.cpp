#include "platform/graphics/Typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "platform/base/CHandle.h"

namespace Platform {
namespace {

Bitmap ToPicture(const FT_Bitmap& coverage) {
    if (!Bitmap::IsValidSize(coverage.width, coverage.rows)) return {};
    Bitmap picture(static_cast<int>(coverage.width), static_cast<int>(coverage.rows));
    auto pixel = picture.pixels().begin();
    for (int row = picture.height() - 1; row >= 0; --row) {
        for (int x = 0; x < picture.width(); ++x) *pixel++ = {255, 255, 255, coverage.buffer[row * coverage.pitch + x]};
    }
    return picture;
}

}  // namespace

struct Typeface::State {
    Bytes file;
    CHandle<FT_LibraryRec_, FT_Done_FreeType> library;
    CHandle<FT_FaceRec_, FT_Done_Face> face;
    int size = 0;
};

Typeface::Typeface(std::unique_ptr<State> state) : m_state(std::move(state)) {}
Typeface::Typeface(Typeface&&) noexcept = default;
Typeface& Typeface::operator=(Typeface&&) noexcept = default;
Typeface::~Typeface() = default;

Result<Typeface> Typeface::Open(Bytes file) {
    auto state = std::make_unique<State>();
    state->file = std::move(file);

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Failure{"the font library cannot start"};
    state->library.reset(library);

    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(library, state->file.data(), std::ssize(state->file), 0, &face);
    state->face.reset(face);
    if (error != 0 || !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return Failure{"not a TrueType or OpenType font"};
    return Typeface(std::move(state));
}

bool Typeface::Has(char32_t character) const {
    return FT_Get_Char_Index(m_state->face.get(), character) != 0;
}

Typeface::Glyph Typeface::Render(char32_t character, int size, FontStyle style) {
    FT_Face face = m_state->face.get();
    if (character < U' ') return {};
    if (size != m_state->size && FT_Set_Pixel_Sizes(face, 0, size) != 0) return {};
    m_state->size = size;
    if (FT_Load_Char(face, character, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return {};

    FT_GlyphSlot slot = face->glyph;
    if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
    if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
    return {.picture = ToPicture(slot->bitmap),
            .left = slot->bitmap_left,
            .bottom = slot->bitmap_top - static_cast<int>(slot->bitmap.rows),
            .advance = static_cast<int>((slot->advance.x + 32) / 64)};
}

float Typeface::ascent() const {
    return float(m_state->face->ascender) / float(m_state->face->units_per_EM);
}

float Typeface::lineHeight() const {
    return float(m_state->face->height) / float(m_state->face->units_per_EM);
}

}  // namespace Platform
