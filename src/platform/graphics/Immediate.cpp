/*
 * Draws a mesh or a line of text with a single call, keeping no object in the scene. Label() first
 * requests the whole text from the default font, then walks a pen along it and batches one quad
 * per glyph.
 */
#include "platform/graphics/Immediate.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/base/RunLocal.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"
#include "platform/graphics/QuadBatch.h"

namespace Platform::Immediate {

void DrawMesh(const Ref<Mesh>& mesh, const Ref<Material>& material, Vector3 position, Quaternion rotation) {
    Matrix4 model = glm::mat4_cast(rotation);
    // The fourth column holds the translation; the rest is pure rotation, so the mesh keeps its
    // own size.
    model[3] = Vector4(position, 1);
    RenderDevice::Current().Draw(mesh, model, material);
}

void Label(Rect rect, std::string_view text, const LabelStyle& style) {
    static RunLocal<QuadBatch> batch;
    const Ref<Font> font = Font::Default();
    if (!font) return;
    const std::u16string characters = ToUtf16(text);
    // The whole text is requested before any glyph is read, because a rebuild halfway would
    // invalidate coordinates already batched.
    font->RequestCharacters(characters, style.fontSize, style.fontStyle);

    // The pen keeps to whole pixels, where glyphs are sharp.
    const float left = std::round(rect.x);
    // rect.y counts down from the top, while the pen counts up from the bottom: on a screen 720
    // high, a y of 20 and an ascent of 16 put the baseline at 684.
    Vector2 pen(left, std::round(float(Device::Current().screenHeight) - rect.y - font->Ascent(style.fontSize)));
    for (const char16_t character : characters) {
        if (character == u'\n') {
            pen = {left, pen.y - std::round(font->LineHeight(style.fontSize))};
        } else if (const GlyphInfo* glyph = font->FindGlyph(character, style.fontSize, style.fontStyle)) {
            batch->Add(QuadBatch::CornersOf(glyph->BoundsAt(pen)), glyph->uvRect(), ToColor32(style.textColor), nullptr,
                       font->material());
            pen.x += float(glyph->advance);
        }
    }
    batch->Flush();
}

}  // namespace Platform::Immediate
