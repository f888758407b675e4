/*
 * Filters and counts draws before they reach the backend's Submit, and keeps the device that
 * Current() answers. Draw and CountUpload add to m_thisFrame. EndFrame moves those counters to
 * m_lastFrame only after Present, so an upload made while presenting still belongs to the frame.
 */
#include "platform/graphics/RenderDevice.h"

#include <stdexcept>

#include <glm/ext/matrix_clip_space.hpp>

#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"

namespace Platform {
namespace {

RunLocal<RenderDevice*> s_current;

}  // namespace

View View::OfScreen() {
    const Vector2 size(Device::Current().screenWidth, Device::Current().screenHeight);
    Matrix4 flat = glm::ortho(0.0f, size.x, 0.0f, size.y);
    // glm::ortho alone would keep only z from -1 to 1. With the z scale at 0, every z lands on
    // clip depth 0.
    flat[2][2] = 0;
    return {{0, 0, size.x, size.y}, flat};
}

RenderDevice& RenderDevice::Current() {
    if (!*s_current) throw std::logic_error("drawing needs a running Engine");
    return **s_current;
}

void RenderDevice::MakeCurrent() {
    s_current = this;
    m_view = View::OfScreen();
}

void RenderDevice::Draw(const Ref<Mesh>& mesh, const Matrix4& model, const Ref<Material>& material,
                        const Ref<Texture>& mainTexture) {
    // A null mainTexture is fine and leaves the choice to the material, while a destroyed one
    // cancels the draw.
    if (!mesh || !mesh->drawable() || !material || !material->drawable() || mainTexture.destroyed()) return;
    ++m_thisFrame.drawCalls;
    m_thisFrame.triangles += static_cast<int>(mesh->indices().size() / 3);
    Submit({*mesh, model, *material, mainTexture.get()});
}

// The texture given to Draw counts for the main sampler only. Other samplers, and the main one
// without it, read the material's texture, or white if that is null.
const Texture& RenderDevice::DrawCall::TextureFor(std::string_view sampler) const {
    if (mainTexture && sampler == Material::kMainTexture) return *mainTexture;
    const Texture* own = material.GetTexture(sampler).get();
    return own ? *own : *Texture::White();
}

void RenderDevice::EndFrame() {
    Present();
    m_lastFrame = std::exchange(m_thisFrame, {});
}

void RenderDevice::CountUpload(std::size_t bytes) {
    // The comparison adds 1 or 0, so an upload that moved no bytes is not counted.
    m_thisFrame.uploads += bytes > 0;
    m_thisFrame.uploadedBytes += bytes;
}

}  // namespace Platform
