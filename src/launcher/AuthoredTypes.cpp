#include "launcher/AuthoredTypes.h"

#include "platform/assets/TypeTable.h"

namespace QelEngine {

void AddAuthoredTypes() {
    [[maybe_unused]] Platform::TypeTable& types = Platform::TypeTable::Current();
}

}  // namespace QelEngine
