/*
 * Scrambles marked bundle files and opens scrambled ones. One pair of services XORs each byte with
 * one key, the other shifts the content behind a zero prefix. The file decryptions share the
 * loading code of BundleDecryption and differ in the origin that they answer, a stream or a file
 * offset. The web decryption works on bytes already in memory. KEY and GetFileOffset serve both
 * directions, so a changed value needs bundles made anew.
 */
#include "resources/Scrambling.h"

#include <stdexcept>

#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace QelEngine::Manager::Model {
namespace {

using namespace Platform;

bool IsMarked(const PlainBundleFile& file) {
    return Contains(file.bundleName, "_testres3_");
}

// XOR with the same key is its own inverse, so this scrambles and unscrambles: 0x41 becomes 0x1B,
// and 0x1B becomes 0x41 again.
void ApplyKey(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) byte ^= VersionModel::BundleStream::KEY;
}

}  // namespace

VersionModel::BundleStream::BundleStream(const std::filesystem::path& path, std::ios::openmode mode)
    : m_file(path, mode | std::ios::binary) {
    if (!m_file) throw std::runtime_error(FileFailure(path).message);
    // Only badbit throws. A read that meets the end of the file sets eofbit and failbit, which is
    // the normal way for a stream to finish.
    m_file.exceptions(std::ios::badbit);
}

int VersionModel::BundleStream::Read(std::span<std::uint8_t> array, int offset, int count) {
    // Subtracting keeps offset + count from overflowing. With 10 bytes and offset 8, a count of 2
    // passes and 3 throws.
    if (offset < 0 || count < 0 || count > std::ssize(array) - offset) {
        throw std::out_of_range("BundleStream::Read: the range is not inside the array");
    }
    return static_cast<int>(ReadSome(array.subspan(offset, count)));
}

std::size_t VersionModel::BundleStream::ReadSome(std::span<std::uint8_t> buffer) {
    const auto count = m_file.read(reinterpret_cast<char*>(buffer.data()), std::ssize(buffer)).gcount();
    // Only the bytes that were read are changed; the rest of the buffer stays as the caller left
    // it.
    ApplyKey(buffer.first(count));
    return count;
}

EncryptResult VersionModel::FileStreamEncryption::Encrypt(const PlainBundleFile& file) const {
    if (!IsMarked(file)) return {};
    Bytes data = *ReadFile(file.path);
    ApplyKey(data);
    return {.encrypted = true, .data = std::move(data)};
}

EncryptResult VersionModel::FileOffsetEncryption::Encrypt(const PlainBundleFile& file) const {
    if (!IsMarked(file)) return {};
    Bytes data = *ReadFile(file.path);
    data.insert(data.begin(), FileOffsetDecryption::GetFileOffset(), 0);
    return {.encrypted = true, .data = std::move(data)};
}

Result<Ref<Bundle>> BundleDecryption::LoadAssetBundle(const File& file) const {
    return Bundle::Open(OriginOf(file.path), file.crc);
}

Task<Result<Ref<Bundle>>> BundleDecryption::LoadAssetBundleAsync(const File& file) const {
    return Bundle::OpenAsync(OriginOf(file.path), file.crc);
}

Bytes BundleDecryption::ReadFileData(const File&) const {
    throw std::logic_error("reading the data of a scrambled file is not implemented");
}

std::string BundleDecryption::ReadFileText(const File&) const {
    throw std::logic_error("reading the text of a scrambled file is not implemented");
}

BundleOrigin VersionModel::FileStreamDecryption::OriginOf(const std::filesystem::path& path) const {
    try {
        return BundleOrigin::Stream(std::make_shared<BundleStream>(path), GetManagedReadBufferSize(), path.string());
    } catch (const std::runtime_error& error) {
        // A file that cannot be opened becomes an origin that answers with the failure, so the
        // exception of BundleStream's constructor does not leave this method.
        return {path.string(), [failure = Failure{error.what()}] { return failure; }};
    }
}

BundleOrigin VersionModel::FileOffsetDecryption::OriginOf(const std::filesystem::path& path) const {
    return BundleOrigin::File(path, GetFileOffset());
}

Result<Ref<Bundle>> VersionModel::WebFileStreamDecryption::LoadAssetBundle(Bytes data, std::uint32_t crc) const {
    ApplyKey(data);
    return Bundle::Open(BundleOrigin::Memory(std::move(data)), crc);
}

}  // namespace QelEngine::Manager::Model
