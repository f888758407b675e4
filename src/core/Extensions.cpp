#include "core/Extensions.h"

#include <cmath>

#include <fmt/core.h>

std::string QelEngine::Detail::ReadableSize(std::uint64_t size, Decimals decimals) {
    if (size < 1024) return fmt::format("{0}B", size);
    const auto [shift, unit] = size < (1u << 20)   ? std::pair(10, "KB")
                               : size < (1u << 30) ? std::pair(20, "MB")
                                                   : std::pair(30, "GB");
    const double quotient = std::ldexp(static_cast<float>(size), -shift);
    const double rounded = std::nearbyint(quotient * 100) / 100;
    return decimals == Decimals::Two ? fmt::format("{:.2f}{}", rounded, unit) : fmt::format("{}{}", rounded, unit);
}

std::string LongExtensions::ToReadableSize(std::int64_t size) {
    using namespace QelEngine::Detail;
    return size < 0 ? fmt::format("{0}B", size) : ReadableSize(size, Decimals::Two);
}
