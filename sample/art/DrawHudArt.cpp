// Draws the sample's HUD sprites at build time into a folder of images, one a sprite, with the 9-slice centres in
// its atlas.json: the digits and signs of every number style, the head icons, the health bar, the talk bubble, a few
// icons and a four-frame animation. qel-content atlas then makes the atlas and its configuration from that folder, as
// a game team makes its own. Beside them, the animation table and the battle's own pictures, the ground and the
// units, go into the content source.
//
//     draw-hud-art FONT SPRITES CONTENT

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "hud/atlas/UISpriteGif.h"
#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Typeface.h"
#include "serialization/CSerialize.h"

using namespace Platform;

namespace {

// Channels are fractions with 1 as full strength. Mix scales them by 255 and clamps, so a sum
// slightly above 1 does no harm.
struct Rgb {
    float r, g, b;
};

Color32 Mix(Rgb top, Rgb bottom, float t, float alpha) {
    const auto channel = [&](float a, float b) {
        // The clamp has to come before the cast, because converting a float that does not fit the
        // byte is undefined.
        return static_cast<std::uint8_t>(std::clamp((a + (b - a) * t) * 255, 0.0f, 255.0f));
    };
    return {channel(bottom.r, top.r), channel(bottom.g, top.g), channel(bottom.b, top.b),
            static_cast<std::uint8_t>(std::clamp(alpha * 255, 0.0f, 255.0f))};
}

/// Paints `over` onto `under`, both with straight alpha.
Color32 Over(Color32 under, Color32 over) {
    // The lower colour only counts where the upper one lets it through. White with alpha 128 over
    // opaque black gives a = 0.502, b = 0.498 and out = 1, so each channel becomes 128 and the
    // result is opaque.
    const float a = over.a / 255.0f, b = under.a / 255.0f * (1 - a), out = a + b;
    // Two fully clear colours leave no weight, and the channels below divide by out.
    if (out <= 0) return {};
    const auto channel = [&](std::uint8_t top, std::uint8_t bottom) {
        return static_cast<std::uint8_t>(std::lround((top * a + bottom * b) / out));
    };
    return {channel(over.r, under.r), channel(over.g, under.g), channel(over.b, under.b),
            static_cast<std::uint8_t>(std::lround(out * 255))};
}

/// A coverage mask in [0, 1], one float a pixel, row 0 at the bottom.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> cover;

    // The vector starts with zero coverage everywhere, so pixels that TextMask never touches stay
    // clear.
    Mask(int w, int h) : width(w), height(h), cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
    // Reading outside the mask answers 0, which lets Dilated look past the edges. Constness picks
    // the overload: a mask that is not const gets the one below, which does not check its
    // coordinates.
    float at(int x, int y) const { return x < 0 || y < 0 || x >= width || y >= height ? 0 : cover[Index(x, y)]; }
    float& at(int x, int y) { return cover[Index(x, y)]; }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    /// The mask grown by a disc of that radius.
    Mask Dilated(int radius) const {
        Mask grown(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float best = 0;
                for (int dy = -radius; dy <= radius; ++dy) {
                    for (int dx = -radius; dx <= radius; ++dx) {
                        // Each pixel takes the strongest coverage within reach. Adding radius to
                        // the limit rounds the disc out: for radius 2 the limit is 6, so the
                        // offset (2, 1) with 5 counts and (2, 2) with 8 does not. Radius 0 leaves
                        // just the pixel itself, so the mask comes back unchanged.
                        if (dx * dx + dy * dy <= radius * radius + radius) best = std::max(best, at(x + dx, y + dy));
                    }
                }
                grown.at(x, y) = best;
            }
        }
        return grown;
    }
};

