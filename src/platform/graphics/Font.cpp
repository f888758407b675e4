/*
 * Draws glyphs into a shared texture on request and remembers where each one lies.
 * RequestCharacters() renders what is missing; MakeRoom() asks the packer for a place and enlarges
 * the page until one is found or the limit is reached. When even the largest page is full,
 * everything is dropped and the present text is drawn again. Either kind of rebuild raises
 * m_textureVersion, and listeners are told once the request's own glyphs have been dealt with.
 */
#include "platform/graphics/Font.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"

namespace Platform {
namespace {

constexpr int kFirstTextureSide = 256;
// Keeps a glyph's neighbours out of its filtered edge.
constexpr int kMargin = 1;

// White even where it is clear, so that filtering never darkens an edge.
Bitmap BlankPage(int width, int height) {
    return {width, height, {255, 255, 255, 0}};
}

Ref<Font> LoadDefault() {
    const std::filesystem::path path = Device::Current().appFolder / Font::kDefaultFile;
    Result<Bytes> file = ReadFile(path);
    // Noted before the bytes are moved out, since the error message below still depends on it.
    const bool read = bool(file);
    Result<Typeface> typeface = read ? Typeface::Open(*std::move(file)) : file.failure();
    if (!typeface) {
        Console::Error(read ? path.string() + ": " + typeface.error() : typeface.error());
        return nullptr;
    }
    Ref<Font> font = Make<Font>(*std::move(typeface));
    font->name(path.stem());
    font->hideFlags = kRuntimeOnlyFlags;
    return font;
}

}  // namespace

Ref<Font> Font::Default() {
    static RunLocal<Ref<Font>> font{LoadDefault};
    // The cached font can be destroyed by others during the run, and is then loaded anew.
    if (font->destroyed()) font = LoadDefault();
    return *font;
}

Event<void(Ref<Font>)>& Font::textureRebuilt() {
    static RunLocal<Event<void(Ref<Font>)>> event;
    return *event;
}

Font::Font(Typeface typeface, int largestTextureSide)
    : m_typeface(std::move(typeface)),
      m_largestTextureSide(std::min(largestTextureSide, Bitmap::kLargestSide)),
      m_texture(Make<Texture>(BlankPage(kFirstTextureSide, kFirstTextureSide), TextureFormat::Alpha8)),
      m_material(Make<Material>(Shader::Find(Shader::kText))) {
    m_material->mainTexture(m_texture);
}

void Font::RequestCharacters(std::u16string_view text, int size, FontStyle style) {
    if (!m_texture) return;
    const int oldVersion = m_textureVersion;
    // While the listeners fill a fresh texture, starting afresh again would never end.
    const bool afresh = !AddMissing(text, size, style) && !m_refilling;
    if (afresh) {
        StartAfresh();
        if (!AddMissing(text, size, style)) Console::Warning("a text does not fit the texture of font " + name());
    }
    // The version moves only in Grow() and StartAfresh(), so an equal one means that all earlier
    // coordinates still hold.
    if (m_textureVersion == oldVersion) return;

    // A listener may let go of the last other reference to this font, which must live until
    // m_refilling is restored.
    const Ref<Font> held = this;
    // Listeners may call RequestCharacters() again. Restoring the earlier value, not false, keeps
    // a nested request from lifting the ban while the outer one still notifies. Growth alone does
    // not set the flag.
    const bool wasRefilling = std::exchange(m_refilling, m_refilling || afresh);
    Console::Guard([&] { textureRebuilt()(held); });
    m_refilling = wasRefilling;
}

bool Font::AddMissing(std::u16string_view text, int size, FontStyle style) {
    for (const char16_t character : text) {
        if (FindGlyph(character, size, style)) continue;
        const auto [picture, left, bottom, advance] = m_typeface.Render(character, Limited(size), style);
        GlyphInfo glyph{left, bottom, left + picture.width(), bottom + picture.height(), advance};
        // A picture without pixels takes no room in the texture, but its advance is still stored,
        // so it moves the pen and is not rendered again.
        if (!picture.pixels().empty()) {
            const auto room = MakeRoom(picture.width() + 2 * kMargin, picture.height() + 2 * kMargin);
            if (!room) return false;
            const int x = room->x + kMargin, y = room->y + kMargin;
            m_texture->Copy(picture, {0, 0, picture.width(), picture.height()}, x, y);

            // The size must be read after MakeRoom(), which may have enlarged the page.
            const Vector2 page(m_texture->width(), m_texture->height());
            glyph.uvBottomLeft = Vector2(x, y) / page;
            glyph.uvTopRight = Vector2(x + picture.width(), y + picture.height()) / page;
            glyph.uvBottomRight = {glyph.uvTopRight.x, glyph.uvBottomLeft.y};
            glyph.uvTopLeft = {glyph.uvBottomLeft.x, glyph.uvTopRight.y};
        }
        m_glyphs.emplace(KeyOf(character, size, style), glyph);
    }
    return true;
}

std::optional<PixelRect> Font::MakeRoom(int width, int height) {
    // The packer is given the page's size on each try, so it can use the new space after a growth.
    // The loop ends because Grow() refuses at the limit.
    do {
        if (const auto room = m_packer.Place(width, height, m_texture->width(), m_texture->height())) return room;
    } while (Grow());
    return std::nullopt;
}

bool Font::Grow() {
    const int width = m_texture->width(), height = m_texture->height();
    if (2 * std::min(width, height) > m_largestTextureSide) return false;

    // The shorter side doubles, and the width when both are equal: 256 x 256 becomes 512 x 256,
    // then 512 x 512.
    Bitmap page = height < width ? BlankPage(width, 2 * height) : BlankPage(2 * width, height);
    page.Copy(m_texture->bitmap(), {0, 0, width, height}, 0, 0);
    // The old page stays in the bottom left corner, so glyphs keep their pixels and only the
    // fractions shrink: when the width doubles, a u of 0.5 becomes 0.25.
    const Vector2 shrink = Vector2(width, height) / Vector2(page.width(), page.height());
    for (auto& [key, glyph] : m_glyphs) {
        for (Vector2* uv : {&glyph.uvBottomLeft, &glyph.uvBottomRight, &glyph.uvTopLeft, &glyph.uvTopRight})
            *uv *= shrink;
    }
    m_texture->bitmap(std::move(page));
    ++m_textureVersion;
    return true;
}

void Font::StartAfresh() {
    m_glyphs.clear();
    // Glyphs, packer and page must be reset together; a glyph kept here would point at pixels that
    // are cleared or given to another.
    m_packer = {};
    m_texture->bitmap(BlankPage(m_texture->width(), m_texture->height()));
    ++m_textureVersion;
}

void Font::Teardown() {
    m_glyphs.clear();
    // The material goes before the texture that it refers to.
    DestroyNow(m_material);
    DestroyNow(m_texture);
}

}  // namespace Platform
