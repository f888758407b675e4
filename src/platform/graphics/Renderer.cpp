/*
 * Sorts the running cameras by depth, draws each with its sprites, canvases and passes, and then
 * lets the overlays draw in the screen's view. m_cameras, m_passes and m_commands are working
 * lists shared by these steps, each emptied once its frame, camera or recording is done. Features
 * enqueue their passes during CollectPasses, which therefore comes before the first ForEachPass.
 */
#include "platform/graphics/Renderer.h"

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

// The loops over features and passes go by index: their code may add more.
namespace Platform {

Renderer& Renderer::Current() {
    static RunLocal<Renderer> renderer;
    return *renderer;
}

void Renderer::DrawFrame(RenderDevice& device) {
    const Ref<PipelineAsset> pipeline = PipelineAsset::Active();
    // The order of the arguments matters: std::max(0.1f, x) answers 0.1 when x is NaN, so the
    // device always gets a scale from 0.1 to 2.
    device.BeginFrame(pipeline ? std::min(2.0f, std::max(0.1f, pipeline->renderScale)) : 1);
    SortCameras();
    for (const Ref<Camera>& camera : m_cameras) {
        // Asked again, since code that ran for an earlier camera may have stopped this one after
        // the list was made.
        if (camera->running()) DrawCamera(device, camera, pipeline);
    }
    m_cameras.clear();

    device.BeginOverlay();
    device.view(View::OfScreen());
    Console::Guard([this] { drawOverlayCanvases(); });
    device.view(View::OfScreen());
}

void Renderer::SortCameras() {
    Camera::All().ForEachRunning([this](const Ref<Camera>& camera) {
        if (camera->pixelWidth() == 0 || camera->pixelHeight() == 0) return;
        // Inserting before the first camera of greater depth keeps equal depths in roster order:
        // cameras of depth 0, 1, 0 are drawn as first, third, second.
        const auto above =
            std::ranges::find_if(m_cameras, [&](const auto& other) { return other->depth > camera->depth; });
        m_cameras.insert(above, camera);
    });
}

template <class Call>
void Renderer::ForEachPass(const Call& call) {
    for (std::size_t i = 0; i < m_passes.size(); ++i) {
        // The list holds weak references, so a pass that was destroyed after it was enqueued gives
        // null here and is skipped.
        if (RenderPass* pass = m_passes[i].get()) Console::Guard([&] { call(*pass); });
    }
}

void Renderer::DrawCamera(RenderDevice& device, const Ref<Camera>& camera, const Ref<PipelineAsset>& pipeline) {
    const RenderingData data{camera};
    const View view{camera->pixelRect(), camera->projectionMatrix() * camera->viewMatrix()};
    RenderContext context(device);
    const auto executeRecorded = [&] {
        context.ExecuteCommandBuffer(m_commands);
        // The same buffer serves set-up and clean-up. Left uncleared, the set-up commands would be
        // executed a second time at the end.
        m_commands.Clear();
    };
    const auto runPasses = [&](PassEvent event) {
        ForEachPass([&](RenderPass& pass) {
            if (pass.passEvent == event) pass.Execute(context, data);
        });
    };

    if (pipeline) CollectPasses(*pipeline, data);
    device.view(view);
    if (camera->clear) device.Clear(camera->backgroundColor);
    ForEachPass([&](RenderPass& pass) { pass.OnCameraSetup(m_commands, data); });
    executeRecorded();

    runPasses(PassEvent::BeforeSprites);
    m_sprites.Paint(*camera, pipeline.get());
    runPasses(PassEvent::BeforeCanvases);
    Console::Guard([&] { drawCameraCanvases(camera); });
    device.view(view);  // A canvas may have drawn in a view of its own.
    runPasses(PassEvent::AfterRendering);

    ForEachPass([&](RenderPass& pass) { pass.OnCameraCleanup(m_commands); });
    executeRecorded();
    // The next camera collects passes of its own, and any left here would run for it too.
    m_passes.clear();
}

void Renderer::CollectPasses(const PipelineAsset& pipeline, const RenderingData& data) {
    for (std::size_t i = 0; i < pipeline.features.size(); ++i) {
        // A copy, because the feature's code may add to the list and so move its elements while
        // the feature is in use.
        const Ref<RendererFeature> feature = pipeline.features[i];
        if (!feature) continue;
        Console::Guard([&] {
            // The flag is set before the call, so Create is not repeated even if it throws;
            // AddRenderPasses is then skipped for this camera.
            if (!std::exchange(feature->m_created, true)) feature->Create();
            feature->AddRenderPasses(*this, data);
        });
    }
}

}  // namespace Platform
