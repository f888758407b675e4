#pragma once

#include <vector>

#include "platform/base/Event.h"
#include "platform/graphics/Pipeline.h"
#include "platform/graphics/SpritePainter.h"

namespace Platform {

/// Draws the frame: for each camera its sprites, canvases and passes, and then the overlays. Main thread only.
class Renderer {
public:
    static Renderer& Current();

    /// Where platform/ui draws the canvases of a camera: after its sprites, with the device in the camera's view.
    Event<void(const Ref<Camera>&)> drawCameraCanvases;
    /// Where platform/ui draws the overlay canvases: after all cameras, with the device in View::OfScreen().
    Event<> drawOverlayCanvases;

    /// Runs the pass for the camera that is being rendered. Passes of one event run in the order of these calls.
    void EnqueuePass(RenderPass& pass) { m_passes.emplace_back(&pass); }

private:
    friend class Engine;

    /// Leaves the device in the screen's view, for OnGui.
    void DrawFrame(RenderDevice& device);
    void SortCameras();
    void DrawCamera(RenderDevice& device, const Ref<Camera>& camera, const Ref<PipelineAsset>& pipeline);
    void CollectPasses(const PipelineAsset& pipeline, const RenderingData& data);
    template <class Call>
    void ForEachPass(const Call& call);

    std::vector<Ref<Camera>> m_cameras;
    std::vector<Weak<RenderPass>> m_passes;
    CommandBuffer m_commands;
    SpritePainter m_sprites;
};

}  // namespace Platform
