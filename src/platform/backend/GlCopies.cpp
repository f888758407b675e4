/*
 * Keeps OpenGL ES copies of textures, meshes and shaders. Upload sends what has changed and
 * answers the number of bytes sent; Bind and Draw then use the copy. Programs are built on demand,
 * one for each set of keywords, from the shader's source behind a shared preamble. The destructors
 * leave the GL names alone once the device is gone.
 */
#include "platform/backend/GlCopies.h"

#include <GLES3/gl3.h>
#include <fmt/core.h>

#include "platform/base/Console.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

constexpr std::string_view kCommonDeclarations = R"(
precision highp float;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec2 uViewportSize;
uniform vec4 uColor;
uniform vec4 uMainTexRect;
)";

// The locations must agree with the attribute constants that GlMesh::Upload uses, because nothing
// looks them up by name.
constexpr std::string_view kVertexDeclarations = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aUv2;
layout(location = 3) in vec4 aColor;
)";

constexpr std::string_view kFragmentDeclarations = "out vec4 outColor;\n";

template <auto GetLog>
std::string LogOf(GLuint object) {
    char log[1024] = "";
    GetLog(object, sizeof log, nullptr, log);
    // Joins the lines, so that a log fits into a one-line message. What exceeds the buffer is cut
    // off.
    return ReplaceAll(Trim(log), "\n", "; ");
}

/// Answers the compiler's complaints, if it refuses the source.
std::string AttachStage(GLuint program, GLenum kind, const Material::Keywords& keywords, const std::string& source) {
    // The version directive has to be the very first line, and the keywords come before the
    // sources that may test them.
    std::string text = "#version 300 es\n";
    for (const std::string& keyword : keywords) text += fmt::format("#define {} 1\n", keyword);
    text += kCommonDeclarations;
    text += kind == GL_VERTEX_SHADER ? kVertexDeclarations : kFragmentDeclarations;
    // Restarts the line count, so that line numbers in a complaint refer to the shader's own
    // source and not to the text put before it.
    text += "#line 1\n" + source;

    const GLuint stage = glCreateShader(kind);
    const char* characters = text.c_str();
    glShaderSource(stage, 1, &characters, nullptr);
    glCompileShader(stage);
    glAttachShader(program, stage);
    glDeleteShader(stage);  // Takes effect when the program goes.

    GLint compiled = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &compiled);
    if (compiled) return {};
    // The prefix keeps the answer from being empty even when the driver gives no log; Link takes
    // an empty answer for success.
    return (kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + LogOf<glGetShaderInfoLog>(stage);
}

// Stops at the first stage that fails, so one complaint is reported at a time. On success the
// caller owns the program; on failure it is deleted here, and the attached stages go with it.
Result<GLuint> Link(const Shader& shader, const Material::Keywords& keywords) {
    const GLuint program = glCreateProgram();
    std::string complaint = AttachStage(program, GL_VERTEX_SHADER, keywords, shader.vertexSource());
    if (complaint.empty()) complaint = AttachStage(program, GL_FRAGMENT_SHADER, keywords, shader.fragmentSource());
    if (complaint.empty()) {
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (linked) return program;
        complaint = LogOf<glGetProgramInfoLog>(program);
    }
    glDeleteProgram(program);
    return Failure{fmt::format("shader \"{}\": {}", shader.name(), complaint)};
}

// A uniform that the program does not use gets location -1, which glUniform calls silently ignore,
// so a shader need not use the whole preamble.
GlProgram Inspect(GLuint name) {
    GlProgram program{.name = name,
                      .model = glGetUniformLocation(name, "uModel"),
                      .viewProjection = glGetUniformLocation(name, "uViewProjection"),
                      .viewportSize = glGetUniformLocation(name, "uViewportSize"),
                      .color = glGetUniformLocation(name, "uColor"),
                      .mainTexRect = glGetUniformLocation(name, "uMainTexRect")};
    GLint count = 0;
    glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char uniform[256] = "";
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(name, i, sizeof uniform, nullptr, &size, &type, uniform);
        // Collects a material's own scalars and textures. The preamble's uniforms are matrices and
        // vectors, so they do not end up in these lists.
        if (type == GL_FLOAT) program.floats.push_back({uniform, glGetUniformLocation(name, uniform)});
        if (type == GL_SAMPLER_2D) program.samplers.push_back({uniform, glGetUniformLocation(name, uniform)});
    }
    return program;
}

// The storage is RGBA8 whatever the format, so channels that the format lacks are replaced when
// sampling. An Alpha8 texel with alpha 0.5 reads as (1, 1, 1, 0.5), which lets a colour tint it.
void ShowLackingChannelsAsFull(TextureFormat format) {
    if (format == TextureFormat::RGB24) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    if (format != TextureFormat::Alpha8) return;
    for (const GLenum channel : {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B})
        glTexParameteri(GL_TEXTURE_2D, channel, GL_ONE);
}

}  // namespace

GlTexture::GlTexture() {
    glGenTextures(1, &m_name);
}

GlTexture::~GlTexture() {
    if (!deviceGone()) glDeleteTextures(1, &m_name);
}

