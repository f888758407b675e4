/*
 * Checks the calling thread, passes package loads on to the load model, and answers the engine's
 * atlas requests with loaders that it keeps by address. The constructor and Init both fill in
 * missing models, so Init also works again after Dispose. In between, loadModel throws.
 */
#include "resources/ResMgr.h"

#include <stdexcept>

#include <fmt/core.h>

#include "platform/graphics/SpriteAtlas.h"

namespace QelEngine::Manager {

using namespace Platform;
using namespace QelInterface;

ResMgr::ResMgr() {
    CreateMissingModels();
}

void ResMgr::Init() {
    CreateMissingModels();
    m_versionModel->Init();
    m_asyncLoader->Init();
    JoinTextureDestroyHook();
    m_atlasRequests = SpriteAtlas::requested().Subscribe({this, &ResMgr::AnswerAtlasRequest});
}

void ResMgr::Dispose() {
    // Moving the pointer out empties the member first, so the manager already counts as disposed
    // while the model is shutting down.
    if (const auto loader = std::move(m_asyncLoader)) loader->Dispose();
    if (const auto front = std::move(m_versionModel)) front->Dispose();
    m_atlasRequests.Reset();
}

LoaderPtr<SubAssets> ResMgr::LoadSubAsset(const std::string& path) {
    if (!CalledOnMainThread("ResMgr::LoadSubAsset")) return nullptr;
    return loadModel().CreateLoader(path);
}

std::shared_ptr<IQelGameObjectLoader> ResMgr::LoadGameObject(const std::string& path) {
    if (!CalledOnMainThread("ResMgr::LoadGameObject")) return nullptr;
    return loadModel().CreateGameObjectLoader(path);
}

LoaderPtr<Scene> ResMgr::LoadScene(const std::string& path, SceneMode sceneMode) {
    if (!CalledOnMainThread("ResMgr::LoadScene")) return nullptr;
    return loadModel().CreateLoader(path, sceneMode);
}

Task<> ResMgr::UnloadUnusedAssets() {
    if (!CalledOnMainThread("ResMgr::UnloadUnusedAssets")) return {};
    // The manager is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would live in the temporary lambda, which is gone once this statement ends.
    return [](ResMgr* self) -> Task<> { co_await self->loadModel().UnloadUnusedAssets(); }(this);
}

void ResMgr::UnloadAllAtlas() {
    if (!CalledOnMainThread("ResMgr::UnloadAllAtlas")) return;
    // Clearing the map alone would leave the atlases loaded, since dropping a loader does not
    // release it.
    for (const auto& [address, loader] : m_atlasLoaderMap) loader->Release();
    m_atlasLoaderMap.clear();
}

void ResMgr::CreateMissingModels() {
    if (!m_versionModel) m_versionModel = std::make_unique<Model::VersionModel>(QelConst::Paths::DEFAULT_PACKAGE);
    if (!m_asyncLoader) m_asyncLoader = std::make_unique<Model::AsyncLoadAssetModel>();
}

Model::AsyncLoadAssetModel& ResMgr::loadModel() const {
    if (!m_asyncLoader) throw std::logic_error("ResMgr cannot load after it has been disposed");
    return *m_asyncLoader;
}

Task<> ResMgr::AnswerAtlasRequest(std::string tag, AtlasCallback callback) {
    // The tag "Units" gives RES_ONLINE followed by "Atlas/Battle/Units.spriteatlasv2".
    const std::string address = fmt::format("{}Atlas/Battle/{}.spriteatlasv2", QelConst::Paths::RES_ONLINE, tag);
    // Stored before the first wait, so that a second request shares this load.
    if (!m_atlasLoaderMap.contains(address)) m_atlasLoaderMap.emplace(address, LoadAsset<SpriteAtlas>(address));
    // Passing false keeps the loader unreleased, so the atlas stays loaded for the engine until
    // UnloadAllAtlas. After a failed load the callback gets null.
    callback(co_await m_atlasLoaderMap.at(address)->GetAsset(false));
}

}  // namespace QelEngine::Manager
