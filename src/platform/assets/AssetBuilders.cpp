#include "platform/assets/AssetBuilders.h"

#include "platform/assets/AudioClip.h"
#include "platform/assets/Document.h"
#include "platform/assets/GraphicsFiles.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/graphics/Font.h"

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
    made.push_back(assembly.MakeData(assembly.root()));
    assembly.ReadMembers();
}

/// For the files whose ending says what type they are.
Ref<Object> BuildRecord(const AssetFile& file, AssetStore& store, Ref<Object> (*make)(Fields&)) {
    Document document(file, store);
    Assembly assembly(document);
    Ref<Object> asset;
    assembly.root().ReadRecord([&](Fields& fields) { asset = make(fields); });
    assembly.ReadMembers();
    return asset;
}

}  // namespace

void BuildAsset(AssetFile file, AssetStore& store, Objects& made) {
    switch (file.kind) {
        case AssetKind::Text: made = {Make<TextAsset>(std::move(file.bytes))}; break;
        case AssetKind::Sound: made = {Make<AudioClip>(std::move(file.bytes))}; break;
        case AssetKind::Font: made = {Make<Font>(std::move(*file.typeface))}; break;
        case AssetKind::Image: made = MakeTextureAndSprites(file); break;
        case AssetKind::Material: made = {BuildRecord(file, store, MakeMaterial)}; break;
        case AssetKind::Shader: made = {BuildRecord(file, store, MakeShader)}; break;
        case AssetKind::Mesh: made = {BuildRecord(file, store, MakeMesh)}; break;
        case AssetKind::SpriteAtlas: made = {BuildRecord(file, store, MakeSpriteAtlas)}; break;
        case AssetKind::Template: BuildTemplate(file, store, made); break;
        case AssetKind::Scene: BuildScene(file, store, made); break;
        case AssetKind::Data: BuildData(file, store, made); break;
    }
    if (made.front()->name().empty()) made.front()->name(file.name);
}

}  // namespace Platform
