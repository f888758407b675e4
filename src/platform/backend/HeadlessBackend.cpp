#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/base/Storage.h"
#include "platform/graphics/RenderDevice.h"

namespace Platform {
namespace {

/// Takes the bytes as a driver would, so that a benchmark pays for what it uploads: a buffer a channel, and only the
/// channels that changed, into memory that it keeps from frame to frame. It answers the bytes that landed in its
/// buffers, and shows them to a check (HeldBytes).
class MemoryCopy final : public DeviceCopy {
public:
    std::size_t Upload(const Mesh& mesh) {
        const std::uint8_t changed = mesh.TakeChangedChannels() | (m_fresh ? Mesh::kEveryChannel : 0);
        m_fresh = false;
        std::size_t moved = 0;
        const auto take = [&](Mesh::Channel channel, auto values) {
            if (changed & channel) moved += Take(m_channels[std::countr_zero(unsigned{channel})], values);
        };
        take(Mesh::kPositions, mesh.positions());
        take(Mesh::kUv, mesh.uv());
        take(Mesh::kUv2, mesh.uv2());
        take(Mesh::kColors, mesh.colors());
        take(Mesh::kIndices, mesh.indices());
        return moved;
    }

    std::size_t Upload(const Texture& texture) {
        const PixelRect rows = texture.changedRows();
        return Take(m_channels.front(),
                    texture.bitmap().pixels().subspan(rows.y * rows.width, rows.height * rows.width));
    }

    std::vector<std::span<const std::byte>> Held() const { return {m_channels.begin(), m_channels.end()}; }

private:
    template <class Value>
    static std::size_t Take(std::vector<std::byte>& buffer, std::span<const Value> values) {
        AssignGrowing(buffer, std::as_bytes(values));
        return buffer.size();
    }

    std::array<std::vector<std::byte>, 5> m_channels;
    bool m_fresh = true;
};

class HeadlessBackend final : public Backend, private RenderDevice {
    RenderDevice& renderDevice() override { return *this; }

    void BeginFrame(float /*renderScale*/) override {}
    void BeginOverlay() override {}
    void Clear(Color /*color*/) override {}
    void Present() override {}

    void Submit(const DrawCall& call) override {
        CopyOf<MemoryCopy>(call.mesh);
        CopyOf<MemoryCopy>(call.TextureFor(Material::kMainTexture));
    }

    Result<Bitmap> Screenshot() override { return Failure{"there is no picture without a display"}; }

    std::vector<std::span<const std::byte>> HeldBytes(const Mesh& mesh) const override {
        const MemoryCopy* copy = HeldCopyOf<MemoryCopy>(mesh);
        return copy ? copy->Held() : std::vector<std::span<const std::byte>>();
    }
};

}  // namespace

std::unique_ptr<Backend> Backend::Headless() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace Platform
