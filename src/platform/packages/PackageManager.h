#pragma once

#include <string>

#include "platform/packages/Package.h"
#include "platform/packages/TimeBudget.h"

/// The asset packages of this run, by name. Main thread only.
namespace Platform::PackageManager {

bool initialized();
/// Comes before the first Create.
void Initialize();

/// Throws when an open package has that name. A closed one gives way at once.
Ref<Package> Create(const std::string& name);
/// Null when there is none.
Ref<Package> Find(const std::string& name);
/// Forgets this very package, and never one that has taken its name.
void Remove(const Ref<Package>& package);

Ref<Package> defaultPackage();
void defaultPackage(Ref<Package> package);

}  // namespace Platform::PackageManager