std::size_t GlTexture::Upload(const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, m_name);
    PixelRect rows = texture.changedRows();
    if (m_width != texture.width() || m_height != texture.height()) {
        m_width = texture.width();
        m_height = texture.height();
        // New storage has undefined content, so the whole picture is sent, whatever rows were
        // marked as changed.
        rows = {0, 0, m_width, m_height};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ShowLackingChannelsAsFull(texture.format());
    }
    // Cuts out whole rows. At width 256, rows 10 to 13 start at pixel 2560 and span 1024 pixels.
    const auto pixels = texture.bitmap().pixels().subspan(rows.y * m_width, rows.height * m_width);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.y, m_width, rows.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (texture.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
    return pixels.size_bytes();
}

void GlTexture::Bind(const Texture& texture) {
    glBindTexture(GL_TEXTURE_2D, m_name);
    const bool point = texture.filter == TextureFilter::Point;
    const GLint plain = point ? GL_NEAREST : GL_LINEAR;
    const GLint mipmapped = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    const GLint minFilter = texture.mipmaps() ? mipmapped : plain;
    // Filters are stored in the texture object, so they are set again only after a change.
    // Comparing the minifying filter is enough, because each of its four values goes with one
    // magnifying filter.
    if (std::exchange(m_minFilter, minFilter) == minFilter) return;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, plain);
}

GlMesh::GlMesh() {
    glGenVertexArrays(1, &m_vertexArray);
    // One buffer for each attribute, indexed by its constant, and the last one for the indices.
    glGenBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
}

GlMesh::~GlMesh() {
    if (deviceGone()) return;
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
}

// A mesh's channel bits follow the attributes.
static_assert(Mesh::kPositions == 1U << kPositionAttribute && Mesh::kUv == 1U << kUvAttribute &&
              Mesh::kUv2 == 1U << kUv2Attribute && Mesh::kColors == 1U << kColorAttribute);

std::size_t GlMesh::Upload(const Mesh& mesh) {
    // Whether a channel counts as absent depends on the number of vertices, so a new number retakes them all.
    std::uint8_t changed = mesh.TakeChangedChannels();
    if (std::exchange(m_vertexCount, mesh.vertexCount()) != mesh.vertexCount()) changed = Mesh::kEveryChannel;
    std::size_t bytes = 0;
    const auto fill = [&](GLenum target, GLuint buffer, auto values) {
        glBindBuffer(target, buffer);
        glBufferData(target, values.size_bytes(), values.data(), mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        bytes += values.size_bytes();
    };
    const auto channel = [&](GlAttribute attribute, auto values, int components, GLenum type) {
        if (!(changed & (1U << attribute))) return;
        // Too few values for the vertices count as an absent channel: 4 colours for 8 vertices
        // turn the attribute off. The shader then reads one constant value, and the draw does not
        // run past the end of the buffer.
        if (std::ssize(values) < mesh.vertexCount()) return glDisableVertexAttribArray(attribute);
        fill(GL_ARRAY_BUFFER, m_buffers[attribute], values);
        // Must follow fill, because the call ties the attribute to the array buffer bound at that
        // moment. Types other than float are normalised: a colour byte of 255 arrives as 1.0.
        glVertexAttribPointer(attribute, components, type, type != GL_FLOAT, 0, nullptr);
        glEnableVertexAttribArray(attribute);
    };

    // Bound before the rest, because the vertex array records the attribute settings and the index
    // buffer. With another one bound, that mesh would be changed instead.
    glBindVertexArray(m_vertexArray);
    channel(kPositionAttribute, mesh.positions(), 3, GL_FLOAT);
    channel(kUvAttribute, mesh.uv(), 2, GL_FLOAT);
    channel(kUv2Attribute, mesh.uv2(), 2, GL_FLOAT);
    channel(kColorAttribute, mesh.colors(), 4, GL_UNSIGNED_BYTE);
    if (changed & Mesh::kIndices) fill(GL_ELEMENT_ARRAY_BUFFER, m_buffers.back(), mesh.indices());
    m_indexCount = static_cast<int>(mesh.indices().size());
    return bytes;
}

void GlMesh::Draw() const {
    glBindVertexArray(m_vertexArray);
    // The null pointer is an offset of 0 into the index buffer that the vertex array remembers.
    glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
}

GlShader::~GlShader() {
    if (deviceGone()) return;
    for (const auto& [keywords, program] : m_programs) glDeleteProgram(program.name);
}

const GlProgram& GlShader::ProgramFor(const Material& material) {
    // The entry is made before linking and stays when linking fails, so a broken variant is
    // reported once and not built again at each draw. The key is the keywords alone, so one
    // GlShader must be asked for materials of a single shader, which must not be null.
    const auto [entry, isNew] = m_programs.try_emplace(material.keywords());
    if (isNew) {
        if (const Result<GLuint> linked = Link(*material.shader, material.keywords())) {
            entry->second = Inspect(*linked);
        } else {
            Console::Error(linked.error());
        }
    }
    return entry->second;
}

}  // namespace Platform
