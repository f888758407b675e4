#include "platform/backend/Backend.h"
#include "platform/graphics/RenderDevice.h"

namespace Platform {
namespace {

/// Takes the bytes as a driver would, so that a benchmark pays for what it uploads.
class MemoryCopy final : public DeviceCopy {
public:
    std::size_t Upload(const Mesh& mesh) {
        return Take(mesh.positions(), mesh.uv(), mesh.uv2(), mesh.colors(), mesh.indices());
    }

    std::size_t Upload(const Texture& texture) {
        const PixelRect rows = texture.changedRows();
        return Take(texture.bitmap().pixels().subspan(rows.y * rows.width, rows.height * rows.width));
    }

private:
    template <class... Values>
    std::size_t Take(std::span<const Values>... arrays) {
        m_bytes.clear();
        for (const auto bytes : {std::as_bytes(arrays)...}) m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return m_bytes.size();
    }

    std::vector<std::byte> m_bytes;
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
};

}  // namespace

std::unique_ptr<Backend> Backend::Headless() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace Platform
