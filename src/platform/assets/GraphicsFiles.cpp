/*
 * Turns the fields of asset files into textures with sprites, materials, shaders, meshes and
 * sprite atlases. The makers read members through Fields and report a bad value on the field that
 * holds it, which throws. The helpers before them resolve references and inline source, and check
 * bounds and counts before an object gets the data. A shader also registers itself, so that a
 * material read later can give its name as plain text.
 */
#include "platform/assets/GraphicsFiles.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/assets/TextAsset.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/SpriteAtlas.h"

namespace Platform {
namespace {

/// What an image's description says for all its sprites, and each sprite may say for itself.
struct SpriteShape {
    // Runs once for the image and again on a copy for each listed sprite, so an absent member
    // keeps the value already there. With pixelsPerUnit 32 on the image, a sprite that gives only
    // a pivot is still cut at 32.
    void Read(Fields& fields) {
        fields.Read("pivot", pivot);
        fields.Read("pixelsPerUnit", pixelsPerUnit, 0.001f, 100'000.0f);
        fields.Read("border", border);
    }

    Ref<Sprite> Cut(const Ref<Texture>& texture, Rect rect, std::string name) const {
        const SpriteBorder edges{border.x, border.y, border.z, border.w};
        Ref<Sprite> sprite = Make<Sprite>(texture, rect, pivot, pixelsPerUnit, edges);
        sprite->name(std::move(name));
        return sprite;
    }

    Vector2 pivot = Sprite::kCentre;
    float pixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
    Vector4 border;
};

Rect WholeOf(const Texture& texture) {
    return {0, 0, float(texture.width()), float(texture.height())};
}

// Takes the shape by value: what one sprite overrides must not reach the next in the list.
Ref<Sprite> CutSprite(const Field& record, const Ref<Texture>& texture, SpriteShape shape) {
    Fields fields(record);
    const Field& name = fields.Require("name");
    const Field& area = fields.Require("rect");
    shape.Read(fields);
    fields.FailOnUnknownMember();

    const Rect rect = area.As<Rect>(), whole = WholeOf(*texture);
    // Touching the far edge is allowed: in an image 64 wide, x 48 with width 16 ends at 64 and
    // passes, while width 17 fails.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.xMax() > whole.width ||
        rect.yMax() > whole.height)
        area.Fail(fmt::format("must lie within the image of {} x {} pixels", whole.width, whole.height));
    return shape.Cut(texture, rect, name.As<std::string>());
}

template <class T>
Ref<T> Required(const Field& reference) {
    Ref<T> target = reference.As<Ref<T>>();
    if (!target) reference.Fail("must not be null");
    return target;
}

// Text is the name of a registered shader; anything else must be a reference to one. Both ways
// fail rather than return null.
Ref<Shader> ShaderOf(const Field& field) {
    if (!field.isText()) return Required<Shader>(field);
    Ref<Shader> shader = Shader::Find(field.As<std::string>());
    if (!shader) field.Fail(fmt::format("must be a known shader, not \"{}\"", field.As<std::string>()));
    return shader;
}

// A list holds the source line by line, and the last line gets a newline too. Otherwise the stage
// refers to a text asset.
std::string SourceOf(const Field& stage) {
    if (!stage.isList()) return Required<TextAsset>(stage)->text();
    return fmt::format("{}\n", fmt::join(stage.As<std::vector<std::string>>(), "\n"));
}

template <class T>
std::vector<T> ChannelOf(Fields& fields, std::string_view name, int vertexCount) {
    std::vector<T> values;
    // An absent channel passes and stays empty, but a list that is present must match the
    // positions in number.
    if (fields.Read(name, values) && std::ssize(values) != vertexCount)
        fields.Require(name).Fail(fmt::format("must have {} values, one for each position", vertexCount));
    return values;
}

}  // namespace

Objects MakeTextureAndSprites(AssetFile& image) {
    const auto undescribed = nlohmann::json::object();
    Fields fields(Field(image.json ? *image.json : undescribed, image.shownAs));

    const auto format = fields.Get("format", TextureFormat::RGBA32, {"RGBA32", "RGB24", "Alpha8"});
    const auto texture = Make<Texture>(std::move(image.bitmap), format, fields.Get("mipmaps", false));
    fields.Read("filter", texture->filter, {"point", "bilinear"});
    SpriteShape shape;
    shape.Read(fields);

    Objects made{texture};
    // An empty list yields the texture alone; only a missing one yields the sprite for the whole
    // picture.
    if (const Field* sprites = fields.Find("sprites")) {
        for (const Field& sprite : sprites->Items()) made.emplace_back(CutSprite(sprite, texture, shape));
    } else {
        made.emplace_back(shape.Cut(texture, WholeOf(*texture), image.name));
    }
    fields.FailOnUnknownMember();
    return made;
}

Ref<Object> MakeMaterial(Fields& fields) {
    const auto material = Make<Material>(ShaderOf(fields.Require("shader")));
    fields.Read("color", material->color);
    fields.Read("mainTextureOffset", material->mainTextureOffset);
    fields.Read("mainTextureScale", material->mainTextureScale);
    for (const auto& [name, texture] : fields.Get("textures", std::map<std::string, Ref<Texture>>()))
        material->SetTexture(name, texture);
    for (const auto& [name, value] : fields.Get("floats", std::map<std::string, float>()))
        material->SetFloat(name, value);
    for (const std::string& keyword : fields.Get("keywords", std::vector<std::string>()))
        material->EnableKeyword(keyword);
    return material;
}

Ref<Object> MakeShader(Fields& fields) {
    const auto shader = Make<Shader>(fields.Require("name").As<std::string>(), SourceOf(fields.Require("vertex")),
                                     SourceOf(fields.Require("fragment")));
    // Stands before Shader::Add, so that a file with an unknown member leaves no shader
    // registered.
    fields.FailOnUnknownMember();
    // Whoever finds it by name later holds no Ref now.
    shader->hideFlags = kRuntimeOnlyFlags;
    Shader::Add(shader);
    return shader;
}

Ref<Object> MakeMesh(Fields& fields) {
    const auto mesh = Make<Mesh>();
    mesh->positions(fields.Require("positions").As<std::vector<Vector3>>());
    const int count = mesh->vertexCount();
    mesh->uv(ChannelOf<Vector2>(fields, "uv", count));
    mesh->uv2(ChannelOf<Vector2>(fields, "uv2", count));
    mesh->colors(ChannelOf<Color32>(fields, "colors", count));

    const Field& list = fields.Require("indices");
    std::vector<std::int32_t> indices;
    // With 4 positions an index may be 0 to 3, and six indices make two triangles.
    for (const Field& index : list.Items()) indices.push_back(static_cast<std::int32_t>(index.Integer(0, count - 1)));
    if (indices.size() % 3 != 0) list.Fail("must have three values for each triangle");
    mesh->indices(indices);
    return mesh;
}

Ref<Object> MakeSpriteAtlas(Fields& fields) {
    const auto atlas = Make<SpriteAtlas>();
    for (const Field& image : fields.Require("sprites").Items()) {
        // Called for its check alone: the reference must lead to a sprite. The next line then adds
        // all sprites among its candidates, so an image cut into several brings them all.
        Required<Sprite>(image);
        std::ranges::move(AllOf<Sprite>(image.Candidates()), std::back_inserter(atlas->sprites));
    }
    return atlas;
}

}  // namespace Platform
