#pragma once

#include <string>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/CommandBuffer.h"

namespace Platform {

class Renderer;

/// The places in a camera's rendering at which a pass can run.
enum class PassEvent { BeforeSprites, BeforeCanvases, AfterRendering };

struct RenderingData {
    Ref<Camera> camera;
};

/// A piece of drawing that a feature adds to a camera's rendering. What it records at set-up is executed before the
/// camera's sprites, and what it records at clean-up after everything else.
class RenderPass : public Mortal {
public:
    virtual ~RenderPass() = default;

    PassEvent passEvent = PassEvent::BeforeCanvases;

    virtual void OnCameraSetup(CommandBuffer& /*commands*/, const RenderingData& /*data*/) {}
    virtual void OnCameraCleanup(CommandBuffer& /*commands*/) {}
    virtual void Execute(RenderContext& context, const RenderingData& data) = 0;
};

/// An extension of the pipeline, which owns passes.
class RendererFeature : public Object {
public:
    /// Once, before the feature's first frame.
    virtual void Create() = 0;
    /// For each camera in each frame: the place to call Renderer::EnqueuePass.
    virtual void AddRenderPasses(Renderer& renderer, const RenderingData& data) = 0;

private:
    friend class Renderer;

    bool m_created = false;
};

/// The settings of the render pipeline.
class PipelineAsset final : public Object {
public:
    /// The settings in force. Without any, the cameras draw at full resolution and with no features.
    static Ref<PipelineAsset>& Active();

    /// The share of the screen's resolution at which cameras draw, used within 0.1 and 2. Overlays are not scaled.
    float renderScale = 1;
    std::vector<Ref<RendererFeature>> features;
    /// From back to front. "Default" lies behind them all unless it is listed.
    std::vector<std::string> sortingLayers;

    int RankOfSortingLayer(std::string_view name) const;
};

}  // namespace Platform
