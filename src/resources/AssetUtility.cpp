/*
 * Finds one asset in an open bundle and hands over either its content or the asset itself. Both
 * text readers go through TakeAndUnload, which ends the bundle, while LoadTexture uses the lookup
 * alone, since its result would not survive that unload.
 */
#include "resources/AssetUtility.h"

#include "platform/assets/TextAsset.h"

using namespace Platform;

namespace {

template <class T>
Ref<T> MainOrFirst(const Ref<Bundle>& bundle) {
    if (!bundle) return nullptr;
    if (Ref<T> main = bundle->mainAsset<T>()) return main;
    return bundle->assetNames().empty() ? nullptr : bundle->Load<T>(bundle->assetNames().front());
}

template <class Content, class Getter>
bool TakeAndUnload(Content& content, const Ref<Bundle>& bundle, Getter get) {
    const Ref<TextAsset> asset = MainOrFirst<TextAsset>(bundle);
    const bool found = asset != nullptr;
    // Read before the unload, because Unload(true) destroys the text asset too.
    if (found) content = (*asset.*get)();
    if (bundle) bundle->Unload(true);
    return found;
}

}  // namespace

bool AssetUtility::LoadBinText(Bytes& fileData, const Ref<Bundle>& bunlde) {
    return TakeAndUnload(fileData, bunlde, &TextAsset::bytes);
}

bool AssetUtility::LoadText(std::string& fileText, const Ref<Bundle>& bunlde) {
    return TakeAndUnload(fileText, bunlde, &TextAsset::text);
}

Ref<Texture> AssetUtility::LoadTexture(const Ref<Bundle>& bunlde) {
    return MainOrFirst<Texture>(bunlde);
}
