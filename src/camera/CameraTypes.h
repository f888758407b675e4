#pragma once

namespace Platform {
class TypeTable;
}

namespace QelEngine {

/// Lets authored scenes and templates name the battle camera and the screen-fit components.
void AddCameraTypes(Platform::TypeTable& types);

}  // namespace QelEngine
