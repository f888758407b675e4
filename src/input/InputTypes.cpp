/*
 * Ties two type names to their component classes; authored files depend on the exact strings.
 */
#include "input/InputTypes.h"

#include "input/GyroscopeInputManager.h"
#include "platform/assets/TypeTable.h"

namespace QelEngine {

void AddInputTypes(Platform::TypeTable& types) {
    types.Add<GyroscopeInputManager>("GyroscopeInputManager");
    types.Add<RotateByGyroscope>("RotateByGyroscope");
}

}  // namespace QelEngine
