#pragma once

namespace Testing {

/// Puts the default font among the packaged files of the running engine, for Font::Default() to find.
void InstallDefaultFont();

}  // namespace Testing
