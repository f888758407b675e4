/*
 * Steers a camera from a virtual one in a fixed order: lens size, position, confinement, then
 * shake. OnLateFrame() looks up the optional Confiner2D and NoiseChannel on its own object each
 * time, so either can be added, removed or disabled while running. The result is written only to
 * the driven camera's size and transform.
 */
#include "platform/graphics/CameraRig.h"

#include <cmath>
#include <numbers>

#include "platform/async/Time.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

Vector2 Confiner2D::Confine(Vector2 center, Vector2 halfView) {
    if (!m_cache || m_cache->shape != boundingShape) {
        const Rect& area = boundingShape;
        Allowed allowed{area, {}, {}};
        for (int axis = 0; axis < 2; ++axis) {
            const float start = axis == 0 ? area.x : area.y;
            const float size = axis == 0 ? area.width : area.height;
            // How far the centre may stray from the middle. For an area from 0 to 20, a half view
            // of 5 leaves 5 to 15; a half view of 12 leaves no room, so both limits become 10 and
            // least never exceeds most.
            const float room = size / 2 - halfView[axis];
            const float middle = start + size / 2;
            allowed.least[axis] = room > 0 ? middle - room : middle;
            allowed.most[axis] = room > 0 ? middle + room : middle;
        }
        m_cache = allowed;
    }
    return glm::clamp(center, m_cache->least, m_cache->most);
}

void NoiseChannel::Advance(float seconds) {
    // Adding up the phase lets the frequency change without a jump. The wrap does not show either:
    // 1e6 times each factor in Offset() is a whole number of turns.
    m_phase = std::fmod(m_phase + double(seconds) * frequency * frequencyGain, 1e6);
}

Vector2 NoiseChannel::Offset() const {
    // Two waves whose periods never line up, and another pair for y, wander without repeating visibly.
    constexpr double kTurn = 2 * std::numbers::pi;
    const double x = 0.6 * std::sin(kTurn * m_phase) + 0.4 * std::sin(kTurn * 2.31 * m_phase + 1.7);
    const double y = 0.6 * std::sin(kTurn * 1.13 * m_phase + 0.9) + 0.4 * std::sin(kTurn * 2.77 * m_phase + 2.9);
    // The weights add up to 1, so neither axis strays further than its amplitude times the gain.
    return amplitude * amplitudeGain * Vector2(float(x), float(y));
}

void VirtualCamera::OnLateFrame() {
    const Ref<Camera> camera = output.get();
    if (!camera) return;
    camera->orthographicSize = m_Lens.OrthographicSize;

    const Vector3 position = transform()->position();
    Vector2 center(position);
    if (const auto confiner = sceneObject()->GetComponent<Confiner2D>(); confiner && confiner->enabled()) {
        const float halfHeight = m_Lens.OrthographicSize;
        center = confiner->Confine(center, {halfHeight * camera->aspect(), halfHeight});
    }
    if (const auto noise = sceneObject()->GetComponent<NoiseChannel>(); noise && noise->enabled()) {
        noise->Advance(Time::deltaTime());
        // The shake comes after the confinement, so it can carry the view slightly past the area,
        // and it isn't flattened at the border.
        center += noise->Offset();
    }
    const Ref<Transform> moved = camera->transform();
    moved->position({center, moved->position().z});
}

}  // namespace Platform
