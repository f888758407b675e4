/*
 * Answers which colliders a ray meets, and keeps the layer names that filter them. RaycastAll
 * turns the ray into a segment, skips colliders whose layer is not in the mask, and asks each
 * remaining one for the share of the segment at which it is met. Boxes work that out in their own
 * space and circles in world space, but both answer in the same shares, so the hits can be
 * compared and sorted by distance.
 */
#include "platform/scene/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "platform/base/RunLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace Platform {

namespace {

// Beyond this the shares of a segment lose too much precision.
constexpr float kFarthest = 1e6f;

RunLocal<std::vector<std::string>> s_layers{[] { return std::vector<std::string>{"Default", "UI"}; }};

/// Where the segment from a to b enters the box |x| <= half.x, |y| <= half.y, by the slab method.
float IntersectBox(Vector2 a, Vector2 b, Vector2 half) {
    // The shares between which the segment is inside every slab seen so far. Starting at 0 and 1
    // limits them to the segment itself. From (-3, 0) to (1, 0) with half (1, 1), x gives 0.5 to 1
    // and y changes nothing, so the answer is 0.5.
    float enter = 0, leave = 1;
    const Vector2 along = b - a;
    for (int axis = 0; axis < 2; ++axis) {
        // Parallel to this pair of edges: there is nothing to divide by, and the segment is either
        // between them all along or misses the box.
        if (along[axis] == 0) {
            if (std::abs(a[axis]) > half[axis]) return -1;
            continue;
        }
        float t0 = (-half[axis] - a[axis]) / along[axis];
        float t1 = (half[axis] - a[axis]) / along[axis];
        // A segment that runs towards the negative side meets the far edge first.
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return -1;
    }
    return enter;
}

}  // namespace

const std::vector<std::string>& Layers::Names() {
    return *s_layers;
}

int Layers::Add(std::string_view name) {
    if (const int known = NameToLayer(name); known >= 0) return known;
    // The mask has 32 bits, one a layer. Names are only ever appended, so a number once given
    // stays valid.
    if (s_layers->size() >= kMaxLayers) return -1;
    s_layers->emplace_back(name);
    return static_cast<int>(s_layers->size()) - 1;
}

int Layers::NameToLayer(std::string_view name) {
    const auto found = std::ranges::find(*s_layers, name);
    return found == s_layers->end() ? -1 : static_cast<int>(found - s_layers->begin());
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask mask;
    for (const std::string_view name : names) {
        if (const int layer = Layers::NameToLayer(name); layer >= 0) mask.bits |= std::uint32_t(1) << layer;
    }
    return mask;
}

bool LayerMask::Contains(std::string_view layer) const {
    const int number = Layers::NameToLayer(layer);
    // The sign is tested first, since a shift by -1 is undefined.
    return number >= 0 && (bits >> number & 1) != 0;
}

Vector2 BoxCollider2D::ToLocal(Vector2 point) const {
    const Vector3 local = transform()->InverseTransformPoint({point, transform()->position().z});
    return Vector2(local) - offset;
}

bool BoxCollider2D::OverlapPoint(Vector2 point) const {
    const Vector3 scale = transform()->scale();
    // A zero scale has no inverse, so this must come before ToLocal.
    if (scale.x == 0 || scale.y == 0) return false;
    const Vector2 local = ToLocal(point);
    return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
}

float BoxCollider2D::Intersect(Vector2 from, Vector2 to) const {
    const Vector3 scale = transform()->scale();
    if (scale.x == 0 || scale.y == 0) return -1;
    // An affine map keeps shares of a segment's length, so the local answer holds in the world.
    return IntersectBox(ToLocal(from), ToLocal(to), size / 2.0f);
}

Vector2 CircleCollider2D::worldCenter() const {
    return Vector2(transform()->TransformPoint({offset, 0}));
}

float CircleCollider2D::worldRadius() const {
    const Vector3 scale = transform()->scale();
    return radius * std::max(std::abs(scale.x), std::abs(scale.y));
}

bool CircleCollider2D::OverlapPoint(Vector2 point) const {
    const float r = worldRadius();
    return r > 0 && glm::distance(point, worldCenter()) <= r;
}

float CircleCollider2D::Intersect(Vector2 from, Vector2 to) const {
    const Vector2 start = from - worldCenter();
    const float r = worldRadius();
    if (r <= 0) return -1;
    // Not positive when the start is inside the circle or on its edge, which counts as a hit at 0.
    const float c = glm::dot(start, start) - r * r;
    if (c <= 0) return 0;
    const Vector2 along = to - from;
    const float a = glm::dot(along, along);
    const float b = glm::dot(start, along);
    // From a*t*t + 2*b*t + c = 0. For radius 1 at the origin and a segment from (-3, 0) to (1, 0),
    // a is 16, b is -12 and c is 8. The discriminant is 16, and t is (12 - 4) / 16 = 0.5.
    const float discriminant = b * b - a * c;
    // The start is outside here, so a segment with b >= 0 does not approach the centre and cannot
    // meet the circle. A zero a would divide by zero below.
    if (a == 0 || b >= 0 || discriminant < 0) return -1;
    const float t = (-b - std::sqrt(discriminant)) / a;
    return t <= 1 ? t : -1;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, LayerMask mask) {
    std::vector<RaycastHit2D> hits;
    const float length = glm::length(direction);
    const bool still = length == 0 || distance <= 0;
    const Vector2 end = still ? origin : origin + direction / length * std::min(distance, kFarthest);
    for (const Ref<Collider2D>& collider : World::Current().FindAll<Collider2D>()) {
        if (!mask.Contains(collider->sceneObject()->layer)) continue;
        if (still) {
            if (collider->OverlapPoint(origin)) hits.push_back({collider, origin, 0});
        } else if (const float t = collider->Intersect(origin, end); t >= 0) {
            const Vector2 point = origin + (end - origin) * t;
            hits.push_back({collider, point, glm::distance(origin, point)});
        }
    }
    // Stable, so that equal distances keep the order in which FindAll gave the colliders.
    std::ranges::stable_sort(hits, {}, &RaycastHit2D::distance);
    return hits;
}

}  // namespace Platform
