#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

#include "platform/packages/Services.h"
#include "resources/VersionModel.h"

// Services that keep a bundle from being opened with a plain archive tool. They are no protection against anyone who
// tries, and VersionModel installs none of them. The two that scramble do so only to the bundles whose name contains
// "_testres3_".
namespace QelEngine::Manager::Model {

/// A file that is unscrambled as it is read.
class VersionModel::BundleStream final : public Platform::ByteStream {
public:
    /// XORed into every byte.
    static constexpr std::uint8_t KEY = 0x5A;

    /// Others may go on reading the file. Throws when it cannot be opened.
    explicit BundleStream(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);

    /// Answers how many bytes it has put at `offset`, and changes no others. Throws on a range outside the array.
    int Read(std::span<std::uint8_t> array, int offset, int count);
    std::size_t ReadSome(std::span<std::uint8_t> buffer) override;

private:
    std::ifstream m_file;
};

class VersionModel::FileStreamEncryption final : public Platform::IEncryptionServices {
public:
    Platform::EncryptResult Encrypt(const Platform::PlainBundleFile& file) const override;
};

/// Puts 32 zero bytes in front of the bundle.
class VersionModel::FileOffsetEncryption final : public Platform::IEncryptionServices {
public:
    Platform::EncryptResult Encrypt(const Platform::PlainBundleFile& file) const override;
};

/// A decryption that only has to say where a bundle's plain bytes come from.
class BundleDecryption : public Platform::IDecryptionServices {
public:
    using File = Platform::EncryptedBundleFile;

    Platform::Result<Ref<Platform::Bundle>> LoadAssetBundle(const File& file) const final;
    Task<Platform::Result<Ref<Platform::Bundle>>> LoadAssetBundleAsync(const File& file) const final;
    /// Both throw: only bundles are scrambled.
    Platform::Bytes ReadFileData(const File& file) const final;
    std::string ReadFileText(const File& file) const final;

private:
    virtual Platform::BundleOrigin OriginOf(const std::filesystem::path& path) const = 0;
};

class VersionModel::FileStreamDecryption final : public BundleDecryption {
public:
    static constexpr std::uint32_t GetManagedReadBufferSize() { return 1024; }

private:
    Platform::BundleOrigin OriginOf(const std::filesystem::path& path) const override;
};

class VersionModel::FileOffsetDecryption final : public BundleDecryption {
public:
    static constexpr std::uint64_t GetFileOffset() { return 32; }

private:
    Platform::BundleOrigin OriginOf(const std::filesystem::path& path) const override;
};

/// Undoes FileStreamEncryption in memory.
class VersionModel::WebFileStreamDecryption final : public Platform::IWebDecryptionServices {
public:
    Platform::Result<Ref<Platform::Bundle>> LoadAssetBundle(Platform::Bytes data, std::uint32_t crc) const override;
};

}  // namespace QelEngine::Manager::Model
