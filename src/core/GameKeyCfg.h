#pragma once

#include <string>
#include <vector>

#include "core/QelConst.h"
#include "platform/base/Object.h"
#include "platform/packages/PlayMode.h"

namespace Platform {
class Sprite;
}

enum class LanguageType { CN = 1, EN, TW };
enum class GameLoginType { Input, InputSDKAccount, LoginBySDK };
enum class LogMode { OnlyEditor, Open, Close };

/// The channel configuration that is authored with the build. The fields without a comment are carried for the
/// gameplay code.
class GameKeyCfg final : public Platform::Object {
public:
    /// The account server. Its probe replaces this by the first candidate that answers.
    std::string GameUrl = QelEngine::QelConst::Net::kDevelopmentServer;
    /// The further candidates for the account server, and those for the content server.
    std::vector<std::string> fallbackGameUrls = {"http://127.0.0.1:8471", "http://127.0.0.1:8472"};
    std::vector<std::string> fallbackCDN = {GameUrl + "/", fallbackGameUrls[0] + "/", fallbackGameUrls[1] + "/"};

    /// The four channel ids that make up the game key.
    int PlatformId = 99;
    int SdkId = 99;
    int ProductId = 1;
    int TagId = 100;

    /// Applies until a language has been stored.
    LanguageType DefaultLanguage = LanguageType::CN;
    bool PayByGM = false;
    /// The update fetches only the content tagged "main", until the gameplay code marks the rest as complete.
    bool UseSubPack = true;
    bool AdvertByGM = false;
    bool IgnoreAdvertResultState = false;
    GameLoginType m_loginType = GameLoginType::Input;
    /// Shows the frame-rate overlay.
    bool ShowFPS = false;

    bool useCrashReport = false;
    std::string crashReportAppID;
    int logSeverity = 5;

    bool useSplash = true;
    float eachShowSplashTime = 0;
    std::vector<Ref<Platform::Sprite>> splashList;

    /// Where the asset package takes its content from.
    Platform::PlayMode assetMode = Platform::PlayMode::EditorSimulation;
    /// The asset host until the account server names one.
    std::string assetUrl = QelEngine::QelConst::Net::kDevelopmentServer;
    int SoundAgentCount = 3;
    LogMode logMode = LogMode::OnlyEditor;
    /// The tags whose log lines are muted.
    std::vector<std::string> unLogTagList;
    /// The overlays that DebugMgr opens when it is initialized.
    bool openDebugConsole = false;
    bool openHierarchyViewer = false;
    bool canUseGM = false;
    /// assetUrl stays the asset host, whatever the account server says.
    bool useConfigAssetUrl = false;

    std::string Source() const { return std::to_string(PlatformId) + std::to_string(TagId); }
    GameLoginType LoginType() const { return m_loginType; }
};
