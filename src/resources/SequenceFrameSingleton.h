#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "core/BaseSingleton.h"
#include "platform/graphics/Sprite.h"
#include "resources/IQelLoader.h"

namespace QelEngine::Singleton {

/// A request for the frames of one sprite sheet of the asset package.
struct FrameInfo {
    /// Ends in ".png".
    std::string path;
    /// The animations whose frames the sheet holds. A frame belongs to the first whose name its own name contains.
    std::vector<std::string> frameNames;
    /// Between frames, in seconds; for the caller.
    float interval = 0;
    /// The sheets that continue the same animations: part i lies where path has "_i.png" for ".png".
    int partCount = 0;
};

/// The frames of each animation, in the order of the request's names, each list by frame number. Shared with the
/// cache while the sheet is cached.
using FrameTable = tsl::ordered_map<std::string, std::vector<Ref<Platform::Sprite>>>;

/// Caches the frames of the battle view's sprite sheets, and preloads the sheets of the units in numbered battle
/// slots. A frame's number is the last two characters of its sprite's name ("Dead_07" is 7). Loads go through
/// ResMgr's package route, and each address loads once at a time: whoever asks meanwhile waits for that load. The
/// sprites that it hands out stay valid while the cache holds their sheet. Main thread only.
class SequenceFrameSingleton final : public Base::BaseSingleton {
public:
    /// The unit and weapon sheets preloaded for one battle slot.
    class PreloadLoader {
    public:
        explicit PreloadLoader(std::string path) : path(std::move(path)) {}

        std::string path;
        std::string weaponPath;
        QelInterface::LoaderPtr<QelInterface::SubAssets> heroLoader;
        QelInterface::LoaderPtr<QelInterface::SubAssets> weaponLoader;
    };

    /// The one under "SequenceFrameSingleton", made on first use; null without a hub.
    static std::shared_ptr<SequenceFrameSingleton> Instance();

    /// Use Instance.
    SequenceFrameSingleton();

    /// The sheet's frames with those of its parts, cached; empty when the sheet does not load, and then not cached.
    /// Null for a request without a path or, unless the sheet is cached, without names.
    Task<std::shared_ptr<FrameTable>> GetAllFrames(FrameInfo request);
    /// One request after the other.
    Task<> PreloadFrames(std::vector<FrameInfo> requests);
    /// A sprite of its own file, kept until Dispose; null when it does not load, also for later requests.
    Task<Ref<Platform::Sprite>> GetSingle(std::string path);
    /// Forgets the sheet and its parts and releases their loaders. A sheet that is loading now is not cached.
    void ReleaseFrame(const FrameInfo& request);
    void ReleaseFrames(const std::vector<FrameInfo>& requests);

    /// Loads the unit sheet of a battle slot, in place of the slot's earlier sheets. Later requests for that sheet
    /// take its sprites; they belong to the slot. Nothing happens while the sheet is loading already.
    void PreloadSpritesFrame(std::string texPath, int pos);
    /// Loads the weapon sheet of a slot that PreloadSpritesFrame has filled, and throws for any other slot.
    void PreloadWeaponFrame(std::string texPath, int pos);
    /// Releases the sheets of every slot.
    void ReleasePreload();
    /// Does nothing.
    void PreloadCarObj(const std::string& skinPath);

    /// Forgets the cached sheets and releases their loaders and those of single sprites. The slots stay.
    void Dispose() override;

protected:
    /// Starts loading the sheets that every battle needs.
    void Init() override;

private:
    using SubAssetLoader = QelInterface::LoaderPtr<QelInterface::SubAssets>;
    class LoadingMark;

    Task<> PreloadDefaults();
    Task<std::shared_ptr<FrameTable>> LoadSheet(std::string path, std::vector<std::string> names);
    void KeepSheetLoader(const std::string& path, SubAssetLoader loader);
    Task<> WaitWhileLoading(std::string path);
    Task<> PreloadSlot(std::string texPath, int pos, bool weapon);
    void ForgetSheet(const std::string& path);
    void ReleaseSlot(PreloadLoader& slot, bool weaponOnly);

    std::map<std::string, std::shared_ptr<FrameTable>> m_seqFrameDict;
    std::set<std::string> m_loadings;
    std::map<std::string, QelInterface::LoaderPtr<Platform::Sprite>> m_spriteLoaders;
    std::map<std::string, SubAssetLoader> m_seqLoaders;
    std::map<int, PreloadLoader> m_preloadSeqLoaders;
    std::map<std::string, QelInterface::SubAssets> m_preloadObjectDict;
    tsl::ordered_map<std::string, std::vector<std::string>> m_preload;
    /// Addresses that were released while they loaded: their loads cache nothing. Each leaves with its LoadingMark.
    std::set<std::string> m_dropOnArrival;
};

}  // namespace QelEngine::Singleton
