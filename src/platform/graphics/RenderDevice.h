#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"

namespace Platform {

/// Where draws land, and how.
struct View {
    /// The whole screen, with one unit a pixel and the origin at the bottom left. Every z is visible.
    static View OfScreen();

    /// In screen pixels.
    Rect viewport;
    Matrix4 viewProjection;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    /// How often, and how much, meshes and textures were copied to the device.
    int uploads = 0;
    std::size_t uploadedBytes = 0;
};

/// What draws: the backend implements it. Main thread only.
class RenderDevice : public Mortal {
public:
    /// The device of this run. Throws without a running Engine.
    static RenderDevice& Current();

    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = delete;
    virtual ~RenderDevice() = default;

    const View& view() const { return m_view; }
    void view(const View& view) { m_view = view; }

    /// Fills the view's viewport.
    virtual void Clear(Color color) = 0;

    /// One draw call in the present view; none when anything is destroyed or not drawable. A texture that is given
    /// stands in for the material's main texture.
    void Draw(const Ref<Mesh>& mesh, const Matrix4& model, const Ref<Material>& material,
              const Ref<Texture>& mainTexture = nullptr);

    /// The counters of the last whole frame.
    const RenderStats& lastFrame() const { return m_lastFrame; }

    /// The picture of the last frame, between frames. Fails on a device that makes none.
    virtual Result<Bitmap> Screenshot() = 0;

    /// The bytes of the device's copy of a mesh that it has taken, a span a channel: positions, uv, uv2, colours and
    /// indices. Empty on a device whose copies lie out of reach, as a GPU's do, and for a mesh it never took. It lets
    /// a check compare what the device holds with the mesh.
    virtual std::vector<std::span<const std::byte>> HeldBytes(const Mesh& /*mesh*/) const { return {}; }

protected:
    struct DrawCall {
        /// What the shader's sampler of that name reads.
        const Texture& TextureFor(std::string_view sampler) const;

        const Mesh& mesh;
        const Matrix4& model;
        const Material& material;
        const Texture* mainTexture;
    };

    /// Starts a black picture. Until BeginOverlay, it is drawn at that share of the screen's resolution.
    virtual void BeginFrame(float renderScale) = 0;
    virtual void BeginOverlay() = 0;
    virtual void Submit(const DrawCall& call) = 0;
    virtual void Present() = 0;

    /// This device's copy of the resource, up to date. `Copy::Upload(resource)` answers the bytes that it moved.
    template <std::derived_from<DeviceCopy> Copy, class Resource>
    Copy& CopyOf(const Resource& resource) {
        const DeviceResource& source = resource;
        if (!source.m_copy || source.m_copy->deviceGone()) {
            source.m_copy = std::make_unique<Copy>();
            source.m_copy->m_device = Watch();
            source.m_changed = true;
        }
        auto& copy = static_cast<Copy&>(*source.m_copy);
        if (std::exchange(source.m_changed, false)) CountUpload(copy.Upload(resource));
        return copy;
    }

    /// This device's copy of the resource as it stands, or null when the resource has none of this kind.
    template <std::derived_from<DeviceCopy> Copy, class Resource>
    static const Copy* HeldCopyOf(const Resource& resource) {
        const DeviceResource& source = resource;
        return dynamic_cast<const Copy*>(source.m_copy.get());
    }

private:
    friend class Engine;
    friend class Renderer;

    void MakeCurrent();
    void EndFrame();
    void CountUpload(std::size_t bytes);

    View m_view;
    RenderStats m_thisFrame;
    RenderStats m_lastFrame;
};

}  // namespace Platform
