/*
 * Matches a fault against whole names, spaces and case included, reading the environment anew at
 * every call.
 */
#include "support/Breaks.h"

#include <cstdlib>

namespace Bench {

bool Breaks(std::string_view fault) {
    const char* named = std::getenv("QEL_BENCH_BREAK");
    std::string_view list = named ? named : "";
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // After the last comma, npos makes substr take the whole remainder.
        if (list.substr(0, comma) == fault) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace Bench
