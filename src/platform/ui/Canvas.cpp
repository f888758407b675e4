/*
 * Draws canvases and finds the object under the pointer, both by the same route: CanvasesOf picks
 * and sorts the canvases of one camera, LayOut fits each to the screen and gathers its graphics,
 * and Draw or HitTest walks that list from back to front. Both lay out anew, so a hit is judged by
 * the present layout and not by the last drawn one. The roster of canvases, the quad batch and the
 * flag for the renderer's events are shared by all canvases.
 */
#include "platform/ui/Canvas.h"

#include <glm/geometric.hpp>

#include "platform/base/RunLocal.h"
#include "platform/graphics/Renderer.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Painter.h"
#include "platform/ui/RectLayout.h"

namespace Platform {
namespace {

RunLocal<Roster<Canvas>> s_canvases;
RunLocal<QuadBatch> s_batch;
RunLocal<bool> s_joinedRenderer;

/// The running cameras as they draw, and last a null for the overlays.
std::vector<const Camera*> CamerasFromBackToFront() {
    std::vector<const Camera*> cameras;
    Camera::All().ForEachRunning([&](const Ref<Camera>& camera) { cameras.push_back(camera.get()); });
    // Stable, so cameras of equal depth keep the order of the roster.
    std::ranges::stable_sort(cameras, {}, &Camera::depth);
    cameras.push_back(nullptr);
    return cameras;
}

}  // namespace

Ref<SceneObject> Canvas::ObjectAt(Vector2 screenPoint) {
    Ref<SceneObject> topmost;
    for (const Camera* camera : CamerasFromBackToFront()) {
        for (const Ref<Canvas>& canvas : CanvasesOf(camera)) {
            // Goes from back to front without stopping, so a later hit replaces an earlier one and
            // the last is the topmost.
            if (Ref<SceneObject> hit = canvas->HitTest(screenPoint)) topmost = std::move(hit);
        }
    }
    return topmost;
}

Vector3 Canvas::ScreenToPlane(Vector2 screenPoint) const {
    return isOverlay() ? Vector3(screenPoint, 0) : camera->ScreenToWorldPoint({screenPoint, planeDistance});
}

Vector2 Canvas::WorldToScreen(Vector3 point) const {
    return isOverlay() ? point : camera->WorldToScreenPoint(point);
}

std::vector<Ref<Canvas>> Canvas::CanvasesOf(const Camera* camera) {
    std::vector<Ref<Canvas>> canvases;
    s_canvases->ForEachRunning([&](const Ref<Canvas>& canvas) {
        // A canvas that has lost its camera counts as an overlay here, and so is still found under
        // null.
        if ((canvas->isOverlay() ? nullptr : canvas->camera.get()) == camera) canvases.push_back(canvas);
    });
    std::ranges::stable_sort(canvases, {}, [](const Ref<Canvas>& canvas) { return canvas->sortingOrder; });
    return canvases;
}

void Canvas::DrawCanvasesOf(const Ref<Camera>& camera) {
    for (const Ref<Canvas>& canvas : CanvasesOf(camera.get())) {
        // Asked again, because painting an earlier canvas can run game code that stops this one.
        if (canvas->running()) canvas->Draw(*s_batch);
    }
    s_batch->Flush();
}

void Canvas::OnCreate() {
    s_canvases->Join(this);
    // Only the first canvas gets past this line. If each one added the handlers, every canvas
    // would be drawn once per handler.
    if (std::exchange(*s_joinedRenderer, true)) return;
    Renderer::Current().drawCameraCanvases.Add(DrawCanvasesOf);
    Renderer::Current().drawOverlayCanvases.Add([] { DrawCanvasesOf(nullptr); });
}

Rect Canvas::screenRect() const {
    return isOverlay() ? View::OfScreen().viewport : camera->pixelRect();
}

Rect Canvas::FitToScreen() {
    const Rect screen = screenRect();
    // At least one pixel each way, as the sizes are divided by below.
    const Vector2 pixels(std::max(screen.width, 1.0f), std::max(screen.height, 1.0f));
    const Ref<CanvasScaler> scaler = sceneObject()->GetComponent<CanvasScaler>();
    const float pixelsPerUnit = scaler && scaler->enabled() ? scaler->ScaleFor(pixels) : 1;

    const Vector2 centre = Vector2(screen.x, screen.y) + pixels / 2.0f;
    const Vector2 half(0, pixels.y / 2);
    // The world length of the screen's height, per pixel. It is 1 for an overlay; a camera that
    // sees 20 world units across 1000 pixels gives 0.02.
    m_worldPerPixel = glm::distance(ScreenToPlane(centre - half), ScreenToPlane(centre + half)) / pixels.y;

    Transform& pose = *transform();
    pose.position(ScreenToPlane(centre));
    pose.rotation(isOverlay() ? Quaternion() : camera->transform()->rotation());
    // One canvas unit spans pixelsPerUnit pixels, so 0.02 world units per pixel and 2 pixels per
    // unit make a scale of 0.04.
    pose.scale(Vector3(m_worldPerPixel * pixelsPerUnit));

    // The origin lies in the middle: 1080 by 2160 pixels at 2 pixels per unit give a rectangle of
    // 540 by 1080 that starts at (-270, -540).
    const Vector2 size = pixels / pixelsPerUnit;
    return {-size.x / 2, -size.y / 2, size.x, size.y};
}

std::vector<Canvas::Item> Canvas::LayOut() {
    std::vector<Item> items;
    Arrange(*sceneObject(), FitToScreen(), items);
    return items;
}

void Canvas::Arrange(const SceneObject& object, const Rect& rect, std::vector<Item>& items) {
    // An object's own graphics are listed before its children's, which puts them behind.
    for (const Ref<Component>& component : object.components()) {
        if (Ref<Graphic> graphic = component.As<Graphic>(); graphic && graphic->running())
            items.push_back({std::move(graphic), rect});
    }
    for (const Ref<SceneObject>& child : object.transform()->children()) {
        // A child with its own canvas is left out with all below it, or it would be drawn twice.
        if (!child->active() || child->GetComponent<Canvas>()) continue;
        const Ref<RectLayout> layout = child->GetComponent<RectLayout>();
        if (layout) layout->Arrange(rect);
        // A child without a RectLayout hands on its parent's rectangle unchanged.
        Arrange(*child, layout ? layout->rect() : rect, items);
    }
}

void Canvas::Draw(QuadBatch& batch) {
    for (const auto& [graphic, rect] : LayOut()) {
        // An image's request for its atlas runs game code, which may have taken this one away.
        if (!graphic->running()) continue;
        const Painter painter(batch, *this, m_worldPerPixel, graphic->transform()->localToWorld(),
                              graphic->shownColor());
        if (painter.visible()) graphic->Paint(rect, painter);
    }
}

Ref<SceneObject> Canvas::HitTest(Vector2 screenPoint) {
    if (!screenRect().Contains(screenPoint)) return nullptr;
    const Vector3 point = ScreenToPlane(screenPoint);
    Ref<SceneObject> topmost;
    for (const auto& [graphic, rect] : LayOut()) {
        const Transform& pose = *graphic->transform();
        // InverseTransformPoint answers 0 on an axis without scale, which could fall inside the
        // rectangle, so a graphic flattened to nothing has to be ruled out first.
        const bool hasArea = pose.scale().x != 0 && pose.scale().y != 0;
        if (graphic->hitTarget && hasArea && rect.Contains(pose.InverseTransformPoint(point)))
            topmost = graphic->sceneObject();
    }
    return topmost;
}

}  // namespace Platform