/// Text of the default font as a mask, with room around it for an outline.
Mask TextMask(Typeface& face, const std::string& text, int size, int margin) {
    // The glyphs are kept because two passes need them: the first measures the whole text, the
    // second paints into a mask of that size.
    std::vector<Typeface::Glyph> glyphs;
    // Signs and points keep their height on the line of a digit.
    const Typeface::Glyph zero = face.Render(U'0', size, FontStyle::Bold);
    // Starting from the digit zero makes the mask at least as tall as a digit, so a lone "." is
    // not cropped to its own few rows. The bottom starts at the line itself and only moves down
    // for glyphs that hang below it.
    int width = 0, top = zero.bottom + zero.picture.height(), bottom = 0;
    for (const char c : text) {
        // One char becomes one code point, so the text has to be plain ASCII; UTF-8 sequences
        // would be split into wrong glyphs.
        Typeface::Glyph& glyph = glyphs.emplace_back(face.Render(static_cast<char32_t>(c), size, FontStyle::Bold));
        width += glyph.advance;
        top = std::max(top, glyph.bottom + glyph.picture.height());
        bottom = std::min(bottom, glyph.bottom);
    }
    Mask mask(width + 2 * margin, top - bottom + 2 * margin);
    int pen = margin;
    for (const Typeface::Glyph& glyph : glyphs) {
        for (int y = 0; y < glyph.picture.height(); ++y) {
            for (int x = 0; x < glyph.picture.width(); ++x) {
                // Subtracting bottom lifts the text until its lowest glyph rests on the margin.
                // With bottom = -4 and margin = 3, a glyph standing on the line starts at row 7
                // and one that hangs down by 4 starts at row 3.
                const int mx = pen + glyph.left + x, my = margin + glyph.bottom - bottom + y;
                // A glyph may reach beyond its advance by more than the margin. Such pixels are
                // cut off here, as the writing at() has no check of its own. Where neighbours
                // overlap, the stronger coverage stays.
                if (mx >= 0 && mx < mask.width && my >= 0 && my < mask.height)
                    mask.at(mx, my) = std::max(mask.at(mx, my), glyph.picture.at(x, y).a / 255.0f);
            }
        }
        pen += glyph.advance;
    }
    return mask;
}

/// A filled shape as a mask: inside(x, y) in pixel centres, sampled four times a pixel.
Mask ShapeMask(int width, int height, const std::function<bool(float, float)>& inside) {
    Mask mask(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (const float sy : {0.25f, 0.75f}) {
                // Each sample inside adds 1, so coverage comes in quarters: a pixel with three of
                // its four samples inside gets 0.75, which softens the edges.
                for (const float sx : {0.25f, 0.75f}) hits += inside(x + sx, y + sy);
            }
            mask.at(x, y) = hits / 4.0f;
        }
    }
    return mask;
}

/// The mask in a vertical gradient, over a dark outline of that width.
Bitmap Outlined(const Mask& mask, Rgb top, Rgb bottom, int outline, Color32 edge = {28, 14, 8, 255}) {
    Bitmap picture(mask.width, mask.height);
    // The outline can only grow inside the mask's own size, so callers leave room for it: text
    // uses a margin of 3 for an outline of 2.
    const Mask grown = mask.Dilated(outline);
    for (int y = 0; y < mask.height; ++y) {
        // A mask one row high would divide by zero, so it takes the bottom colour.
        const float t = mask.height > 1 ? static_cast<float>(y) / static_cast<float>(mask.height - 1) : 0;
        for (int x = 0; x < mask.width; ++x) {
            Color32 pixel = edge;
            // The outline lies under the whole shape, not just around it, so soft edge pixels show
            // some of its colour even with outline 0. Coverage 0.5 over an opaque edge colour
            // gives two layers of alpha 127, which add up to about 0.75.
            pixel.a = static_cast<std::uint8_t>(grown.at(x, y) * edge.a);
            picture.at(x, y) = Over(pixel, Mix(top, bottom, t, mask.at(x, y)));
        }
    }
    return picture;
}

/// The picture with transparent room on its left.
Bitmap Padded(const Bitmap& picture, int room) {
    if (room == 0) return picture;
    Bitmap wider(picture.width() + room, picture.height());
    wider.Copy(picture, {0, 0, picture.width(), picture.height()}, room, 0);
    return wider;
}

