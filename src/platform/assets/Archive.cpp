#include "platform/assets/Archive.h"

#include <mutex>

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <zip.h>
#include <zlib.h>

#include "platform/assets/Fields.h"
#include "platform/assets/Json.h"
#include "platform/base/CHandle.h"

namespace Platform {
namespace {

using Zip = CHandle<zip_t, zip_discard>;
using ZipBuffer = CHandle<zip_source_t, zip_source_free>;

constexpr const char* kContentsEntry = "bundle.json";
constexpr std::uint64_t kBestDeflateRatio = 1032;
constexpr int kDeflateLevel = 6;
constexpr zip_uint16_t kFirstDosDate = 1 << 5 | 1;

std::string EntryOf(const std::string& address) {
    return "files/" + address;
}

ZipBuffer BufferOver(ByteView bytes) {
    ZipBuffer buffer(zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr));
    if (!buffer) throw std::bad_alloc();
    return buffer;
}

/// The archive takes a share of the buffer.
Result<Zip> OpenZip(const ZipBuffer& buffer, int flags) {
    zip_error_t error;
    zip_error_init(&error);
    const CHandle<zip_error_t, zip_error_fini> cleanup(&error);
    Zip zip(zip_open_from_source(buffer.get(), flags, &error));
    if (!zip) return Failure{zip_error_strerror(&error)};
    zip_source_keep(buffer.get());
    return zip;
}

class ArchiveSource final : public AssetSource {
public:
    ArchiveSource(Bytes bytes, std::string name) : m_bytes(std::move(bytes)), m_name(std::move(name)) {
        auto zip = OpenZip(BufferOver(m_bytes), ZIP_RDONLY);
        if (!zip) throw std::runtime_error(fmt::format("{}: not a bundle ({})", m_name, zip.error()));
        m_zip = *std::move(zip);
    }

    bool Contains(const std::string& address) const override {
        const std::scoped_lock lock(m_mutex);
        return zip_name_locate(m_zip.get(), EntryOf(address).c_str(), 0) >= 0;
    }

    Result<Bytes> Read(const std::string& address) const override { return ReadEntry(EntryOf(address), address); }

    std::string Describe(const std::string& address) const override { return fmt::format("{} in {}", address, m_name); }

    Result<Bytes> ReadEntry(const std::string& entry, const std::string& shownAs) const {
        const auto failure = [&](std::string_view cause) {
            return Failure{fmt::format("{}: {}", Describe(shownAs), cause)};
        };
        const std::scoped_lock lock(m_mutex);
        zip_stat_t stat;
        if (zip_stat(m_zip.get(), entry.c_str(), 0, &stat) != 0) return failure(zip_strerror(m_zip.get()));
        if (stat.comp_size > m_bytes.size() || stat.size > stat.comp_size * kBestDeflateRatio ||
            stat.size > Archive::kMaxBytes)
            return failure(fmt::format("claims a size of {} bytes", stat.size));

        const CHandle<zip_file_t, zip_fclose> file(zip_fopen_index(m_zip.get(), stat.index, 0));
        if (!file) return failure(zip_strerror(m_zip.get()));
        Bytes content(stat.size);
        // The checksum is compared only by a read that meets the end.
        char beyond = 0;
        if (zip_fread(file.get(), content.data(), content.size()) != std::ssize(content) ||
            zip_fread(file.get(), &beyond, 1) != 0)
            return failure("the data is damaged");
        return content;
    }

private:
    Bytes m_bytes;
    std::string m_name;
    mutable std::mutex m_mutex;
    Zip m_zip;
};

/// Judged by a quick try on a piece from the middle, which no file header flatters.
bool IsWorthDeflating(ByteView content) {
    const std::size_t size = std::min<std::size_t>(content.size(), 128 << 10);
    const ByteView sample = content.subspan((content.size() - size) / 2, size);
    Bytes deflated(size - size / 20);
    uLongf room = deflated.size();
    return size > 0 && compress2(deflated.data(), &room, sample.data(), size, Z_BEST_SPEED) == Z_OK;
}

/// The content must last until the archive is closed.
void AddEntry(zip_t* zip, const std::string& entry, ByteView content) {
    if (content.size() > Archive::kMaxBytes) throw std::runtime_error(entry + ": too large for a bundle");
    const ZipBuffer buffer = BufferOver(content);
    const zip_int64_t index = zip_file_add(zip, entry.c_str(), buffer.get(), ZIP_FL_ENC_UTF_8);
    if (index >= 0) zip_source_keep(buffer.get());
    const int method = IsWorthDeflating(content) ? ZIP_CM_DEFLATE : ZIP_CM_STORE;
    if (index < 0 || zip_set_file_compression(zip, index, method, kDeflateLevel) != 0 ||
        zip_file_set_dostime(zip, index, 0, kFirstDosDate, 0) != 0)
        throw std::runtime_error(fmt::format("{}: {}", entry, zip_strerror(zip)));
}

Bytes Finish(Zip zip, const ZipBuffer& buffer) {
    if (zip_close(zip.get()) != 0) throw std::runtime_error(zip_strerror(zip.get()));
    std::ignore = zip.release();

    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) != 0 || zip_source_open(buffer.get()) != 0)
        throw std::runtime_error(zip_error_strerror(zip_source_error(buffer.get())));
    if (stat.size > Archive::kMaxBytes) throw std::runtime_error("the files are too large for one bundle");
    Bytes bytes(stat.size);
    if (zip_source_read(buffer.get(), bytes.data(), bytes.size()) != std::ssize(bytes))
        throw std::runtime_error(zip_error_strerror(zip_source_error(buffer.get())));
    return bytes;
}

}  // namespace

Result<Archive> Archive::Open(Bytes bytes, std::string name) {
    return Attempt([&] {
        const auto source = std::make_shared<ArchiveSource>(std::move(bytes), std::move(name));
        const Bytes description = *source->ReadEntry(kContentsEntry, kContentsEntry);
        Archive archive{.files = source};
        ReadJson(AsText(description), source->Describe(kContentsEntry), [&](Fields& fields) {
            fields.Require("addresses").Into(archive.contents.addresses);
            fields.Read("main", archive.contents.main);
        }).ThrowIfFailed();
        return archive;
    });
}

Result<Bytes> Archive::Write(const BundleContents& contents, const std::map<std::string, Bytes>& files) {
    return Attempt([&] {
        const std::string description =
            nlohmann::json{{"addresses", contents.addresses}, {"main", contents.main}}.dump();
        const ZipBuffer buffer = BufferOver({});
        Zip zip = *OpenZip(buffer, ZIP_TRUNCATE);
        AddEntry(zip.get(), kContentsEntry, AsBytes(description));
        for (const auto& [address, content] : files) AddEntry(zip.get(), EntryOf(address), content);
        return Finish(std::move(zip), buffer);
    });
}

}  // namespace Platform
