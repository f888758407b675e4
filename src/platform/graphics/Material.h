#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/graphics/Shader.h"
#include "platform/graphics/Texture.h"

namespace Platform {

/// A shader with its values. Setting a value that it has had before allocates nothing.
class Material final : public Object {
public:
    using Keywords = std::set<std::string, std::less<>>;

    static constexpr std::string_view kMainTexture = "_MainTex";

    /// The shared material on Shader::kSprite.
    static const Ref<Material>& Default();

    explicit Material(Ref<Shader> program = nullptr) : shader(std::move(program)) {}

    /// A new material with the same name, shader and values.
    Ref<Material> Copy() const;

    Ref<Shader> shader;
    Color color = Color::White();
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale{1, 1};

    Ref<Texture> mainTexture() const { return GetTexture(kMainTexture); }
    void mainTexture(Ref<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

    /// Null and 0 when unset.
    Ref<Texture> GetTexture(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    void SetTexture(std::string_view name, Ref<Texture> texture);
    void SetFloat(std::string_view name, float value);

    const Keywords& keywords() const { return m_keywords; }
    bool IsKeywordEnabled(std::string_view keyword) const { return m_keywords.contains(keyword); }
    void EnableKeyword(std::string_view keyword) { m_keywords.emplace(keyword); }

    /// Has a shader, and none of its textures has been destroyed. Any other material draws nothing.
    bool drawable() const;

private:
    void Teardown() override;

    std::map<std::string, Ref<Texture>, std::less<>> m_textures;
    std::map<std::string, float, std::less<>> m_floats;
    Keywords m_keywords;
};

}  // namespace Platform
