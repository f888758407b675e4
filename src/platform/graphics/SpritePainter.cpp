#include "platform/graphics/SpritePainter.h"

#include <cmath>

#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"

namespace Platform {

void SpritePainter::Paint(const Camera& camera, const PipelineAsset* pipeline) {
    const Matrix4 view = camera.viewMatrix();
    SpriteRenderer::All().ForEachRunning([&](const Ref<SpriteRenderer>& renderer) {
        if (!camera.Sees(renderer->sceneObject()->layer)) return;
        const Sprite* sprite = renderer->m_slot.Resolve().get();
        if (!sprite || !sprite->texture() || !renderer) return;

        const Matrix4 model = renderer->transform()->localToWorld();
        const float distance = (view * model[3]).z;
        if (std::isnan(distance)) return;  // It would break the sort.
        const int layer = pipeline ? pipeline->RankOfSortingLayer(renderer->sortingLayerName) : 0;
        m_items.push_back({.rank = {layer, renderer->sortingOrder, -distance, m_items.size()},
                           .corners = QuadBatch::CornersOf(sprite->bounds(), model),
                           .uv = sprite->uvRect(),
                           .color = ToColor32(renderer->color),
                           .texture = sprite->texture(),
                           .material = renderer->material});
    });

    std::ranges::sort(m_items, {}, &Item::rank);
    for (const Item& item : m_items) m_batch.Add(item.corners, item.uv, item.color, item.texture, item.material);
    m_batch.Flush();
    m_items.clear();
}

}  // namespace Platform
