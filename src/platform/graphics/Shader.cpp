/*
 * Finds shaders by name in a table that belongs to the run. Built-in ones are made at the first
 * request, from one vertex source and a fragment template that differs only in its colour
 * expression. The table is searched first, so a shader added under a built-in name takes that
 * one's place.
 */
#include "platform/graphics/Shader.h"

#include <map>

#include <fmt/core.h>

#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

// The offset is added after scaling: with offset 0.5 and scale 0.5, a coordinate from 0 to 1 reads
// the texture from 0.5 to 1.
constexpr const char* kPlainVertex = R"(
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uMainTexRect.xy + aUv * uMainTexRect.zw;
    vColor = aColor * uColor;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
})";

// This goes through fmt::format, which turns the doubled braces into single ones and puts the
// colour expression at the lone pair.
constexpr std::string_view kPlainFragment = R"(
uniform sampler2D _MainTex;
in vec2 vUv;
in vec4 vColor;
void main() {{
    outColor = {};
}})";

constexpr struct {
    std::string_view name, color;
} kBuiltIn[] = {
    {Shader::kSprite, "vColor * texture(_MainTex, vUv)"},
    {Shader::kText, "vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv).a)"},
    {Shader::kFillSolid, "vColor"},
};

RunLocal<std::map<std::string, Ref<Shader>, std::less<>>> s_byName;

}  // namespace

Ref<Shader> Shader::Find(std::string_view name) {
    // An entry whose shader has been destroyed tests false. A built-in is then made anew, and any
    // other name gives null.
    if (const auto known = s_byName->find(name); known != s_byName->end() && known->second) return known->second;
    for (const auto& builtIn : kBuiltIn) {
        if (builtIn.name != name) continue;
        const auto shader = Make<Shader>(std::string(name), kPlainVertex, fmt::format(kPlainFragment, builtIn.color));
        Add(shader);
        return shader;
    }
    return nullptr;
}

void Shader::Add(const Ref<Shader>& shader) {
    (*s_byName)[shader->name()] = shader;
}

Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : m_vertexSource(std::move(vertexSource)), m_fragmentSource(std::move(fragmentSource)) {
    // The parameter hides the method of the same name, hence the explicit this.
    this->name(std::move(name));
}

}  // namespace Platform
