#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"

// The one way into JSON for every reader of the project: files, server answers and records alike. From any thread.
namespace Platform {

/// Far deeper than any file that is written by hand or by a tool, and shallow enough for every reader that walks a
/// document by recursion to stay within a worker's stack.
inline constexpr int kDeepestJson = 512;

/// The text must be one JSON document and nothing after it but white space and comments. Comments and one byte order
/// mark are allowed; a member given twice in one object is not. A failure names the file and, where the text goes
/// wrong, the line and the column: lines end at LF, CR or CRLF, and columns count bytes, a leading mark's included.
Result<nlohmann::json> ParseJson(std::string_view text, std::string_view file);

}  // namespace Platform
