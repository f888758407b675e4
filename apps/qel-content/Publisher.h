#pragma once

#include <filesystem>
#include <string>

#include "platform/packages/Manifest.h"
#include "platform/packages/Services.h"

// What qel-content does to files; docs/content.md describes them. A failure throws an error that names the file.
namespace Content {

/// Writes signing.pem, which only its owner can read, and trusted.pem. Never replaces a signing key.
void MakeKeys(const std::filesystem::path& folder);

struct Publication {
    std::filesystem::path source;
    std::string version;
    /// Needed when package.json names anything for signing.
    std::filesystem::path signingKey;
    /// The app's trusted.pem, when given: the signing key must be its private half, so that the app takes what is
    /// signed. Checked before anything is written.
    std::filesystem::path trustedKey;
    /// Where the files go, such as <server's root>/CDN/PC.
    std::filesystem::path folder;
    const Platform::IEncryptionServices* encryption = nullptr;
};

/// Writes the bundles first and the version last, each in one step, so a client never sees half a version. The files
/// of older versions stay.
Platform::Manifest Publish(const Publication& publication);

}  // namespace Content
