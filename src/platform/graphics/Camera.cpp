/*
 * Turns a camera's settings and its object's pose into matrices, and maps points between the world
 * and screen pixels. pixelRect() feeds aspect(), which shapes projectionMatrix(); these and
 * viewMatrix() meet in ScreenProjection, which folds them into one matrix. The camera caches none
 * of the results, so each call follows the present screen size and pose.
 */
#include "platform/graphics/Camera.h"

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"
#include "platform/scene/Transform.h"

namespace Platform {

ScreenProjection::ScreenProjection(const Matrix4& view, const Matrix4& projection, Rect pixelRect)
    : m_perspective(projection[3][3] == 0) {
    const Vector3 half(pixelRect.width / 2, pixelRect.height / 2, 1);
    const Matrix4 clipToPixels =
        glm::scale(glm::translate(Matrix4(1), {pixelRect.x + half.x, pixelRect.y + half.y, 0}), half);
    // The depth row is replaced by the view matrix's own, so z comes out as plain distance in
    // world units instead of clip depth.
    m_toScreen = glm::row(clipToPixels * projection * view, 2, glm::row(view, 2));
}

Vector3 ScreenProjection::ScreenToWorld(Vector3 point) const {
    // In perspective, w is the distance once more, so the matrix is inverted without it.
    const Matrix4 toWorld = glm::inverse(glm::row(m_toScreen, 3, Vector4(0, 0, 0, 1)));
    // WorldToScreen divided x and y by w, so they are multiplied by it again before the inverse
    // applies. An orthographic w is 1.
    const float w = m_perspective ? point.z : 1;
    return toWorld * Vector4(point.x * w, point.y * w, point.z, 1);
}

Roster<Camera>& Camera::All() {
    static RunLocal<Roster<Camera>> all;
    return *all;
}

bool Camera::Sees(const std::string& layer) const {
    return layers.empty() || std::ranges::find(layers, layer) != layers.end();
}

Rect Camera::pixelRect() const {
    const Device& device = Device::Current();
    // Edges are rounded, not sizes, so viewports that share an edge neither overlap nor leave a
    // gap: on 1001 pixels, halves become 0 to 501 and 501 to 1001.
    const auto edge = [](float fraction, int pixels) {
        return fraction > 0 ? std::round(Clamp01(fraction) * pixels) : 0;
    };
    const float left = edge(viewport.x, device.screenWidth), right = edge(viewport.xMax(), device.screenWidth);
    const float bottom = edge(viewport.y, device.screenHeight), top = edge(viewport.yMax(), device.screenHeight);
    return {left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
}

float Camera::aspect() const {
    const Rect pixels = pixelRect();
    // An empty viewport answers 1, which keeps a zero out of the projection's divisions.
    return pixels.width > 0 && pixels.height > 0 ? pixels.width / pixels.height : 1;
}

Matrix4 Camera::viewMatrix() const {
    const Ref<Transform> pose = transform();
    if (!pose) return Matrix4(1);
    // The translation applies to a point first, then the inverse rotation.
    return glm::translate(glm::mat4_cast(glm::inverse(pose->rotation())), -pose->position());
}

Matrix4 Camera::projectionMatrix() const {
    if (!orthographic) return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearPlane, farPlane);
    // At a size of 5 and an aspect of 1.6, the view spans 8 units to either side and 5 up and
    // down.
    const float halfWidth = orthographicSize * aspect();
    return glm::orthoLH_NO(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearPlane, farPlane);
}

}  // namespace Platform
