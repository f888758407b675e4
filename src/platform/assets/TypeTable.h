#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/assets/Fields.h"

namespace Platform {

/// The components and data assets that authored files can name. The platform's own are there from the start; the
/// floors above and gameplay modules add theirs before they load a file that uses them:
///
///     types.Add<Spinner>("Spinner");
///     types.Add<Door>("Door").Operation("Open", &Door::Open);
///
/// Main thread only.
class TypeTable {
public:
    struct Type {
        Ref<Object> (*make)() = nullptr;
        void (*read)(Fields&, Object&) = nullptr;
        std::size_t size = 0;
        /// Each binds its operation to the first of the objects that has this type; empty when none has.
        std::map<std::string, Delegate<Action(const Objects&)>, std::less<>> operations;
    };

    template <class T>
    struct Added {
        /// Lets authored events call a member function, or a static one, that takes no arguments.
        template <class Function>
        Added Operation(const std::string& name, Function function) const {
            type->operations[name] = [function](const Objects& objects) -> Action {
                T* target = FirstOf<T>(objects).get();
                return target ? Action(target, function) : nullptr;
            };
            return *this;
        }

        Type* type;
    };

    static TypeTable& Current();

    /// T reads its members in a public `void Read(Fields&)`; a type without members needs none. Adding a name again
    /// replaces its type.
    template <std::derived_from<Object> T>
    Added<T> Add(const std::string& name) {
        Type& type = m_types[name] = Type();
        type.make = []() -> Ref<Object> { return Make<T>(); };
        type.read = [](Fields& fields, Object& object) {
            auto& typed = static_cast<T&>(object);
            if constexpr (requires { typed.Read(fields); }) {
                typed.Read(fields);
            } else if constexpr (requires { ReadFields(fields, typed); }) {
                ReadFields(fields, typed);
            }
        };
        type.size = sizeof(T);
        return {&type};
    }

    /// Null for an unknown name.
    const Type* Find(std::string_view name) const;

    /// The operation "Type.Name" on the first of the objects that has that type. It ends with its target.
    Result<Action> Bind(std::string_view operation, const Objects& targets) const;

private:
    std::map<std::string, Type, std::less<>> m_types;
};

}  // namespace Platform
