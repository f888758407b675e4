#pragma once

#include <string_view>

namespace Bench {

/// Whether the variable QEL_BENCH_BREAK, a list of names separated by commas, names this fault. A benchmark breaks its
/// own frame in that way when asked, so that anyone can see the row's check fail on it: the benchmark programs alone
/// read the variable, and nothing of the library does.
bool Breaks(std::string_view fault);

}  // namespace Bench
