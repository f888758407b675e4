#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace Platform {

/// The object layers that the app declares, by name. A layer's number is its place in the list, and a mask holds one
/// bit a number. Main thread only.
namespace Layers {

inline constexpr int kMaxLayers = 32;

/// "Default" and "UI", then those that the app has added.
const std::vector<std::string>& Names();
/// Adds a name at the end, unless it is there already or the list is full; answers its number, or -1.
int Add(std::string_view name);
/// -1 for a name that is not declared.
int NameToLayer(std::string_view name);

}  // namespace Layers

/// A set of layers. A name that is not declared adds nothing.
struct LayerMask {
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static LayerMask All() { return {~std::uint32_t(0)}; }

    bool Contains(std::string_view layer) const;

    std::uint32_t bits = 0;
};

/// A flat shape in its object's xy plane that hit tests find, while it runs.
class Collider2D : public Component {
public:
    /// From the object's origin, in its own units.
    Vector2 offset;

    /// Whether the world point lies inside or on the edge.
    virtual bool OverlapPoint(Vector2 point) const = 0;
    /// Where a segment from `from` to `to` first meets the shape, as a share of its length from 0 to 1; a segment that
    /// starts inside meets it at 0. Negative when they do not meet.
    virtual float Intersect(Vector2 from, Vector2 to) const = 0;
};

/// A rectangle, which turns and scales with its object. One flattened to nothing holds nothing.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{1, 1};

    bool OverlapPoint(Vector2 point) const override;
    float Intersect(Vector2 from, Vector2 to) const override;

private:
    /// The point in the box's own units, measured from its centre.
    Vector2 ToLocal(Vector2 point) const;
};

/// A circle, whose radius grows with the larger of its object's x and y scales. One of no size holds nothing.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;

    bool OverlapPoint(Vector2 point) const override;
    float Intersect(Vector2 from, Vector2 to) const override;

private:
    Vector2 worldCenter() const;
    float worldRadius() const;
};

struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;
    /// From the origin, in world units.
    float distance = 0;
};

/// Hit tests against the running 2D colliders. Main thread only.
namespace Physics2D {

/// Every collider that the ray meets within the distance (at most a million units), on an object of one of the mask's
/// layers, nearest first and the older first among equals. A zero direction finds the colliders that hold the origin.
std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = 1e30f,
                                     LayerMask mask = LayerMask::All());

}  // namespace Physics2D

}  // namespace Platform
