#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/assets/Archive.h"
#include "platform/assets/AssetStore.h"

namespace Platform {

/// Bytes that are read front to back. An asynchronous open reads them on a worker.
class ByteStream {
public:
    virtual ~ByteStream() = default;

    /// Fills the front of the buffer and answers the count, 0 at the end. May throw.
    virtual std::size_t ReadSome(std::span<std::uint8_t> buffer) = 0;
};

/// Where the bytes of a bundle come from. It serves one open.
struct BundleOrigin {
    /// The bundle runs from the offset to the end of the file.
    static BundleOrigin File(std::filesystem::path path, std::uint64_t offset = 0);
    static BundleOrigin Stream(std::shared_ptr<ByteStream> stream, std::size_t bufferSize,
                               std::string name = "a stream");
    static BundleOrigin Memory(Bytes bytes, std::string name = "memory");

    /// What errors call the bundle.
    std::string name;
    Delegate<Result<Bytes>()> read;
};

/// An archive of assets, made by PackBundle. It needs no other bundle. While open it holds its packed bytes, so its
/// file may be replaced or removed.
class Bundle final : public AssetStore {
public:
    /// A `crc` other than 0 must be the BundleCrc of the bytes.
    static Result<Ref<Bundle>> Open(const BundleOrigin& origin, std::uint32_t crc = 0);
    static Task<Result<Ref<Bundle>>> OpenAsync(BundleOrigin origin, std::uint32_t crc = 0);

    /// Serves source files as they are, without packing them.
    static Ref<Bundle> OverFolder(std::filesystem::path folder, BundleContents contents = {});

    explicit Bundle(Archive archive);

    /// The addresses, in the order in which they were given to PackBundle.
    const std::vector<std::string>& assetNames() const { return m_contents.addresses; }

    /// Null when the bundle names none, and otherwise as Load.
    template <class T = Object>
    Ref<T> mainAsset() {
        return Load<T>(m_contents.main);
    }

    /// Every T among the listed assets and their sub-assets.
    template <class T = Object>
    std::vector<Ref<T>> LoadAll() {
        std::vector<Ref<T>> all;
        for (const std::string& address : assetNames())
            std::ranges::move(LoadSubAssets<T>(address), std::back_inserter(all));
        return all;
    }

private:
    BundleContents m_contents;
};

}  // namespace Platform
