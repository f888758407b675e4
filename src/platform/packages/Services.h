#pragma once

#include <filesystem>
#include <string>

#include "platform/assets/Bundle.h"

// The hooks through which the app tells a package where its files are and how they are encrypted.
namespace Platform {

class IRemoteServices {
public:
    virtual ~IRemoteServices() = default;

    virtual std::string MainUrl(const std::string& fileName) const = 0;
    virtual std::string FallbackUrl(const std::string& fileName) const = 0;
};

struct PlainBundleFile {
    /// The address of the asset that the bundle is made for.
    std::string bundleName;
    std::filesystem::path path;
};

struct EncryptResult {
    /// False publishes the file as it is.
    bool encrypted = false;
    Bytes data;
};

/// Is shown each bundle when a package is published.
class IEncryptionServices {
public:
    virtual ~IEncryptionServices() = default;

    /// Throws when the file cannot be read.
    virtual EncryptResult Encrypt(const PlainBundleFile& file) const = 0;
};

struct EncryptedBundleFile {
    std::filesystem::path path;
    /// Of the bundle as it was before the encryption.
    std::uint32_t crc = 0;
};

/// Opens the encrypted bundles that are on disk.
class IDecryptionServices {
public:
    virtual ~IDecryptionServices() = default;

    virtual Result<Ref<Bundle>> LoadAssetBundle(const EncryptedBundleFile& file) const = 0;
    virtual Task<Result<Ref<Bundle>>> LoadAssetBundleAsync(const EncryptedBundleFile& file) const = 0;
    virtual Bytes ReadFileData(const EncryptedBundleFile& file) const = 0;
    virtual std::string ReadFileText(const EncryptedBundleFile& file) const = 0;
};

/// Opens the encrypted bundles that were fetched into memory.
class IWebDecryptionServices {
public:
    virtual ~IWebDecryptionServices() = default;

    virtual Result<Ref<Bundle>> LoadAssetBundle(Bytes data, std::uint32_t crc) const = 0;
};

}  // namespace Platform
