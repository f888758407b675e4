#pragma once

#include "platform/assets/AssetFile.h"
#include "platform/assets/Fields.h"

// The files that have a graphics type by their ending. Errors are thrown.
namespace Platform {

/// Takes the file's bitmap. The sprites are those of its description, or else one for the whole picture.
Objects MakeTextureAndSprites(AssetFile& image);

Ref<Object> MakeMaterial(Fields& fields);
/// Also lets Shader::Find answer it.
Ref<Object> MakeShader(Fields& fields);
Ref<Object> MakeMesh(Fields& fields);
Ref<Object> MakeSpriteAtlas(Fields& fields);

}  // namespace Platform
