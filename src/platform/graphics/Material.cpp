/*
 * Keeps a material's named textures and floats in ordered maps that can be searched with a
 * string_view, so reading a name, or setting one that is already there, builds no std::string.
 * Getters go through Lookup, which never inserts; setters go through Entry, which does.
 * RenderDevice::Draw asks drawable() before it submits a call.
 */
#include "platform/graphics/Material.h"

#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

// Returns by value, because the fallback for an absent name is a temporary that a reference would
// outlive.
template <class Map>
typename Map::mapped_type Lookup(const Map& values, std::string_view name) {
    const auto found = values.find(name);
    return found != values.end() ? found->second : typename Map::mapped_type();
}

template <class Map>
auto& Entry(Map& values, std::string_view name) {
    const auto found = values.find(name);
    return found != values.end() ? found->second : values[std::string(name)];
}

}  // namespace

const Ref<Material>& Material::Default() {
    static RunLocal<Ref<Material>> material;
    if (!*material) material = Make<Material>(Shader::Find(Shader::kSprite));
    return *material;
}

// The maps are copied but the textures in them are shared. Setting a value on one material later
// leaves the other as it was.
Ref<Material> Material::Copy() const {
    Ref<Material> copy = Make<Material>(shader);
    copy->name(name());
    copy->color = color;
    copy->mainTextureOffset = mainTextureOffset;
    copy->mainTextureScale = mainTextureScale;
    copy->m_textures = m_textures;
    copy->m_floats = m_floats;
    copy->m_keywords = m_keywords;
    return copy;
}

Ref<Texture> Material::GetTexture(std::string_view name) const {
    return Lookup(m_textures, name);
}

float Material::GetFloat(std::string_view name) const {
    return Lookup(m_floats, name);
}

void Material::SetTexture(std::string_view name, Ref<Texture> texture) {
    Entry(m_textures, name) = std::move(texture);
}

void Material::SetFloat(std::string_view name, float value) {
    Entry(m_floats, name) = value;
}

// A slot that was set to null does not stop the drawing, since TextureFor reads white for it; a
// destroyed texture does.
bool Material::drawable() const {
    for (const auto& [slot, texture] : m_textures) {
        if (texture.destroyed()) return false;
    }
    return static_cast<bool>(shader);
}

// With the shader gone, drawable() answers false from here on.
void Material::Teardown() {
    shader = nullptr;
    m_textures.clear();
}

}  // namespace Platform
