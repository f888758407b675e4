#pragma once

namespace QelEngine {

/// Lets scenes, templates and data assets name the engine layer's types. Call it once a run, before the first load.
void AddAuthoredTypes();

}  // namespace QelEngine
