#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Bytes.h"
#include "platform/base/Result.h"

namespace Platform {

/// A module of native code brought into the process from bytes: a shared object that links against libqel. The bytes
/// go into a sealed anonymous file, so that nothing can change them between the check that the caller has made and the
/// load. A module is never unloaded: its code may be running, and its statics may be referenced, until the process
/// ends. Main thread only.
class CodeModule {
public:
    /// A public static method that takes no arguments.
    using StaticMethod = void (*)();

    /// `name` is for messages. The failure names the module and says what the dynamic loader said.
    static Result<std::shared_ptr<CodeModule>> Load(std::string name, ByteView bytes);

    CodeModule(const CodeModule&) = delete;
    CodeModule& operator=(const CodeModule&) = delete;

    /// The static method `methodName` of the type with that dotted, namespace-qualified name
    /// ("HotFixCode.HotFixMain"), when this module defines it; else null.
    StaticMethod FindStaticMethod(std::string_view typeName, std::string_view methodName) const;

    const std::string& name() const { return m_name; }

private:
    CodeModule(std::string name, void* handle) : m_name(std::move(name)), m_handle(handle) {}

    std::string m_name;
    void* m_handle;
};

/// The linker's name of a static method without arguments, as the C++ ABI of this platform spells it; empty when a
/// part of the name is no identifier.
std::string LinkerNameOfStaticMethod(std::string_view typeName, std::string_view methodName);

}  // namespace Platform
