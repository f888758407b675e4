#pragma once

#include "platform/assets/AssetFile.h"
#include "platform/assets/AssetStore.h"

namespace Platform {

/// Makes the file's asset and sub-assets, or throws. An asset that can be part of a cycle joins `made` before it
/// follows its references.
void BuildAsset(AssetFile file, AssetStore& store, Objects& made);

}  // namespace Platform
