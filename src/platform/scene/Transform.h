#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/base/Object.h"

namespace Platform {

class SceneObject;

/// Where a SceneObject stands: its place in the hierarchy and its pose. It is destroyed with its object.
class Transform final : public Object {
public:
    /// What SetParent leaves unchanged.
    enum class Keep { WorldPose, LocalPose };

    Ref<SceneObject> sceneObject() const;

    Ref<Transform> parent() const { return m_parent; }
    /// In the order in which they joined.
    const std::vector<Ref<SceneObject>>& children() const { return m_children; }

    /// Moves the object into the parent's scene; a null or destroyed parent makes it a root of the scene it is in.
    /// Throws when the parent is the object itself or lies below it.
    void SetParent(const Ref<Transform>& parent, Keep keep = Keep::WorldPose);

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale{1, 1, 1};

    Vector3 position() const { return m_parent ? m_parent->TransformPoint(localPosition) : localPosition; }
    void position(Vector3 position);
    Quaternion rotation() const;
    void rotation(Quaternion rotation);
    /// The product of the scales from the root down, exact while no rotation lies between them.
    Vector3 scale() const;
    void scale(Vector3 scale);

    /// Turns the object about its own axes.
    void Rotate(Vector3 degrees);

    /// From the object's own space to the world, and back. An axis that is scaled to nothing comes back as 0.
    Vector3 TransformPoint(Vector3 point) const;
    Vector3 InverseTransformPoint(Vector3 point) const;
    Matrix4 localToWorld() const;

private:
    friend class SceneObject;

    SceneObject* m_object = nullptr;
    Transform* m_parent = nullptr;
    std::vector<Ref<SceneObject>> m_children;
};

}  // namespace Platform
