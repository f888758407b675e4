/*
 * Works out a rectangle around its pivot from the parent's rectangle, and takes a transform found
 * away from its last placed position as a new offset.
 */
#include "platform/ui/RectLayout.h"

#include <glm/common.hpp>

namespace Platform {

void RectLayout::Place(Vector2 newOffset) {
    offset = newOffset;
    // Recording the present position makes the next Arrange see no move, so the new offset wins.
    m_placedAt = transform()->localPosition;
}

void RectLayout::Arrange(const Rect& parent) {
    const Vector2 parentSize{parent.width, parent.height};
    const Vector2 anchor = Vector2(parent.x, parent.y) + parentSize * glm::mix(anchorMin, anchorMax, pivot);
    const Vector2 extent = glm::max(parentSize * (anchorMax - anchorMin) + size, 0.0f);
    m_rect = {-extent.x * pivot.x, -extent.y * pivot.y, extent.x, extent.y};

    Vector3& position = transform()->localPosition;
    if (Vector2(position) != m_placedAt) offset = Vector2(position) - anchor;
    m_placedAt = anchor + offset;
    position = {m_placedAt, position.z};
}

}  // namespace Platform
