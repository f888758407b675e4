/*
 * Turns an object's architecture pointer into a reference for the capability templates, so that
 * use before registration fails with the object's dynamic class named.
 */
#include "framework/Capabilities.h"

#include <stdexcept>

#include "platform/base/Text.h"

namespace Mosk::Framework {

IArchitecture& Detail::ArchitectureOf(const IBelongToArchitecture& object) {
    if (IArchitecture* architecture = object.GetArchitecture()) return *architecture;
    throw std::logic_error(Platform::TypeName(typeid(object)) +
                           " has no architecture: register or send it first, or answer one from GetArchitecture");
}

}  // namespace Mosk::Framework