bool RoundedBox(float x, float y, float w, float h, float r) {
    // The nearest point of the box shrunk by r: along the straight sides the distance is measured
    // to a side, at the corners to the centre of an arc. With r = 5, the point (1, 1) is measured
    // from (5, 5), and 32 > 25 puts it outside. Both w and h must be at least 2 * r, or std::clamp
    // gets its limits the wrong way round.
    const float cx = std::clamp(x, r, w - r), cy = std::clamp(y, r, h - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r && x >= 0 && y >= 0 && x <= w && y <= h;
}

void Write(const std::filesystem::path& path, ByteView bytes) {
    // A failed write leaves as an exception, so the drawing functions have no results to pass on.
    ReplaceFile(path, bytes).ThrowIfFailed();
}

void WritePng(const std::filesystem::path& path, const Bitmap& picture) {
    Write(path, *EncodePng(picture));
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    Write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

/// The sprites of the atlas, an image each, in a folder that holds nothing else.
class SpriteFolder {
public:
    explicit SpriteFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        // Deletes everything under the folder, so that sprites dropped from the code do not linger
        // from an earlier run. The path must therefore never be a folder with other content.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    /// Inner is the 9-slice centre, in pixels from the sprite's top left; empty for the whole sprite.
    void Add(const std::string& name, const Bitmap& sprite, PixelRect inner = {}) {
        WritePng(m_folder / (name + ".png"), sprite);
        // Without a centre the sprite gets no entry in atlas.json. The name is the key, so it has
        // to match the image's file name without the extension.
        if (inner.width > 0) m_slices[name] = {inner.x, inner.y, inner.width, inner.height};
    }

    // Has to be called after the last Add, as it writes the centres gathered up to then.
    void WriteSlices() const {
        WriteText(m_folder / "atlas.json", nlohmann::json{{"slices", m_slices}}.dump(4) + "\n");
    }

private:
    std::filesystem::path m_folder;
    // Starts as an empty object, since a default json value is null and would be written as such
    // if no sprite had a centre.
    nlohmann::json m_slices = nlohmann::json::object();
};

struct DigitStyle {
    const char* prefix;
    Rgb top, bottom;
    int size;
};

void DrawNumberStyles(Typeface& face, SpriteFolder& sheet) {
    const DigitStyle styles[] = {
        {"red", {1.0f, 0.86f, 0.3f}, {0.93f, 0.16f, 0.08f}, 44},
        {"green", {0.75f, 1.0f, 0.55f}, {0.12f, 0.72f, 0.2f}, 36},
        {"white", {1.0f, 1.0f, 1.0f}, {0.78f, 0.8f, 0.86f}, 34},
        {"yellow", {1.0f, 0.98f, 0.6f}, {0.98f, 0.7f, 0.05f}, 34},
        {"orange", {1.0f, 0.85f, 0.5f}, {0.95f, 0.45f, 0.05f}, 36},
    };
    const std::pair<const char*, const char*> signs[] = {{"_add", "+"},     {"_reduce", "-"},     {"_point", "."},
                                                         {"_bracket", "("}, {"_bracket_01", ")"}, {"_k", "K"},
                                                         {"_m", "M"},       {"_b", "B"}};
    // Each style yields ten digits, such as red_00 to red_09, and the eight signs, all from the
    // same size and gradient so that they fit side by side.
    for (const DigitStyle& style : styles) {
        const std::string prefix = style.prefix;
        for (int digit = 0; digit < 10; ++digit) {
            const Mask mask = TextMask(face, std::string(1, char('0' + digit)), style.size, 3);
            sheet.Add(prefix + "_0" + char('0' + digit), Outlined(mask, style.top, style.bottom, 2));
        }
        // The ending is compared as a string_view, because == on two const char* would compare
        // addresses.
        for (const auto& [ending, text] : signs) {
            // The point is drawn 15 pixels into the digit before it, so it carries that much room on its left.
            const int room = std::string_view(ending) == "_point" ? 12 : 0;
            // The 12 pixels of room and the text's margin of 3 together make the 15 that the point
            // needs, so a change to the margin must change the room too.
            sheet.Add(prefix + ending,
                      Padded(Outlined(TextMask(face, text, style.size, 3), style.top, style.bottom, 2), room));
        }
    }
}

void DrawHeads(Typeface& face, SpriteFolder& sheet) {
    const Rgb grey{0.86f, 0.88f, 0.92f}, greyDark{0.5f, 0.54f, 0.6f};
    const std::pair<const char*, const char*> words[] = {{"normal_gray_miss", "MISS"},
                                                         {"normal_gray_immune", "IMMUNE"},
                                                         {"normal_gray_absorb", "ABSORB"},
                                                         {"normal_gray_block", "BLOCK"}};
    for (const auto& [name, word] : words) sheet.Add(name, Outlined(TextMask(face, word, 30, 3), grey, greyDark, 2));
    sheet.Add("img_crit_01", Outlined(TextMask(face, "CRIT!", 30, 3), {1.0f, 0.95f, 0.4f}, {1.0f, 0.35f, 0.05f}, 2));

    // The sides are straight for the upper 14 pixels, then close in a half ellipse 22 high (484 =
    // 22 * 22) to a tip at y = 2. At top = 25 the root is of 0.75, so half is about 13.9. The max
    // keeps rounding from giving sqrt a negative number.
    const auto shield = [](float x, float y) {
        const float cx = x - 20, top = 38 - y;
        if (top < 0 || top > 36) return false;
        const float half = top < 14 ? 16 : 16 * std::sqrt(std::max(0.0f, 1 - (top - 14) * (top - 14) / 484.0f));
        return std::abs(cx) <= half;
    };
    sheet.Add("img_shield_01", Outlined(ShapeMask(40, 40, shield), {0.6f, 0.85f, 1.0f}, {0.15f, 0.4f, 0.85f}, 2));
    // The absolute cosine of four times the angle peaks eight times a turn, which makes eight
    // spikes from radius 9 out to 17; the cube narrows them. With the outline of 2 they reach 19,
    // just inside the half width of 20.
    const auto thorns = [](float x, float y) {
        const float dx = x - 20, dy = y - 20, angle = std::atan2(dy, dx), radius = std::sqrt(dx * dx + dy * dy);
        return radius < 9 + 8 * std::pow(std::abs(std::cos(angle * 4)), 3.0f);
    };
    sheet.Add("img_thorn_01", Outlined(ShapeMask(40, 40, thorns), {0.75f, 0.95f, 0.4f}, {0.2f, 0.55f, 0.1f}, 2));
}

void DrawBars(SpriteFolder& sheet) {
    // The frame's inner part is where the fill shows; the fills are 9-slices with a light top edge.
    const auto frame = [](float x, float y) { return RoundedBox(x, y, 108, 18, 5); };
    Bitmap back = Outlined(ShapeMask(108, 18, frame), {0.16f, 0.13f, 0.12f}, {0.05f, 0.04f, 0.04f}, 0);
    // The centre leaves a border of 6 on each side (108 - 12 = 96, 18 - 12 = 6), wider than the
    // corner radius of 5, so the rounded corners lie outside the part that stretches.
    sheet.Add("blood_bk", back, {6, 6, 96, 6});
    const std::pair<const char*, std::pair<Rgb, Rgb>> fills[] = {
        {"blood_red", {{1.0f, 0.45f, 0.4f}, {0.72f, 0.06f, 0.06f}}},
        {"blood_green", {{0.6f, 1.0f, 0.45f}, {0.1f, 0.6f, 0.12f}}},
        {"blood_blue", {{0.5f, 0.8f, 1.0f}, {0.08f, 0.32f, 0.85f}}},
    };
    for (const auto& [name, colours] : fills) {
        const auto bar = [](float x, float y) { return RoundedBox(x, y, 24, 12, 3); };
        // Borders of 6 at the sides and 3 above and below contain the corner radius of 3.
        sheet.Add(name, Outlined(ShapeMask(24, 12, bar), colours.first, colours.second, 0), {6, 3, 12, 6});
    }
}

void DrawBubbleAndIcons(Typeface& face, SpriteFolder& sheet) {
    // The corner radius of 14 must stay below the 16-pixel border of the slice, or the arcs would
    // stretch with the bubble.
    const auto bubble = [](float x, float y) { return RoundedBox(x, y, 48, 48, 14); };
    sheet.Add("talk_bk",
              Outlined(ShapeMask(48, 48, bubble), {1.0f, 0.98f, 0.9f}, {0.93f, 0.88f, 0.76f}, 0, {70, 45, 25, 255}),
              {16, 16, 16, 16});
    // Turns the pixel into coordinates of a sword lying on the diagonal: along is the position on
    // the line x = y, across the distance from it. The point (20, 20) has along 20 and across 0,
    // so it is on the blade; (9, 2) has 5.5 and about 4.9, so it is on the guard.
    const auto sword = [](float x, float y) {
        const float along = (x + y) / 2, across = (x - y) / 1.4142f;
        if (along > 6 && along < 26 && std::abs(across) < 2.2f) return true;        // Blade.
        if (along > 4 && along < 7 && std::abs(across) < 7) return true;            // Guard.
        return along > -1 && along < 4.5f && std::abs(across) < 1.8f && along > 0;  // Grip.
    };
    sheet.Add("icon_sword", Outlined(ShapeMask(30, 30, sword), {0.95f, 0.95f, 1.0f}, {0.55f, 0.6f, 0.7f}, 1));
    // A pole, and a cloth whose upper edge slopes down from it: at y = 26 the cloth ends at x = 9,
    // at y = 20 at x = 21, and from y = 18 down it has its full width to x = 25.
    const auto flag = [](float x, float y) {
        return (x > 4 && x < 7 && y > 2 && y < 28) || (x >= 7 && x < 25 && y > 14 && y < 27 && x - 7 < (27 - y) * 2);
    };
    sheet.Add("team_flag", Outlined(ShapeMask(28, 30, flag), {0.5f, 0.85f, 1.0f}, {0.1f, 0.4f, 0.9f}, 1));
    sheet.Add("pk_flag", Outlined(ShapeMask(28, 30, flag), {1.0f, 0.5f, 0.4f}, {0.8f, 0.1f, 0.1f}, 1));
    sheet.Add("npc_mission", Outlined(TextMask(face, "!", 30, 3), {1.0f, 0.95f, 0.4f}, {1.0f, 0.65f, 0.0f}, 2));
    // A star that pulses over four frames.
    for (int frame = 0; frame < 4; ++frame) {
        // The sizes are 0.7, 0.8, 0.9 and 0.8 again, so the last frame leads back to the first
        // without a jump.
        const float grow = 0.7f + 0.1f * static_cast<float>(frame < 3 ? frame : 1);
        // The cosine of 2.5 times the angle, without its sign, peaks every 72 degrees and gives
        // five points. The largest frame reaches 0.9 * 15 = 13.5, which leaves room for the
        // outline within 16.
        const auto star = [grow](float x, float y) {
            const float dx = x - 16, dy = y - 16, angle = std::atan2(dy, dx), radius = std::sqrt(dx * dx + dy * dy);
            return radius < grow * (7 + 8 * std::pow(std::abs(std::cos(angle * 2.5f)), 2.0f));
        };
        sheet.Add("emote_" + std::to_string(frame),
                  Outlined(ShapeMask(32, 32, star), {1.0f, 0.97f, 0.55f}, {1.0f, 0.55f, 0.1f}, 1));
    }
}

/// A unit seen from the front: a body of two colours with eyes, standing on a shadow.
Bitmap Unit(Rgb top, Rgb bottom, float roundness, bool helmet) {
    const int size = 96;
    // An ellipse around (48, 40), flattened below its centre by the factor 1.6 and cut off at y =
    // 12. Roundness raises the head: 0 puts the top at y = 70, 0.6 at y = 76.
    const auto body = [=](float x, float y) {
        const float dx = (x - 48) / 34, dy = (y - 40) / (30 + 10 * roundness);
        return y > 12 && dx * dx + dy * dy * (y < 40 ? 1.6f : 1.0f) < 1;
    };
    Bitmap picture = Outlined(ShapeMask(size, size, body), top, bottom, 3, {20, 16, 24, 255});
    const auto shadow = [](float x, float y) {
        const float dx = (x - 48) / 36, dy = (y - 10) / 7;
        return dx * dx + dy * dy < 1;
    };
    const Mask ground = ShapeMask(size, size, shadow);
    // The finished body is passed as the upper colour, so the shadow goes beneath it although it
    // is drawn later. At full coverage its alpha is 90 of 255.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            picture.at(x, y) = Over({0, 0, 0, static_cast<std::uint8_t>(ground.at(x, y) * 90)}, picture.at(x, y));
    }
    // The eyes sit 12 pixels to either side of the middle. The white must be painted before the
    // pupil, which is centred one pixel lower and so looks slightly down.
    for (const float eye : {36.0f, 60.0f}) {
        const auto white = [=](float x, float y) { return (x - eye) * (x - eye) + (y - 48) * (y - 48) < 36; };
        const auto pupil = [=](float x, float y) { return (x - eye) * (x - eye) + (y - 47) * (y - 47) < 9; };
        const Mask w = ShapeMask(size, size, white), p = ShapeMask(size, size, pupil);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                picture.at(x, y) = Over(picture.at(x, y), {255, 255, 255, static_cast<std::uint8_t>(w.at(x, y) * 255)});
                picture.at(x, y) = Over(picture.at(x, y), {20, 20, 30, static_cast<std::uint8_t>(p.at(x, y) * 255)});
            }
        }
    }
    if (helmet) {
        // The crest narrows towards its top, from about 12.8 to either side at y = 66 to 4 at y =
        // 88. It starts below the top of the knight's head, at y = 72, so no gap shows between
        // them.
        const auto crest = [](float x, float y) { return y > 66 && y < 88 && std::abs(x - 48) < 4 + (88 - y) * 0.4f; };
        const Bitmap plume = Outlined(ShapeMask(size, size, crest), {1.0f, 0.4f, 0.35f}, {0.75f, 0.1f, 0.1f}, 2);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) picture.at(x, y) = Over(picture.at(x, y), plume.at(x, y));
        }
    }
    return picture;
}

