#pragma once

#include "platform/backend/GlCopies.h"
#include "platform/base/Delegate.h"
#include "platform/graphics/RenderDevice.h"

namespace Platform {

/// Draws with the current OpenGL ES 3 context, which outlives it. Frames are made in a picture of its own, so that
/// the last one can still be read after it has been shown.
class GlDevice final : public RenderDevice {
public:
    /// The action shows the context's default framebuffer; it is empty when there is nothing to show it on.
    explicit GlDevice(Action swapBuffers);

    void Clear(Color color) override;
    Result<Bitmap> Screenshot() override;

private:
    struct Target {
        /// Makes it the one drawn to.
        void Use(int newWidth, int newHeight);
        /// Stretches the picture over another framebuffer, and makes that the one drawn to.
        void CopyTo(const Target& other) const;

        GlName framebuffer = 0, storage = 0;
        int width = 0, height = 0;
    };

    void BeginFrame(float renderScale) override;
    void BeginOverlay() override;
    void Submit(const DrawCall& call) override;
    void Present() override;

    /// The view's viewport in the pixels of the present target.
    PixelRect ScaledViewport() const;
    void SetUniforms(const GlProgram& program, const DrawCall& call);

    Action m_swapBuffers;
    Target m_screen;
    Target m_scaled;
    const Target* m_target = nullptr;  // Null before the first frame.
};

}  // namespace Platform
