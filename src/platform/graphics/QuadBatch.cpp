/*
 * Collects quads whose corners are already transformed, and hands them to the current RenderDevice
 * as one mesh with an identity model matrix. A run ends when Add meets another texture or
 * material, or when Flush is called, so the caller has to finish with Flush to see the last quads.
 */
#include "platform/graphics/QuadBatch.h"

namespace Platform {

QuadBatch::Corners QuadBatch::CornersOf(Rect rect, const Matrix4& model) {
    const auto place = [&](float x, float y) { return Vector3(model * Vector4(x, y, 0, 1)); };
    return {place(rect.x, rect.y), place(rect.x, rect.yMax()), place(rect.xMax(), rect.yMax()),
            place(rect.xMax(), rect.y)};
}

void QuadBatch::Add(const Corners& corners, Rect uv, Color32 color, const Ref<Texture>& texture,
                    const Ref<Material>& material) {
    if (texture != m_texture || material != m_material) {
        Flush();
        m_texture = texture;
        m_material = material;
    }
    const auto first = static_cast<std::int32_t>(m_positions.size());
    m_positions.insert(m_positions.end(), corners.begin(), corners.end());
    m_uv.insert(m_uv.end(), {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}});
    m_colors.insert(m_colors.end(), corners.size(), color);
    // Indices count from the start of the run: its second quad has first = 4 and adds 4, 5, 6, 6,
    // 7, 4.
    for (const int corner : {0, 1, 2, 2, 3, 0}) m_indices.push_back(first + corner);
}

void QuadBatch::Flush() {
    if (m_positions.empty()) return;
    m_mesh->dynamic = true;
    m_mesh->positions(m_positions);
    m_mesh->uv(m_uv);
    m_mesh->colors(m_colors);
    m_mesh->indices(m_indices);
    // A destroyed material tests false just as a null one does. It is passed on all the same, so
    // that Draw skips the run instead of showing it in the default material.
    const bool given = m_material || m_material.destroyed();
    RenderDevice::Current().Draw(m_mesh, Matrix4(1), given ? m_material : Material::Default(), m_texture);

    // Clearing keeps the capacity, so a later run of this size needs no new memory.
    m_positions.clear();
    m_uv.clear();
    m_colors.clear();
    m_indices.clear();
    m_texture = nullptr;
    m_material = nullptr;
}

}  // namespace Platform
