#include "platform/packages/PackageManager.h"

#include <map>
#include <stdexcept>

#include "platform/base/RunLocal.h"

namespace Platform::PackageManager {
namespace {

struct Registry {
    bool initialized = false;
    std::map<std::string, Ref<Package>> packages;
    Ref<Package> defaultPackage;
};

RunLocal<Registry> s_registry;

}  // namespace

bool initialized() {
    return s_registry->initialized;
}

void Initialize() {
    s_registry->initialized = true;
}

Ref<Package> Create(const std::string& name) {
    if (!initialized()) throw std::logic_error("the package manager has not been initialized");
    if (!Manifest::IsPlainName(name)) throw std::invalid_argument("\"" + name + "\" cannot be the name of a package");
    Ref<Package>& entry = s_registry->packages[name];
    if (entry && !entry->closed()) throw std::logic_error("the package " + name + " exists already");
    entry = Make<Package>(name);
    return entry;
}

Ref<Package> Find(const std::string& name) {
    const auto found = s_registry->packages.find(name);
    return found == s_registry->packages.end() ? nullptr : found->second;
}

void Remove(const Ref<Package>& package) {
    if (Find(package->name()) == package) s_registry->packages.erase(package->name());
    if (defaultPackage() == package) defaultPackage(nullptr);
}

Ref<Package> defaultPackage() {
    return s_registry->defaultPackage;
}

void defaultPackage(Ref<Package> package) {
    s_registry->defaultPackage = std::move(package);
}

}  // namespace Platform::PackageManager
