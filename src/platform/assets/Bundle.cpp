/*
 * Turns packed bytes into an open asset store. An origin pairs a name for errors with a function
 * that yields the bytes; OpenArchive calls it, compares the CRC and parses the archive, and Wrap
 * makes the named Bundle from the result. Both ways of opening share these two steps, but the
 * asynchronous one sends only OpenArchive to a worker and wraps after the await. Failures travel
 * through as Results, so Wrap passes on whatever went wrong before it.
 */
#include "platform/assets/Bundle.h"

#include <fmt/core.h>

#include "platform/assets/BundleWriter.h"
#include "platform/assets/Json.h"
#include "platform/async/Workers.h"
#include "platform/base/Files.h"

namespace Platform {
namespace {

Result<Bytes> ReadFrom(const std::filesystem::path& path, std::uint64_t offset) {
    return ReadFile(path, offset, Archive::kMaxBytes);
}

Bytes ReadToEnd(ByteStream& stream, std::size_t bufferSize) {
    Bytes bytes;
    // At least one byte, since a stream can only answer 0 for an empty buffer, which would pass
    // for the end.
    Bytes buffer(std::max<std::size_t>(bufferSize, 1));
    // The count is capped at the buffer's size, so a stream that answers too much cannot make the
    // insert read beyond the buffer.
    while (const std::size_t count = std::min(stream.ReadSome(buffer), buffer.size())) {
        if (bytes.size() + count > Archive::kMaxBytes) throw std::runtime_error("too large for a bundle");
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    }
    return bytes;
}

Result<Archive> OpenArchive(const BundleOrigin& origin, std::uint32_t crc) {
    auto bytes = origin.read();
    if (!bytes) return bytes.failure();
    // With a `crc` of 0 both sides are 0, so nothing is computed and the check passes.
    if (const std::uint32_t actual = crc ? BundleCrc(*bytes) : 0; actual != crc)
        return Failure{fmt::format("{}: the CRC is {:08x}, not {:08x}", origin.name, actual, crc)};
    return Archive::Open(*std::move(bytes), origin.name);
}

Result<Ref<Bundle>> Wrap(Result<Archive> archive, const std::string& name) {
    if (!archive) return archive.failure();
    Ref<Bundle> bundle = Make<Bundle>(*std::move(archive));
    bundle->name(name);
    return bundle;
}

}  // namespace

BundleOrigin BundleOrigin::File(std::filesystem::path path, std::uint64_t offset) {
    return {path.string(), [path, offset] { return ReadFrom(path, offset); }};
}

BundleOrigin BundleOrigin::Stream(std::shared_ptr<ByteStream> stream, std::size_t bufferSize, std::string name) {
    return {name, [stream = std::move(stream), bufferSize, name]() -> Result<Bytes> {
                // ReadSome and the size limit report by throwing; Attempt makes that a failure, to
                // which the next line adds the name.
                auto bytes = Attempt([&] { return ReadToEnd(*stream, bufferSize); });
                if (!bytes) return Failure{fmt::format("{}: {}", name, bytes.error())};
                return bytes;
            }};
}

BundleOrigin BundleOrigin::Memory(Bytes bytes, std::string name) {
    // The lambda is mutable so that it can give its bytes away instead of copying them; a second
    // read would not find them again.
    return {std::move(name), [bytes = std::move(bytes)]() mutable -> Result<Bytes> { return std::move(bytes); }};
}

Result<Ref<Bundle>> Bundle::Open(const BundleOrigin& origin, std::uint32_t crc) {
    return Wrap(OpenArchive(origin, crc), origin.name);
}

Task<Result<Ref<Bundle>>> Bundle::OpenAsync(BundleOrigin origin, std::uint32_t crc) {
    // Copied first, because the origin is moved into the worker's lambda and Wrap still needs the
    // name.
    const std::string name = origin.name;
    co_return Wrap(co_await Workers::Run([origin = std::move(origin), crc] { return OpenArchive(origin, crc); }), name);
}

Ref<Bundle> Bundle::OverFolder(std::filesystem::path folder, BundleContents contents) {
    // Wrap fails only when it is handed a failure, and here it gets an archive, so the result is
    // dereferenced unchecked.
    return *Wrap(Archive{std::move(contents), std::make_shared<FolderSource>(folder)}, folder.string());
}

Bundle::Bundle(Archive archive) : AssetStore(std::move(archive.files)), m_contents(std::move(archive.contents)) {}

}  // namespace Platform
