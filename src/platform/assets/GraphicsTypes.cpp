/*
 * Connects cameras, sprite renderers, 2D colliders and other engine types to the type table, so
 * that authored files can create them by name and set their members. AddGraphicsTypes registers
 * each type, and TypeTable::Add then picks the ReadFields overload for it through
 * argument-dependent lookup. Each reader writes straight into an object that has already been
 * made.
 */
#include "platform/assets/PlatformTypes.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CameraRig.h"
#include "platform/graphics/Pipeline.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/Physics2D.h"

// The readers are static rather than in an unnamed namespace, where the table's lookup would not see them.
namespace Platform {

static void ReadFields(Fields& fields, Camera& camera) {
    fields.Read("orthographic", camera.orthographic);
    fields.Read("orthographicSize", camera.orthographicSize, 0.001f, 1e6f);
    // The limits keep half the angle between 0.5 and 89.5 degrees, short of 90, where its tangent
    // has no bound.
    fields.Read("fieldOfView", camera.fieldOfView, 1, 179);
    fields.Read("nearPlane", camera.nearPlane);
    fields.Read("farPlane", camera.farPlane);
    fields.Read("viewport", camera.viewport);
    fields.Read("depth", camera.depth);
    fields.Read("clear", camera.clear);
    fields.Read("backgroundColor", camera.backgroundColor);
    fields.Read("layers", camera.layers);
}

// ReadSprite goes first and decides between a direct sprite reference and a name in an atlas; the
// rest is the same for both.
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

static void ReadFields(Fields& fields, VirtualCamera& rig) {
    fields.Read("orthographicSize", rig.m_Lens.OrthographicSize, 0.001f, 1e6f);
    fields.Read("output", rig.output);
}

static void ReadFields(Fields& fields, Confiner2D& confiner) {
    fields.Read("boundingShape", confiner.boundingShape);
}

static void ReadFields(Fields& fields, NoiseChannel& noise) {
    fields.Read("amplitude", noise.amplitude);
    fields.Read("frequency", noise.frequency);
    fields.Read("amplitudeGain", noise.amplitudeGain);
    fields.Read("frequencyGain", noise.frequencyGain);
}

static void ReadFields(Fields& fields, BoxCollider2D& box) {
    fields.Read("offset", box.offset);
    fields.Read("size", box.size);
}

static void ReadFields(Fields& fields, CircleCollider2D& circle) {
    fields.Read("offset", circle.offset);
    // Zero is within the limits, a negative radius is not.
    fields.Read("radius", circle.radius, 0.0f, 1e6f);
}

// The strings are the names that authored files use, so changing one breaks the files that contain
// it. A type whose ReadFields overload is missing still compiles here, but none of its members are
// read.
void AddGraphicsTypes(TypeTable& types) {
    types.Add<Camera>("Camera");
    types.Add<SpriteRenderer>("SpriteRenderer");
    types.Add<PipelineAsset>("PipelineAsset");
    types.Add<VirtualCamera>("VirtualCamera");
    types.Add<Confiner2D>("Confiner2D");
    types.Add<NoiseChannel>("NoiseChannel");
    types.Add<BoxCollider2D>("BoxCollider2D");
    types.Add<CircleCollider2D>("CircleCollider2D");
}

}  // namespace Platform
