#include "platform/assets/PlatformTypes.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Pipeline.h"
#include "platform/graphics/SpriteRenderer.h"

// The readers are static rather than in an unnamed namespace, where the table's lookup would not see them.
namespace Platform {

static void ReadFields(Fields& fields, Camera& camera) {
    fields.Read("orthographic", camera.orthographic);
    fields.Read("orthographicSize", camera.orthographicSize, 0.001f, 1e6f);
    fields.Read("fieldOfView", camera.fieldOfView, 1, 179);
    fields.Read("nearPlane", camera.nearPlane);
    fields.Read("farPlane", camera.farPlane);
    fields.Read("viewport", camera.viewport);
    fields.Read("depth", camera.depth);
    fields.Read("clear", camera.clear);
    fields.Read("backgroundColor", camera.backgroundColor);
    fields.Read("layers", camera.layers);
}

static void ReadFields(Fields& fields, SpriteRenderer& renderer) {
    ReadSprite(fields, renderer);
    fields.Read("color", renderer.color);
    fields.Read("material", renderer.material);
    fields.Read("sortingLayerName", renderer.sortingLayerName);
    fields.Read("sortingOrder", renderer.sortingOrder);
}

static void ReadFields(Fields& fields, PipelineAsset& pipeline) {
    fields.Read("renderScale", pipeline.renderScale, 0.1f, 2);
    fields.Read("features", pipeline.features);
    fields.Read("sortingLayers", pipeline.sortingLayers);
}

void AddGraphicsTypes(TypeTable& types) {
    types.Add<Camera>("Camera");
    types.Add<SpriteRenderer>("SpriteRenderer");
    types.Add<PipelineAsset>("PipelineAsset");
}

}  // namespace Platform
