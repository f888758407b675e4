/*
 * Keeps the types that authored files can name and binds their operations to objects. The shared
 * table starts with the graphics and UI types.
 */
#include "platform/assets/TypeTable.h"

#include <fmt/core.h>

#include "platform/assets/PlatformTypes.h"
#include "platform/base/RunLocal.h"

namespace Platform {

TypeTable& TypeTable::Current() {
    static RunLocal<TypeTable> table{[] {
        TypeTable types;
        AddGraphicsTypes(types);
        AddUiTypes(types);
        return types;
    }};
    return *table;
}

const TypeTable::Type* TypeTable::Find(std::string_view name) const {
    const auto entry = m_types.find(name);
    return entry == m_types.end() ? nullptr : &entry->second;
}

Result<Action> TypeTable::Bind(std::string_view operation, const Objects& targets) const {
    // The last dot splits the text: "A.B.Open" gives type "A.B" and operation "Open". Without a
    // dot, both parts are the whole text.
    const std::size_t dot = operation.rfind('.');
    const std::string_view typeName = operation.substr(0, dot);
    const std::string_view name = operation.substr(dot + 1);
    const Type* type = Find(typeName);
    if (!type || !type->operations.contains(name))
        return Failure{fmt::format(R"(must be a known "Type.Operation", not "{}")", operation)};
    // Comes back empty when no target has the type, which the next line reports.
    Action bound = type->operations.find(name)->second(targets);
    if (!bound) return Failure{fmt::format("needs a target that has a {}", typeName)};
    return bound;
}

}  // namespace Platform
