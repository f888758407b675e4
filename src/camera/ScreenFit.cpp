/*
 * Fits cameras and canvases to the device's screen shape. BattleCameraFov enlarges the view on
 * narrow screens and leaves other screens to a PadCameraFix, which sets the viewport instead. The
 * fits run once from lifecycle callbacks, so they don't follow a later change of screen size by
 * themselves.
 */
#include "camera/ScreenFit.h"

#include "platform/device/Device.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/StageCamera.h"

using namespace Platform;

namespace {

constexpr float kDesignAspect = 1080.0f / 1920;
// The orthographic size at which the design's width just fills a screen of its own shape.
constexpr float kDesignOrthoSize = 45;

// A screen without height counts as the design's shape.
float ScreenAspect() {
    const Device& device = Device::Current();
    return device.screenHeight > 0 ? float(device.screenWidth) / float(device.screenHeight) : kDesignAspect;
}

}  // namespace

void BattleCameraFov::OnCreate() {
    m_camera = sceneObject()->GetComponent<Camera>();
    const float aspect = ScreenAspect();
    if (aspect < DesignAspect() && aspect > 0) {
        // A 1080 x 2400 screen has aspect 0.45, so the size becomes 0.5625 / 0.45 * 45 = 56.25.
        if (m_camera) m_camera->orthographicSize = DesignAspect() / aspect * kDesignOrthoSize;
    } else {
        sceneObject()->AddComponent<PadCameraFix>();
    }
}

void PadCameraFix::ScreeneResolution() {
    m_mainCamera = sceneObject()->GetComponent<Camera>();
    const Device& device = Device::Current();
    const float w = float(device.screenWidth);
    const float h = float(device.screenHeight);
    // Without pixels the viewport and the last fit stay as they were.
    if (w <= 0 || h <= 0) return;
    m_widthShoudSize = h / m_scaleWithHight * m_scaleWithWidth;
    m_heightShoudSize = m_scaleWithHight * (w / m_scaleWithWidth);
    m_rectHight = m_heightShoudSize / h;
    m_rectwidth = m_widthShoudSize / w;
    if (!m_mainCamera) return;
    if (w < h) {
        // On 1536 x 2048 with 9:16 the shape is 1152 wide, a share of 0.75, which leaves a bar of
        // 0.125 on each side.
        m_mainCamera->viewport = {(1 - m_rectwidth) * 0.5f, 0, m_rectwidth, 1};
    } else {
        m_mainCamera->viewport = {0, (1 - m_rectHight) * 0.5f, 1, m_rectHight};
    }
}

void PadUIFix::OnFirstFrame() {
    if (const auto scaler = sceneObject()->GetComponent<CanvasScaler>())
        scaler->match = ScreenAspect() < kDesignAspect ? 0 : 1;
}

void AutoSetCamera::OnFirstFrame() {
    if (const auto canvas = sceneObject()->GetComponent<Canvas>()) {
        canvas->mode = Canvas::Mode::ThroughCamera;
        canvas->camera = StageCamera::Get().get();
    }
}

void ChangeRenderLayer::ChangeSortingLayer(const std::string& layer) {
    // Renderers added later keep their own layer.
    for (const Ref<SpriteRenderer>& renderer : sceneObject()->GetComponentsInChildren<SpriteRenderer>()) {
        renderer->sortingLayerName = layer;
    }
}

void Tolvane::SafetyCamera::OnFirstFrame() {
    curCamera = sceneObject()->GetComponent<Camera>();
}
