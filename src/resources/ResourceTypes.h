#pragma once

namespace Platform {
class TypeTable;
}

namespace QelEngine {

/// Lets authored scenes and templates name the components of this floor, each with the fields that an author sets:
/// "UIText_AutoSetDefaultFont", "StreamingSprite", "DynamicAtlasManager" and "DynamicAtlasTest".
void AddResourceTypes(Platform::TypeTable& types);

}  // namespace QelEngine
