#include "platform/assets/AssetBuilders.h"

#include "platform/assets/AudioClip.h"
#include "platform/assets/Document.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/TextAsset.h"

namespace Platform {
namespace {

void BuildTemplate(const AssetFile& file, AssetStore& store, Objects& made) {
    // The recipe's first run makes the template itself; the later ones make its instances.
    auto recipe = [document = std::make_shared<Document>(file, store), unfinished = &made](SceneObject& root) mutable {
        if (unfinished) std::exchange(unfinished, nullptr)->emplace_back(&root);
        Assembly assembly(*document);
        assembly.MakeHierarchy(assembly.root(), root);
        assembly.ReadMembers();
    };
    SceneObject::CreateTemplate(file.name, std::move(recipe));
}

void BuildScene(const AssetFile& file, AssetStore& store, Objects& made) {
    const auto document = std::make_shared<Document>(file, store);
    made.emplace_back(Make<SceneAsset>(document));
    document->LoadReferences();
}

void BuildData(const AssetFile& file, AssetStore& store, Objects& made) {
    Document document(file, store);
    Assembly assembly(document);
    made.push_back(assembly.MakeTyped(assembly.root()));
    if (FirstOf<Component>(made)) assembly.root().Fail("must be a data asset, not a component");
    assembly.ReadMembers();
}

}  // namespace

Result<AssetFile> ReadForBuilding(const AssetSource& source, const std::string& address) {
    return AssetFile::Read(source, address);
}

void BuildAsset(AssetFile file, AssetStore& store, Objects& made) {
    switch (file.kind) {
        case AssetKind::Sound: made.emplace_back(Make<AudioClip>(std::move(file.bytes))); break;
        case AssetKind::Template: BuildTemplate(file, store, made); break;
        case AssetKind::Scene: BuildScene(file, store, made); break;
        case AssetKind::Data: BuildData(file, store, made); break;
        default: made.emplace_back(Make<TextAsset>(std::move(file.bytes))); break;
    }
    if (made.front()->name().empty()) made.front()->name(file.name);
}

}  // namespace Platform
