#pragma once

namespace Platform {
class TypeTable;
}

namespace QelEngine {

/// Lets authored files name the debug resources, the overlays' components, the benchmark and the frame-rate overlay.
void AddDiagnosticsTypes(Platform::TypeTable& types);

}  // namespace QelEngine
