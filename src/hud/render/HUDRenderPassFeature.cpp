/*
 * Replays recorded HUD commands at the end of the battle camera's frame: Create builds the pass,
 * AddRenderPasses hands the renderer a reference while the feature keeps ownership, and Execute
 * runs the two buffers.
 */
#include "hud/render/HUDRenderPassFeature.h"

#include "camera/BattleMainCamera.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTitleInfo.h"
#include "platform/graphics/Renderer.h"

using namespace Platform;

void HUDRenderPassFeature::Create() {
    m_ScriptablePass = std::make_unique<CustomRenderPass>();
    m_ScriptablePass->passEvent = PassEvent::AfterRendering;
}

void HUDRenderPassFeature::AddRenderPasses(Renderer& renderer, const RenderingData& /*data*/) {
    if (m_ScriptablePass) renderer.EnqueuePass(*m_ScriptablePass);
}

void HUDRenderPassFeature::CustomRenderPass::Execute(RenderContext& context, const RenderingData& data) {
    const Ref<Camera> battle = BattleMainCamera::BattleCamera();
    // Without the null test, a missing battle camera would match a null data.camera.
    if (!battle || battle != data.camera) return;
    const CommandBuffer* titles = HUDTitleInfo::HUDTitleRender::Instance().GetCmdBuffer();
    const CommandBuffer& numbers = HUDNumberRender::Instance().GetCmdBuffer();
    if (titles && !titles->empty()) context.ExecuteCommandBuffer(*titles);
    if (!numbers.empty()) context.ExecuteCommandBuffer(numbers);
}
