#pragma once

#include <array>
#include <map>
#include <vector>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

// The OpenGL objects behind textures, meshes and shaders. Those of a closed context went with it.
namespace Platform {

using GlName = unsigned;

/// The vertex attributes' locations, which are also the places of a mesh's buffers.
enum GlAttribute : unsigned { kPositionAttribute, kUvAttribute, kUv2Attribute, kColorAttribute, kAttributeCount };

class GlTexture final : public DeviceCopy {
public:
    GlTexture();
    ~GlTexture() override;

    // Both leave the texture bound to the active unit.
    std::size_t Upload(const Texture& texture);
    void Bind(const Texture& texture);

private:
    GlName m_name = 0;
    int m_width = 0;
    int m_height = 0;
    int m_minFilter = 0;
};

class GlMesh final : public DeviceCopy {
public:
    GlMesh();
    ~GlMesh() override;

    std::size_t Upload(const Mesh& mesh);
    void Draw() const;

private:
    GlName m_vertexArray = 0;
    std::array<GlName, kAttributeCount + 1> m_buffers{};  // The last holds the indices.
    int m_indexCount = 0;
    int m_vertexCount = -1;
};

/// A shader linked for one set of keywords, with the locations of its uniforms.
struct GlProgram {
    struct Uniform {
        std::string name;
        int location;
    };

    /// 0 when the shader is faulty.
    GlName name = 0;
    int model = -1, viewProjection = -1, viewportSize = -1, color = -1, mainTexRect = -1;
    std::vector<Uniform> floats;
    std::vector<Uniform> samplers;
};

class GlShader final : public DeviceCopy {
public:
    ~GlShader() override;

    /// Nothing is sent before the keywords are known.
    std::size_t Upload(const Shader& /*shader*/) { return 0; }
    const GlProgram& ProgramFor(const Material& material);

private:
    std::map<Material::Keywords, GlProgram> m_programs;
};

}  // namespace Platform