/// A meadow at dusk, with rows of tufts.
Bitmap Ground() {
    Bitmap picture(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float t = static_cast<float>(y) / 255;
            // The product of two slanted waves exceeds 0.8 only where both are near a peak or both
            // near a trough, which leaves small separate patches. These get more red and green but
            // no more blue.
            const float tuft = std::sin(x * 0.31f + y * 0.07f) * std::sin(y * 0.23f - x * 0.05f);
            const float shade = tuft > 0.8f ? 0.08f : 0;
            picture.at(x, y) = Mix({0.22f + shade, 0.36f + shade, 0.2f}, {0.12f + shade, 0.24f + shade, 0.14f}, t, 1);
        }
    }
    return picture;
}

// Battle.cpp loads these pictures by name from a Battle folder, so a renamed file here needs the
// same change in its units or its ground.
void DrawBattle(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    WritePng(folder / "Knight.png", Unit({0.55f, 0.75f, 1.0f}, {0.15f, 0.35f, 0.8f}, 0.2f, true));
    WritePng(folder / "Slime.png", Unit({0.6f, 1.0f, 0.55f}, {0.12f, 0.55f, 0.2f}, 0.0f, false));
    WritePng(folder / "Ogre.png", Unit({0.95f, 0.7f, 0.55f}, {0.6f, 0.3f, 0.2f}, 0.6f, false));
    WritePng(folder / "Ground.png", Ground());
    // At 32 pixels a unit, the 256-pixel ground spans 8 units before the battle scales it.
    WriteText(folder / "Ground.png.json", R"({"pixelsPerUnit": 32})"
                                          "\n");
}

