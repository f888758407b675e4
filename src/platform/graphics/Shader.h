#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/DeviceResource.h"

namespace Platform {

/// A program in GLSL ES 3.00, compiled on first use for each set of material keywords. One that does not compile
/// writes one error and draws nothing. All drawing is alpha-blended in the order given; there is no depth buffer.
///
/// The sources have no #version line. Each keyword is a #define, floats are highp, and these are declared already:
///
///     vertex stage     in vec3 aPosition;  in vec2 aUv;  in vec2 aUv2;  in vec4 aColor;
///     fragment stage   out vec4 outColor;
///     both             uniform mat4 uModel;           from the mesh to the world
///                      uniform mat4 uViewProjection;  from the world to clip space
///                      uniform vec2 uViewportSize;    in screen pixels, whatever the render scale
///                      uniform vec4 uColor;           the material's colour
///                      uniform vec4 uMainTexRect;     the material's main texture offset (xy) and scale (zw)
///
/// A `uniform float` or `uniform sampler2D` of the shader's own takes the material's value of that name, or else 0
/// or plain white. The main texture is `_MainTex`.
class Shader final : public DeviceResource {
public:
    /// Built in: the main texture times the vertex and material colours. For sprites and UI.
    static constexpr std::string_view kSprite = "Unlit/Textured";
    /// Built in: those colours, covering as much as the main texture's alpha says. For glyphs.
    static constexpr std::string_view kText = "Unlit/Glyphs";
    /// Built in: those colours alone.
    static constexpr std::string_view kFillSolid = "Unlit/FillSolid";

    /// A built-in or added shader, or null.
    static Ref<Shader> Find(std::string_view name);
    /// Lets Find answer the shader, in place of any earlier one of its name.
    static void Add(const Ref<Shader>& shader);

    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

    const std::string& vertexSource() const { return m_vertexSource; }
    const std::string& fragmentSource() const { return m_fragmentSource; }

private:
    std::string m_vertexSource;
    std::string m_fragmentSource;
};

}  // namespace Platform
