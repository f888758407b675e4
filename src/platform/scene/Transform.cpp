/*
 * Stores only an object's local pose and derives the world pose from it by recursing through the
 * parents up to the root. World setters take the parent's part out again before they store the
 * rest, so moving a parent carries everything below it along.
 */
#include "platform/scene/Transform.h"

#include <stdexcept>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Scene.h"

namespace Platform {
namespace {

// An axis divided by 0 gives 0 rather than infinity or NaN: (6, 5, 0) by (2, 0, 0) gives (3, 0,
// 0).
Vector3 DivideOrZero(Vector3 value, Vector3 by) {
    for (int axis = 0; axis < 3; ++axis) value[axis] = by[axis] != 0 ? value[axis] / by[axis] : 0;
    return value;
}

}  // namespace

Ref<SceneObject> Transform::sceneObject() const {
    return m_object;
}

void Transform::SetParent(const Ref<Transform>& parent, Keep keep) {
    if (!m_object || parent.get() == m_parent) return;
    // Starts at the new parent itself, so this transform is caught too. A loop in the chain would
    // make the recursive getters endless.
    for (const Transform* above = parent.get(); above; above = above->m_parent) {
        if (above == this) throw std::invalid_argument("\"" + m_object->name() + "\" cannot be placed below itself");
    }
    // Read before the move, because the getters go through the present parent.
    const Vector3 oldPosition = position();
    const Quaternion oldRotation = rotation();
    const Vector3 oldScale = scale();

    const Ref<SceneObject> object = m_object;
    object->MoveTo(parent.get(), object->scene().get());
    // The setters work against the new parent, so they have to follow MoveTo.
    if (keep == Keep::WorldPose) {
        position(oldPosition);
        rotation(oldRotation);
        scale(oldScale);
    }
    object->RefreshComponents();
}

void Transform::position(Vector3 position) {
    localPosition = m_parent ? m_parent->InverseTransformPoint(position) : position;
}

Quaternion Transform::rotation() const {
    return m_parent ? m_parent->rotation() * localRotation : localRotation;
}

void Transform::rotation(Quaternion rotation) {
    localRotation = m_parent ? glm::inverse(m_parent->rotation()) * rotation : rotation;
}

Vector3 Transform::scale() const {
    return m_parent ? m_parent->scale() * localScale : localScale;
}

void Transform::scale(Vector3 scale) {
    localScale = m_parent ? DivideOrZero(scale, m_parent->scale()) : scale;
}

void Transform::Rotate(Vector3 degrees) {
    // Multiplying on the right turns about the object's own axes; normalizing stops rounding
    // errors from piling up over many turns.
    localRotation = glm::normalize(localRotation * FromEuler(degrees));
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    const Vector3 inParent = localPosition + localRotation * (localScale * point);
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    // Undoes the outermost parent first, then position, rotation and scale, the reverse of
    // TransformPoint. With position 10 and scale 2, 1 becomes 12 there, and here (12 - 10) / 2
    // gives 1 again.
    const Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(point) : point;
    return DivideOrZero(glm::inverse(localRotation) * (inParent - localPosition), localScale);
}

Matrix4 Transform::localToWorld() const {
    const Matrix4 local =
        glm::scale(glm::translate(Matrix4(1), localPosition) * glm::mat4_cast(localRotation), localScale);
    return m_parent ? m_parent->localToWorld() * local : local;
}

}  // namespace Platform
