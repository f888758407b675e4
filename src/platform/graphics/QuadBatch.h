#pragma once

#include <array>
#include <vector>

#include "platform/graphics/RenderDevice.h"

namespace Platform {

/// Gathers textured quads, and draws each run with one texture and material in one call. Allocates nothing once warm.
class QuadBatch {
public:
    /// Bottom left, top left, top right, bottom right.
    using Corners = std::array<Vector3, 4>;

    static Corners CornersOf(Rect rect, const Matrix4& model = Matrix4(1));

    /// Without a texture the material's own is used; without a material, the default one. A quad that ends a run
    /// draws it, in the device's present view.
    void Add(const Corners& corners, Rect uv, Color32 color, const Ref<Texture>& texture,
             const Ref<Material>& material = nullptr);

    /// Draws the last run.
    void Flush();

private:
    Ref<Mesh> m_mesh = Make<Mesh>();
    Ref<Texture> m_texture;
    Ref<Material> m_material;
    std::vector<Vector3> m_positions;
    std::vector<Vector2> m_uv;
    std::vector<Color32> m_colors;
    std::vector<std::int32_t> m_indices;
};

}  // namespace Platform
