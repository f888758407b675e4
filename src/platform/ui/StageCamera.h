#pragma once

#include "platform/graphics/Camera.h"

/// The camera that the UI shares: orthographic, drawn over the game's cameras, and seeing only the layer "UI".
namespace Platform::StageCamera {

/// Made on first use and again after it has been destroyed, on an object that is kept across scene loads.
Ref<Camera> Get();

}  // namespace Platform::StageCamera
