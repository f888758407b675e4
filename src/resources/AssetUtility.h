#pragma once

#include <string>

#include "platform/assets/Bundle.h"
#include "platform/graphics/Texture.h"

/// Reads the one asset of a bundle that the caller has opened: its main asset when that is of the wanted kind, or else
/// the first that it lists. For the engine layer only.
class AssetUtility {
public:
    /// These two unload the bundle with its objects, also when they find no text asset. On false the variable is
    /// left as it is.
    static bool LoadBinText(Platform::Bytes& fileData, const Ref<Platform::Bundle>& bunlde);
    static bool LoadText(std::string& fileText, const Ref<Platform::Bundle>& bunlde);

    /// The texture belongs to the bundle, which stays open.
    static Ref<Platform::Texture> LoadTexture(const Ref<Platform::Bundle>& bunlde);
};
