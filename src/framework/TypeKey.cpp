#include "framework/TypeKey.h"

#include "platform/base/Text.h"

namespace Mosk::Framework {

bool TypeKey::operator==(const TypeKey& other) const {
    // The runtime compares mangled names, and clang gives every unnamed namespace this same one.
    constexpr std::string_view kUnnamedNamespace = "_GLOBAL__N_";
    return m_type == other.m_type ||
           (*m_type == *other.m_type && !Platform::Contains(m_type->name(), kUnnamedNamespace));
}

}  // namespace Mosk::Framework
