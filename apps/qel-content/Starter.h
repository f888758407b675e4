#pragma once

#include <filesystem>

namespace Content {

/// Writes a starting game into the folder, which must be new or empty, from the starter that an installed copy
/// keeps below share/qel/starter: app/ (the packaged files, with the public key of keys/), content/ (the source for
/// pack), keys/ (made by MakeKeys) and gameplay/ (a CMake project whose preset builds against the copy at `prefix`).
void MakeStarter(const std::filesystem::path& folder, const std::filesystem::path& starter,
                 const std::filesystem::path& prefix);

/// The starter and the prefix of the copy that holds the running program.
std::filesystem::path InstalledStarter();
std::filesystem::path InstalledPrefix();

}  // namespace Content
