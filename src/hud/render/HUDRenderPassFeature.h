#pragma once

#include "platform/graphics/Pipeline.h"

/// The pipeline feature that draws the HUD: after everything else of the battle camera, and of no other camera, it
/// executes the head titles' command buffer (talk bubbles included) and then the damage numbers'. Install it in the
/// features of the app's PipelineAsset.
class HUDRenderPassFeature final : public Platform::RendererFeature {
public:
    class CustomRenderPass final : public Platform::RenderPass {
    public:
        void OnCameraSetup(Platform::CommandBuffer& /*commands*/, const Platform::RenderingData& /*data*/) override {}
        void OnCameraCleanup(Platform::CommandBuffer& /*commands*/) override {}
        void Execute(Platform::RenderContext& context, const Platform::RenderingData& data) override;
    };

    void Create() override;
    void AddRenderPasses(Platform::Renderer& renderer, const Platform::RenderingData& data) override;

    std::unique_ptr<CustomRenderPass> m_ScriptablePass;
};
