#include "platform/code/CodeModule.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <link.h>
#include <sys/mman.h>

#include "platform/base/Files.h"

namespace Platform {

namespace {

bool IsIdentifier(std::string_view part) {
    if (part.empty() || (part[0] >= '0' && part[0] <= '9')) return false;
    return std::ranges::all_of(part, [](char c) {
        return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

/// A sealed anonymous file that holds the bytes: neither they nor its size can change any more.
Result<FileDescriptor> SealedFileOf(const std::string& name, ByteView bytes) {
    FileDescriptor file(memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file) return Failure{fmt::format("{}: cannot make a file in memory: {}", name, strerror(errno))};
    if (!file.WriteAll(bytes)) return Failure{fmt::format("{}: cannot write it to memory: {}", name, strerror(errno))};
    if (fcntl(file.get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        return Failure{fmt::format("{}: cannot seal it: {}", name, strerror(errno))};
    return file;
}

}  // namespace

Result<std::shared_ptr<CodeModule>> CodeModule::Load(std::string name, ByteView bytes) {
    auto file = SealedFileOf(name, bytes);
    if (!file) return file.failure();
    dlerror();
    void* handle = dlopen(fmt::format("/proc/self/fd/{}", file->get()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return Failure{fmt::format("{}: cannot load the code: {}", name, why ? why : "unknown error")};
    }
    // Kept open for good: the dynamic loader knows a module by its path, and would answer this one again for a later
    // module whose file got the same number.
    file->Release();
    return std::shared_ptr<CodeModule>(new CodeModule(std::move(name), handle));
}

CodeModule::StaticMethod CodeModule::FindStaticMethod(std::string_view typeName, std::string_view methodName) const {
    const std::string symbol = LinkerNameOfStaticMethod(typeName, methodName);
    if (symbol.empty()) return nullptr;
    void* found = dlsym(m_handle, symbol.c_str());
    if (!found) return nullptr;
    // dlsym also searches what the module depends on; a method of the same name there is not this module's.
    Dl_info where{};
    link_map* self = nullptr;
    if (dladdr(found, &where) == 0 || dlinfo(m_handle, RTLD_DI_LINKMAP, static_cast<void*>(&self)) != 0) return nullptr;
    if (reinterpret_cast<ElfW(Addr)>(where.dli_fbase) != self->l_addr) return nullptr;
    return reinterpret_cast<StaticMethod>(found);
}

std::string LinkerNameOfStaticMethod(std::string_view typeName, std::string_view methodName) {
    // A nested name: _ZN, each part as its length and its letters, E, and v for the empty list of parameters.
    std::string symbol = "_ZN";
    auto add = [&](std::string_view part) {
        if (!IsIdentifier(part)) return false;
        symbol += fmt::format("{}{}", part.size(), part);
        return true;
    };
    for (std::size_t begin = 0;;) {
        const std::size_t dot = typeName.find('.', begin);
        if (!add(typeName.substr(begin, dot - begin))) return {};
        if (dot == std::string_view::npos) break;
        begin = dot + 1;
    }
    if (!add(methodName)) return {};
    return symbol + "Ev";
}

}  // namespace Platform
