#pragma once

#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

class Graphic;
class QuadBatch;

/// Lays out and draws the graphics on and below its object. It covers the screen, or its camera's viewport, and sets
/// its object's transform to that end. A canvas below another is drawn on its own, like any other.
///
/// The world position of something on an overlay is its screen position in pixels.
class Canvas final : public Component {
public:
    enum class Mode { Overlay, ThroughCamera };

    /// The object of the topmost Graphic that takes the pointer at that screen position, or null.
    static Ref<SceneObject> ObjectAt(Vector2 screenPoint);

    /// Overlays lie over all cameras. A canvas that lacks its camera is an overlay too.
    Mode mode = Mode::Overlay;
    Weak<Camera> camera;
    /// How far in front of the camera it stands, in world units.
    float planeDistance = 100;
    /// Among the canvases of one camera, and among the overlays, the higher lies on top; of equals, the younger.
    int sortingOrder = 0;

    bool isOverlay() const { return mode == Mode::Overlay || !camera; }

    /// The world point of the canvas's plane that is seen at that screen position.
    Vector3 ScreenToPlane(Vector2 screenPoint) const;
    Vector2 WorldToScreen(Vector3 point) const;

private:
    /// A graphic with its rectangle, in its object's space.
    struct Item {
        Ref<Graphic> graphic;
        Rect rect;
    };

    /// The running canvases of a camera, or the overlays for null, from back to front.
    static std::vector<Ref<Canvas>> CanvasesOf(const Camera* camera);
    static void DrawCanvasesOf(const Ref<Camera>& camera);
    static void Arrange(const SceneObject& object, const Rect& rect, std::vector<Item>& items);

    void OnCreate() override;
    void OnEnable() override { LayOut(); }

    Rect screenRect() const;
    /// Answers its own rectangle.
    Rect FitToScreen();
    /// Answers the running graphics, from back to front.
    std::vector<Item> LayOut();
    void Draw(QuadBatch& batch);
    Ref<SceneObject> HitTest(Vector2 screenPoint);

    float m_worldPerPixel = 1;
};

}  // namespace Platform
