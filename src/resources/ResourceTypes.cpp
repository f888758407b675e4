#include "resources/ResourceTypes.h"

#include "platform/assets/TypeTable.h"
#include "platform/graphics/Bitmap.h"
#include "resources/DynamicAtlasManager.h"
#include "resources/DynamicAtlasTest.h"
#include "resources/StreamingSprite.h"
#include "resources/UIText_AutoSetDefaultFont.h"

// Static rather than in an unnamed namespace, where the table's lookup would not see them.
static void ReadFields(Platform::Fields& fields, StreamingSprite& streamed) {
    fields.Read("defaultSprite", streamed.defaultSprite);
    fields.Read("url", streamed.url);
    fields.Read("setNativeSize", streamed.setNativeSize);
}

static void ReadFields(Platform::Fields& fields, DynamicAtlasManager& atlases) {
    // Every atlas takes its memory at once, so the size is held to what a texture may have.
    fields.Read("atlasSize", atlases.atlasSize, 1, Platform::Bitmap::kLargestSide);
    fields.Read("textureFormat", atlases.textureFormat, {"RGBA32", "RGB24", "Alpha8"});
    fields.Read("useMipmaps", atlases.useMipmaps);
}

namespace QelEngine {

void AddResourceTypes(Platform::TypeTable& types) {
    types.Add<UIText_AutoSetDefaultFont>("UIText_AutoSetDefaultFont");
    types.Add<StreamingSprite>("StreamingSprite");
    types.Add<DynamicAtlasManager>("DynamicAtlasManager");
    types.Add<DynamicAtlasTest>("DynamicAtlasTest");
}

}  // namespace QelEngine
