#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/assets/Archive.h"

// From any thread, and without an Engine.
namespace Platform {

/// The bytes of a bundle with those files of the folder and all that they refer to, built-in resources excepted. The
/// same files always give the same bytes. Malformed JSON and a reference to a missing file are failures.
Result<Bytes> PackBundle(const std::filesystem::path& sourceFolder, const BundleContents& contents);

/// The CRC that Bundle::Open compares: that of the bytes as PackBundle gave them.
std::uint32_t BundleCrc(ByteView bundle);

}  // namespace Platform
