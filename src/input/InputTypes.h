#pragma once

namespace Platform {
class TypeTable;
}

namespace QelEngine {

/// Lets authored scenes and templates name the gyroscope components.
void AddInputTypes(Platform::TypeTable& types);

}  // namespace QelEngine
