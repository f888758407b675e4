#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>

#include <SDL_image.h>
#include <fmt/core.h>
#include <png.h>

#include "platform/base/CHandle.h"
#include "platform/graphics/Bitmap.h"

namespace Platform {
namespace {

using Surface = CHandle<SDL_Surface, SDL_FreeSurface>;
using Stream = CHandle<SDL_RWops, SDL_RWclose>;

struct Header {
    std::int64_t width, height;
    Result<Bitmap> (*decode)(ByteView file);
};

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

/// Surfaces store their top row first.
void* RowOf(const SDL_Surface& surface, int y) {
    return static_cast<std::byte*>(surface.pixels) + (surface.h - 1 - y) * surface.pitch;
}

/// Where libpng stands in the file, and why it gave up. libpng leaves by longjmp, so everything that it may jump over
/// is a plain value.
struct PngInput {
    ByteView file;
    std::size_t at = 0;
    char error[200] = "";
};

void ReadPngBytes(png_structp png, png_bytep data, std::size_t count) {
    auto& input = *static_cast<PngInput*>(png_get_io_ptr(png));
    if (input.file.size() - input.at < count) png_error(png, "the file ends early");
    std::memcpy(data, input.file.data() + input.at, count);
    input.at += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    auto& input = *static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input.error, sizeof input.error, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {
    // Only ancillary chunks are wrong then, and the pixels are whole.
}

/// Every colour type and depth comes out as 8-bit RGBA: palettes and grey expand, a tRNS chunk becomes alpha, 16-bit
/// channels keep their high byte, and no gamma is applied. Answers false once libpng has given up.
bool ReadPngHeader(png_structp png, png_infop info, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, Bitmap::kLargestSide, Bitmap::kLargestSide);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * sizeof(Color32)) png_error(png, "an unexpected row size");
    return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

Result<Bitmap> DecodePng(ByteView file) {
    PngInput input{.file = file};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const auto destroy = [&] { png_destroy_read_struct(&png, &info, nullptr); };
    if (!info) {
        destroy();
        return Failure{"the image cannot be decoded: out of memory"};
    }
    png_set_read_fn(png, &input, ReadPngBytes);

    png_uint_32 width = 0, height = 0;
    Bitmap bitmap;
    std::vector<png_bytep> rows;
    bool read = ReadPngHeader(png, info, width, height);
    if (read) {
        bitmap = Bitmap(static_cast<int>(width), static_cast<int>(height));
        // The file's rows run from the top, the bitmap's from the bottom.
        for (int y = bitmap.height() - 1; y >= 0; --y) rows.push_back(reinterpret_cast<png_bytep>(&bitmap.at(0, y)));
        read = ReadPngRows(png, info, rows.data());
    }
    destroy();
    if (!read) return Failure{fmt::format("the image is damaged: {}", input.error)};
    return bitmap;
}

Result<Bitmap> DecodeJpeg(ByteView file) {
    const Stream stream(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
    Surface surface(IMG_LoadJPG_RW(stream.get()));
    if (surface && surface->format->format != SDL_PIXELFORMAT_RGBA32)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surface) return Failure{fmt::format("the image is damaged: {}", SDL_GetError())};

    Bitmap bitmap(surface->w, surface->h);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&bitmap.at(0, y), RowOf(*surface, y), surface->w * sizeof(Color32));
    return bitmap;
}

std::optional<Header> PngHeader(ByteView file) {
    if (file.size() < 24 || !AsText(file).starts_with("\x89PNG\r\n\x1A\n") || AsText(file.subspan(12, 4)) != "IHDR")
        return std::nullopt;
    return Header{BigEndian(file.subspan(16, 4)), BigEndian(file.subspan(20, 4)), DecodePng};
}

std::optional<Header> JpegHeader(ByteView file) {
    if (!AsText(file).starts_with("\xFF\xD8")) return std::nullopt;
    for (std::size_t at = 2; at + 9 <= file.size() && file[at] == 0xFF;) {
        const int marker = file[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // The decoder would pad a file that was cut short with grey, and call that a success.
            if (AsText(file).find("\xFF\xD9", at) == std::string_view::npos) break;
            return Header{BigEndian(file.subspan(at + 7, 2)), BigEndian(file.subspan(at + 5, 2)), DecodeJpeg};
        }
        // These carry no length, so skipping one could hide the header that the decoder goes by.
        if (marker <= 0x01 || (marker >= 0xD0 && marker <= 0xD9)) break;
        at += marker == 0xFF ? 1 : 2 + BigEndian(file.subspan(at + 2, 2));
    }
    return std::nullopt;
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
    return header->decode(file);
}

Result<Bytes> EncodePng(const Bitmap& bitmap) {
    if (bitmap.pixels().empty()) return Failure{"a picture without pixels cannot be encoded"};
    const auto failure = [] { return Failure{fmt::format("the image cannot be encoded: {}", SDL_GetError())}; };

    PrepareCodecs();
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
