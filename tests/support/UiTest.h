#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "support/EngineTest.h"

namespace Testing {

/// An overlay canvas on which a unit is a pixel.
Ref<Platform::Canvas> MakeCanvas(int sortingOrder = 0);

/// A new object below the parent's, with that rectangle from the parent's bottom left corner and a T that fills it.
template <class T = Platform::Image>
Ref<T> AddWidget(const Ref<Platform::Component>& parent, Platform::Rect rect, std::string name = "Widget") {
    const auto object = Platform::SceneObject::Create(std::move(name), parent->transform());
    const auto layout = object->AddComponent<Platform::RectLayout>();
    layout->anchorMin = layout->anchorMax = {0, 0};
    layout->size = {rect.width, rect.height};
    layout->offset = Platform::Vector2(rect.x, rect.y) + layout->size / 2.0f;
    return object->GetOrAddComponent<T>();
}

/// An engine with a canvas and a pointer to work it with. Each gesture takes one frame, and positions are pixels.
class UiTest : public EngineTest {
protected:
    void Press(Platform::Vector2 at);
    void MoveTo(Platform::Vector2 at);
    void Release(Platform::Vector2 at);
    void Tap(Platform::Vector2 at);

    Ref<Platform::Canvas> canvas = MakeCanvas();
};

}  // namespace Testing
