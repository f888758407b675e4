#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Storage.h"
#include "platform/graphics/DeviceResource.h"

namespace Platform {

/// Triangles, seen from both sides. Each setter copies its values, into memory that grows ahead of the largest size so
/// far. A channel with fewer values than there are positions counts as absent: coordinates are then 0 and colours
/// white.
class Mesh final : public DeviceResource {
public:
    /// The channels as bits, so that a device copy takes only those that changed.
    enum Channel : std::uint8_t {
        kPositions = 1,
        kUv = 2,
        kUv2 = 4,
        kColors = 8,
        kIndices = 16,
        kEveryChannel = 31,
    };

    /// Tells the device that the mesh changes often.
    bool dynamic = false;

    std::span<const Vector3> positions() const { return m_positions; }
    void positions(std::span<const Vector3> values) { Set(m_positions, values, kPositions); }

    std::span<const Vector2> uv() const { return m_uv; }
    void uv(std::span<const Vector2> values) { Set(m_uv, values, kUv); }

    std::span<const Vector2> uv2() const { return m_uv2; }
    void uv2(std::span<const Vector2> values) { Set(m_uv2, values, kUv2); }

    std::span<const Color32> colors() const { return m_colors; }
    void colors(std::span<const Color32> values) { Set(m_colors, values, kColors); }

    /// Three for each triangle.
    std::span<const std::int32_t> indices() const { return m_indices; }
    void indices(std::span<const std::int32_t> values);

    int vertexCount() const { return static_cast<int>(m_positions.size()); }

    /// Trades the four vertex channels for the given vectors, which take the old ones back: a mesh that is filled
    /// anew every frame then moves no bytes to take them.
    void SwapVertices(std::vector<Vector3>& positions, std::vector<Vector2>& uv, std::vector<Vector2>& uv2,
                      std::vector<Color32>& colors);
    /// The positions or second texture coordinates to be changed in place, as many as there are; only that channel
    /// is taken again.
    std::span<Vector3> EditPositions() {
        Changed(kPositions);
        return m_positions;
    }
    std::span<Vector2> EditUv2() {
        Changed(kUv2);
        return m_uv2;
    }

    /// The channels changed since the last call, which forgets them. A device copy calls it as it takes the mesh.
    std::uint8_t TakeChangedChannels() const { return std::exchange(m_changedChannels, 0); }

    /// Has a triangle, and a vertex for every index. Any other mesh draws nothing.
    bool drawable() const { return m_indices.size() >= 3 && m_largestIndex < m_positions.size(); }

    /// Empties every channel and keeps the memory.
    void Clear();

private:
    template <class T>
    void Set(std::vector<T>& channel, std::span<const T> values, Channel bit) {
        AssignGrowing(channel, values);
        Changed(bit);
    }

    void Changed(std::uint8_t bits) {
        m_changedChannels |= bits;
        MarkChanged();
    }

    std::vector<Vector3> m_positions;
    std::vector<Vector2> m_uv;
    std::vector<Vector2> m_uv2;
    std::vector<Color32> m_colors;
    std::vector<std::int32_t> m_indices;
    std::uint32_t m_largestIndex = 0;
    mutable std::uint8_t m_changedChannels = kEveryChannel;
};

}  // namespace Platform
