#pragma once

#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/graphics/Roster.h"
#include "platform/scene/Component.h"

namespace Platform {

/// A camera's mapping between the world and the screen at one moment. Take it once to convert many points.
/// A screen point is pixels from the bottom left of the screen, and as z the distance in front of the camera.
class ScreenProjection {
public:
    ScreenProjection(const Matrix4& view, const Matrix4& projection, Rect pixelRect);

    Vector3 WorldToScreen(Vector3 point) const {
        const Vector4 p = m_toScreen[0] * point.x + m_toScreen[1] * point.y + m_toScreen[2] * point.z + m_toScreen[3];
        const float scale = p.w != 0 ? 1 / p.w : 0;
        return {p.x * scale, p.y * scale, p.z};
    }

    Vector3 ScreenToWorld(Vector3 point) const;

private:
    Matrix4 m_toScreen;  // Gives x and y times w, the distance, and w.
    bool m_perspective;
};

/// Draws what lies along its object's z axis into a part of the screen.
class Camera final : public Component {
public:
    static Roster<Camera>& All();

    bool orthographic = true;
    /// Half the height of an orthographic view, in world units.
    float orthographicSize = 5;
    /// The vertical angle of a perspective view, in degrees.
    float fieldOfView = 60;
    float nearPlane = 0.3f;
    float farPlane = 1000;

    /// In fractions of the screen. What reaches beyond the screen is cut off.
    Rect viewport{0, 0, 1, 1};
    /// Cameras draw in rising order of depth, the older first among equals.
    float depth = 0;
    /// Whether the viewport is filled with the background first.
    bool clear = true;
    Color backgroundColor{0, 0, 0, 1};
    /// The object layers that it sees; all when empty.
    std::vector<std::string> layers;

    bool Sees(const std::string& layer) const;

    /// The viewport in whole screen pixels.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    float aspect() const;

    /// The object's scale plays no part.
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    ScreenProjection screenProjection() const { return {viewMatrix(), projectionMatrix(), pixelRect()}; }
    Vector3 WorldToScreenPoint(Vector3 point) const { return screenProjection().WorldToScreen(point); }
    Vector3 ScreenToWorldPoint(Vector3 point) const { return screenProjection().ScreenToWorld(point); }

private:
    void OnCreate() override { All().Join(this); }
};

}  // namespace Platform
