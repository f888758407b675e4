#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/assets/LoadedAsset.h"
#include "platform/async/Waits.h"
#include "platform/base/Result.h"
#include "platform/scene/Scene.h"

namespace Platform {

class AssetSource;
struct AssetFile;

/// Loads the files of one source, each once: an address answers the same objects until they are unloaded. The ending
/// of an address decides the kind of its asset (docs/authoring.md).
///
/// The asynchronous forms read, inflate, parse and decode on the Workers, and always end in a later frame.
class AssetStore : public Object {
public:
    explicit AssetStore(std::shared_ptr<const AssetSource> source);
    ~AssetStore() override;

    bool Contains(const std::string& address) const;

    /// The asset, then its sub-assets: an image gives its texture, then its sprites.
    Result<Objects> LoadObjects(const std::string& address);
    /// With a `turn`, the main thread's share of the work waits for what that answers.
    Task<Result<Objects>> LoadObjectsAsync(std::string address, Delegate<FrameWait()> turn = {});

    /// The first of LoadObjects that is a T; null when there is none, or no such file. A file that cannot be loaded
    /// also gives null, and an error on the console.
    template <class T = Object>
    Ref<T> Load(const std::string& address) {
        return FirstOf<T>(LoadOrReport(address));
    }

    template <class T = Object>
    Task<Ref<T>> LoadAsync(std::string address) {
        return FirstWhenDone<T>(LoadOrReportAsync(this, std::move(address)));
    }

    /// Every T of the file, such as the sprites of a sheet.
    template <class T>
    std::vector<Ref<T>> LoadSubAssets(const std::string& address) {
        return AllOf<T>(LoadOrReport(address));
    }

    /// A failure leaves the loaded scenes as they are.
    Result<Ref<Scene>> OpenScene(const std::string& address, SceneMode mode);
    Task<Result<Ref<Scene>>> OpenSceneAsync(std::string address, SceneMode mode);

    /// Destroys the store, and with `withObjects` all that was loaded from it. Objects that are spared go on working,
    /// templates included. Loads that are under way fail.
    void Unload(bool withObjects);

private:
    using Files = std::map<std::string, Result<AssetFile>>;

    // Static, because a member coroutine would end cancelled when the store is unloaded.
    static Task<Result<Objects>> ReadThenBuild(Ref<AssetStore> store, std::string address, Delegate<FrameWait()> turn);
    static Task<Objects> LoadOrReportAsync(Ref<AssetStore> store, std::string address);

    template <class T>
    static Task<Ref<T>> FirstWhenDone(Task<Objects> load) {
        co_return FirstOf<T>(co_await std::move(load));
    }

    void Teardown() override;
    Objects LoadOrReport(const std::string& address);
    Result<Objects> Build(const std::string& address, Result<AssetFile> file);
    Result<AssetFile> TakeFile(const std::string& address);

    std::shared_ptr<const AssetSource> m_source;
    std::map<std::string, Ref<LoadedAsset>> m_loaded;
    /// What a worker has read for the load that is being built.
    std::unique_ptr<Files> m_readAhead;
    /// All that the outermost load has begun, and how many of them are unfinished.
    std::vector<Ref<LoadedAsset>> m_begun;
    int m_depth = 0;
};

}  // namespace Platform
