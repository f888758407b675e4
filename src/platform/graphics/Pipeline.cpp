/*
 * Holds the pipeline settings of the run and turns sorting layer names into ranks, a higher rank
 * lying further to the front.
 */
#include "platform/graphics/Pipeline.h"

#include "platform/base/RunLocal.h"

namespace Platform {

Ref<PipelineAsset>& PipelineAsset::Active() {
    static RunLocal<Ref<PipelineAsset>> active;
    return *active;
}

// With "Back", "Default", "Front" listed, "Front" gives 2 and an unknown name 1. If "Default" is
// not listed, an unknown name gives -1, behind every listed layer.
int PipelineAsset::RankOfSortingLayer(std::string_view name) const {
    auto found = std::ranges::find(sortingLayers, name);
    if (found == sortingLayers.end()) found = std::ranges::find(sortingLayers, "Default");
    return found != sortingLayers.end() ? static_cast<int>(found - sortingLayers.begin()) : -1;
}

}  // namespace Platform