void WriteAnimations(const std::filesystem::path& folder) {
    UISpriteGifConfig table;
    // The reference points into gifList and holds only while nothing more is added to that list.
    UIGifXMLList& star = table.gifList.emplace_back();
    star.ID = 1;
    star.Width = star.Height = 32;
    for (int frame = 0; frame < 4; ++frame) {
        UIGifXMLFrame& record = star.frame.emplace_back();
        // These names and the size of 32 must match the star frames that DrawBubbleAndIcons adds
        // to the atlas.
        record.SpriteName = "emote_" + std::to_string(frame);
        record.fNextGapTime = 0.15f;
    }
    CSerialize ar(SerializeType::write);
    // The battle reads this table back through the same Serialize with a reading CSerialize, so
    // both programs must agree on its layout.
    table.Serialize(ar);
    Write(folder / "SpriteGif.bytes", ar.written());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: draw-hud-art FONT SPRITES CONTENT\n");
        return 2;
    }
    // Exit code 2 stands for a wrong call and 1 for a failure during the work, so a build step can
    // stop on either.
    try {
        Result<Bytes> font = ReadFile(argv[1]);
        if (!font) throw std::runtime_error(std::string(argv[1]) + ": cannot be read");
        Result<Typeface> face = Typeface::Open(std::move(*font));
        if (!face) throw std::runtime_error(std::string(argv[1]) + ": is no font");
        const std::filesystem::path content = std::filesystem::path(argv[3]) / "HUD";
        // WriteAnimations does not create its folder, so it has to exist before that call.
        std::filesystem::create_directories(content);
        DrawBattle(std::filesystem::path(argv[3]) / "Battle");

        // This empties the sprite folder after the battle pictures are written, so CONTENT must
        // not lie inside SPRITES. A font that cannot be opened ends the run earlier and leaves the
        // old sprites in place.
        SpriteFolder sheet(argv[2]);
        DrawNumberStyles(*face, sheet);
        DrawHeads(*face, sheet);
        DrawBars(sheet);
        DrawBubbleAndIcons(*face, sheet);
        sheet.WriteSlices();
        WriteAnimations(content);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "draw-hud-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
