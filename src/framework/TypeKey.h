#pragma once

#include <cstddef>
#include <functional>
#include <typeinfo>

namespace Mosk::Framework {

/// A type as the key of a map: the same in every loaded module. Unlike std::type_index, it also tells apart two types
/// of one name from the unnamed namespaces of two source files.
class TypeKey {
public:
    TypeKey(const std::type_info& type) : m_type(&type) {}

    const std::type_info& info() const { return *m_type; }
    bool operator==(const TypeKey& other) const;

private:
    const std::type_info* m_type;
};

}  // namespace Mosk::Framework

template <>
struct std::hash<Mosk::Framework::TypeKey> {
    std::size_t operator()(const Mosk::Framework::TypeKey& key) const { return key.info().hash_code(); }
};
