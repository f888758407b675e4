#include "sdk/Entry.h"

#include <filesystem>
#include <new>

#include <dlfcn.h>
#include <fmt/core.h>

namespace Zarn::Detail {
namespace {

/// By its whole path: the loader's own search depends on the program that hosts libqel.
std::filesystem::path LibraryPath() {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&LibraryPath), &self);
    return std::filesystem::path(self.dli_fname).replace_filename(fmt::format("lib{}.so", CoreDLLName::ZARNCoreDLL));
}

void* OpenLibrary() {
    if (void* library = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL)) return library;
    throw MissingNative(fmt::format("cannot load the native library {}: {}", CoreDLLName::ZARNCoreDLL, dlerror()));
}

}  // namespace

void* FindEntry(const char* name) {
    static void* const library = OpenLibrary();
    if (void* entry = dlsym(library, name)) return entry;
    throw MissingNative(fmt::format("the native library {} has no entry {}", CoreDLLName::ZARNCoreDLL, name));
}

Text TakeText(CText text) {
    return text ? Text(text.get()) : std::nullopt;
}

LentText::LentText(TextView text) {
    if (!text) return;
    m_copy.reset(static_cast<char*>(std::calloc(text->size() + 1, 1)));
    if (!m_copy) throw std::bad_alloc();
    text->copy(m_copy.get(), text->size());
}

}  // namespace Zarn::Detail
