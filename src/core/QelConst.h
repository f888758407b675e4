#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/Object.h"
#include "platform/base/RunLocal.h"

namespace Platform {
class Scene;
}

namespace QelEngine {

/// The constants, enumerations and callback types that the whole runtime and the gameplay code share.
struct QelConst {
    struct Paths {
        static constexpr const char* ASSETS_ROOT = "Assets/";
        /// The name of the downloadable asset package.
        static constexpr const char* DEFAULT_PACKAGE = "Brume";
        static constexpr const char* UI_PACKAGE_FOLDER = "UIPk";
        static constexpr const char* RES_INPACKAGE = "Assets/Res/";
        static constexpr const char* RES_ONLINE = "Assets/ResOnline/";
        static constexpr const char* TEX_PATH = "Textures/";
        static constexpr const char* UID_PATH = "UIDynamic/";
        static constexpr const char* TEX_INPACKAGE = "Assets/Res/Textures/";
        static constexpr const char* TEX_ONLINE = "Assets/ResOnline/Textures/";
        static constexpr const char* HUD_PATH = "HUD/";
        static constexpr const char* HUD_PATH_EDITOR = "Assets/Resources/HUD/";
        static constexpr const char* HUD_SHORT_PATH = "HUD/";
        static constexpr const char* HUD_SHORT_PATH_EDITOR = "Resources/HUD/";

        static constexpr std::array<std::string_view, 8> TEX_EXTs = {".png", ".jpg", ".psd", ".tga",
                                                                     ".PNG", ".TGA", ".exr", ".spriteatlasv2"};
        static constexpr std::array<std::string_view, 1> DONT_RELEASE_ATLAS = {""};

        /// By its extension, in exactly the letter case of TEX_EXTs.
        static bool IsTextureFile(std::string_view filePath);
        static bool IsTexturePath(std::string_view filePath);
        static bool IsResPath(std::string_view filePath);
        static bool IsUIPackagePath(std::string_view filePath);
        /// One of the Device texts.
        static std::string GetPlatformName();

    private:
        static constexpr const char* _UI_PACKAGE_FOLDER = "/UIPk/";  // NOLINT(bugprone-reserved-identifier)
    };

    struct Net {
        static constexpr int DOWNLOADING_MAX_NUM = 10;
        static constexpr int FAILED_TRY_AGAIN = 3;

        /// Where the built-in server addresses point until a configuration says otherwise.
        static constexpr const char* kDevelopmentServer = "http://127.0.0.1:8470";

        /// The asset host, as EnvirConfig::SetHostUrl sets it.
        static RunLocal<std::string> Default_Host_Server;
        static RunLocal<std::string> Fallback_Host_Server;

        /// "1023B", "1.5KB", "2MB".
        static std::string ToReadableSize(std::uint64_t size);
    };

    /// Read once, at the first log call of the run.
    struct Log {
        static RunLocal<bool> Enable;
        static RunLocal<bool> Only_Error;
    };

    struct Device {
        static constexpr const char* ANDROID = "Android";
        static constexpr const char* IOS = "iOS";
        static constexpr const char* WEBGL = "WebGL";
        static constexpr const char* UNSUPPORTED = "UnSupportedOS";
    };

    struct Enum {
        enum class eGameState { init, update, prepare, login, mainGame, battle, easyBattle, dispose };
        enum class eServerState { Maintain, Normal, Crowding, Full };
        enum class NoticeSubScriptEnum { DEFAULT, HOT, NEW };
        enum class PromptEnumType { Text, NoCloseText, Reward, EquipReward, Rule, EquipMaster };
    };

    enum class eQuality { low, medium, high };
    enum class eTimeScale { scale, unscale };

    struct Delegate {
        using OnAssetLoadCompleted = Platform::Delegate<void(Ref<Platform::Object> obj)>;
        using OnAssetsLoadCompleted = Platform::Delegate<void(const std::vector<Ref<Platform::Object>>& objs)>;
        using OnSceneLoadCompleted = Platform::Delegate<void(Ref<Platform::Scene> sc)>;
        using OnOperOver = Platform::Delegate<void(bool isSucceed)>;
        using OnOperProgress = Platform::Delegate<void(int progress)>;
        using OnOperError = Platform::Delegate<void(const std::string& msg, const std::string& error)>;
        using OnAskDownload = Platform::Delegate<void(int totalCount, std::int64_t totalBytes)>;
        using OnDownloadProgress =
            Platform::Delegate<void(int totalDownloadCount, int currentDownloadCount, std::int64_t totalDownloadBytes,
                                    std::int64_t currentDownloadBytes)>;
        using OnStartDownloadFile = Platform::Delegate<void(const std::string& fileName, std::int64_t sizeBytes)>;
        using OnTimelineCall = Platform::Delegate<void()>;
        using OnTimelineCall2 = Platform::Delegate<void(std::uint64_t flagId)>;
    };
};

}  // namespace QelEngine
