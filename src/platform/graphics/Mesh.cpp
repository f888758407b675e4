#include "platform/graphics/Mesh.h"

namespace Platform {

void Mesh::indices(std::span<const std::int32_t> values) {
    // Dynamic meshes are mostly given the indices that they have already, and comparing is faster than checking.
    if (std::equal(values.begin(), values.end(), m_indices.cbegin(), m_indices.cend())) return;
    Set(m_indices, values, kIndices);
    std::uint32_t largest = 0;
    // As an unsigned number, a negative index is beyond every vertex.
    for (const std::int32_t index : values) largest = std::max(largest, static_cast<std::uint32_t>(index));
    m_largestIndex = largest;
}

void Mesh::SwapVertices(std::vector<Vector3>& positions, std::vector<Vector2>& uv, std::vector<Vector2>& uv2,
                        std::vector<Color32>& colors) {
    m_positions.swap(positions);
    m_uv.swap(uv);
    m_uv2.swap(uv2);
    m_colors.swap(colors);
    Changed(kPositions | kUv | kUv2 | kColors);
}

void Mesh::Clear() {
    positions({});
    uv({});
    uv2({});
    colors({});
    indices({});
}

}  // namespace Platform
