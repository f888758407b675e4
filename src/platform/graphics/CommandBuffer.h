#pragma once

#include <vector>

#include "platform/graphics/RenderDevice.h"

namespace Platform {

/// Draws that are recorded once and executed in any number of frames, each time with the meshes and materials as
/// they then are. Recording anew allocates only beyond the largest length so far.
class CommandBuffer {
public:
    struct Command {
        Ref<Mesh> mesh;
        Matrix4 model;
        Ref<Material> material;
    };

    void DrawMesh(Ref<Mesh> mesh, const Matrix4& model, Ref<Material> material) {
        m_commands.push_back({std::move(mesh), model, std::move(material)});
    }

    void Clear() { m_commands.clear(); }
    bool empty() const { return m_commands.empty(); }
    std::span<const Command> commands() const { return m_commands; }

private:
    std::vector<Command> m_commands;
};

/// Lets a pass draw into the camera that is being rendered.
class RenderContext {
public:
    explicit RenderContext(RenderDevice& device) : m_device(device) {}

    void ExecuteCommandBuffer(const CommandBuffer& buffer) {
        for (const auto& [mesh, model, material] : buffer.commands()) m_device.Draw(mesh, model, material);
    }

private:
    RenderDevice& m_device;
};

}  // namespace Platform
