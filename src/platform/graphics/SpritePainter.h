#pragma once

#include <tuple>
#include <vector>

#include "platform/graphics/Camera.h"
#include "platform/graphics/Pipeline.h"
#include "platform/graphics/QuadBatch.h"

namespace Platform {

/// Sorts and draws the sprite renderers that a camera sees.
class SpritePainter {
public:
    void Paint(const Camera& camera, const PipelineAsset* pipeline);

private:
    struct Item {
        std::tuple<int, int, float, std::size_t> rank;
        QuadBatch::Corners corners;
        Rect uv;
        Color32 color;
        Ref<Texture> texture;
        Ref<Material> material;
    };

    std::vector<Item> m_items;
    QuadBatch m_batch;
};

}  // namespace Platform
