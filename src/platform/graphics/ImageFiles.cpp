#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

#include <SDL_image.h>
#include <fmt/core.h>

#include "platform/base/CHandle.h"
#include "platform/graphics/Bitmap.h"

namespace Platform {
namespace {

using Surface = CHandle<SDL_Surface, SDL_FreeSurface>;
using Stream = CHandle<SDL_RWops, SDL_RWclose>;

struct Header {
    std::int64_t width, height;
    SDL_Surface* (*decode)(SDL_RWops*);
};

/// SDL shares one table of pixel formats among all surfaces, behind a lock that the thread sanitizer cannot see, so
/// surfaces are made and freed one thread at a time.
std::mutex& SurfaceLock() {
    static std::mutex lock;
    return lock;
}

void PrepareCodecs() {
    [[maybe_unused]] static const int once = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // SDL frees its error text only on the threads that it started itself.
    struct ThreadCleanup {
        ~ThreadCleanup() { SDL_TLSCleanup(); }
    };
    thread_local const ThreadCleanup cleanup;
}

std::int64_t BigEndian(ByteView bytes) {
    std::int64_t value = 0;
    for (const std::uint8_t byte : bytes) value = value << 8 | byte;
    return value;
}

std::optional<Header> PngHeader(ByteView file) {
    if (file.size() < 24 || !AsText(file).starts_with("\x89PNG\r\n\x1A\n") || AsText(file.subspan(12, 4)) != "IHDR")
        return std::nullopt;
    return Header{BigEndian(file.subspan(16, 4)), BigEndian(file.subspan(20, 4)), IMG_LoadPNG_RW};
}

std::optional<Header> JpegHeader(ByteView file) {
    if (!AsText(file).starts_with("\xFF\xD8")) return std::nullopt;
    for (std::size_t at = 2; at + 9 <= file.size() && file[at] == 0xFF;) {
        const int marker = file[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // The decoder would pad a file that was cut short with grey, and call that a success.
            if (AsText(file).find("\xFF\xD9", at) == std::string_view::npos) break;
            return Header{BigEndian(file.subspan(at + 7, 2)), BigEndian(file.subspan(at + 5, 2)), IMG_LoadJPG_RW};
        }
        // These carry no length, so skipping one could hide the header that the decoder goes by.
        if (marker <= 0x01 || (marker >= 0xD0 && marker <= 0xD9)) break;
        at += marker == 0xFF ? 1 : 2 + BigEndian(file.subspan(at + 2, 2));
    }
    return std::nullopt;
}

/// Surfaces store their top row first.
void* RowOf(const SDL_Surface& surface, int y) {
    return static_cast<std::byte*>(surface.pixels) + (surface.h - 1 - y) * surface.pitch;
}

std::size_t AppendToBytes(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
    Bytes& bytes = *static_cast<Bytes*>(stream->hidden.unknown.data1);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size * count);
    return count;
}

}  // namespace

Result<Bitmap> DecodeImage(ByteView file) {
    std::optional<Header> header = PngHeader(file);
    if (!header) header = JpegHeader(file);
    if (!header || file.size() > INT_MAX) return Failure{"not a whole PNG or JPEG image"};
    if (!Bitmap::IsValidSize(header->width, header->height)) {
        return Failure{fmt::format("an image's sides must be 1 to {} pixels, not {} x {}", Bitmap::kLargestSide,
                                   header->width, header->height)};
    }

    PrepareCodecs();
    const std::lock_guard surfaces(SurfaceLock());
    const Stream stream(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
    Surface surface(header->decode(stream.get()));
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surface) return Failure{fmt::format("the image is damaged: {}", SDL_GetError())};

    Bitmap bitmap(surface->w, surface->h);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&bitmap.at(0, y), RowOf(*surface, y), surface->w * sizeof(Color32));
    return bitmap;
}

Result<Bytes> EncodePng(const Bitmap& bitmap) {
    if (bitmap.pixels().empty()) return Failure{"a picture without pixels cannot be encoded"};
    const auto failure = [] { return Failure{fmt::format("the image cannot be encoded: {}", SDL_GetError())}; };

    PrepareCodecs();
    const std::lock_guard surfaces(SurfaceLock());
    const int width = bitmap.width();
    const Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, bitmap.height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return failure();
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(RowOf(*surface, y), &bitmap.pixels()[y * width], width * sizeof(Color32));

    Bytes file;
    SDL_RWops stream{.write = AppendToBytes};
    stream.hidden.unknown.data1 = &file;
    if (IMG_SavePNG_RW(surface.get(), &stream, 0) != 0) return failure();
    return file;
}

}  // namespace Platform
