// Any bytes decode to a picture of a valid size or to an error.
#include <cstdint>
#include <stdexcept>

#include "platform/graphics/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = Platform::DecodeImage({data, size});
    if (picture && !Platform::Bitmap::IsValidSize(picture->width(), picture->height()))
        throw std::logic_error("a decoded picture has an invalid size");
    return 0;
}
