#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BaseGameCfg.h"
#include "core/EnvirConfig.h"
#include "core/QelConst.h"
#include "core/SingletonsMgr.h"
#include "core/TimelineMgr.h"
#include "diagnostics/DebugMgr.h"
#include "hud/render/HUDAsset.h"
#include "input/InputMgr.h"
#include "launcher/HotFixLanguageCfg.h"
#include "launcher/UpdateMgr.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Subscription.h"
#include "platform/scene/Component.h"
#include "resources/ResMgr.h"

namespace Platform {
class Fields;
}

namespace QelEngine {

/// The application hub, on an object of the launcher scene "ScGameInit" beside EnvirConfig. It owns the managers for
/// the whole run, offers them through its static accessors (null without a hub), drives the frame, and starts the app:
/// managers, account server, update, gameplay code. Main thread only.
///
/// Without a configuration of its own it reads config.json of the packaged files when it is created.
class GameManager final : public Platform::Component {
public:
    using eGameState = QelConst::Enum::eGameState;

    GameManager();
    ~GameManager() override;

    /// Carried for the gameplay code.
    static inline RunLocal<std::int32_t> BuildInVersion;
    /// Carried for the scene's author.
    Platform::Event<> onStartLogic;

    Ref<BaseGameCfg> m_gameCfg;
    Ref<HotFixLanguageCfg> m_hotFixLanguage;
    /// For the web player.
    Ref<HotFixLanguageCfg> m_webHotFixLanguage;
    /// Its text is CodeVersion().
    Ref<Platform::TextAsset> m_codeVersion;
    /// Carried for the scene's author.
    Ref<Platform::SceneObject> m_testGPUPrefab;

    static Manager::ResMgr* Res();
    static Manager::EnvirConfig* Envir();
    static Manager::InputMgr* Input();
    static Manager::DebugMgr* Debug();
    static Manager::TimelineMgr* TimeLine();
    static QelEngine::UpdateMgr* UpdateMgr();
    static Manager::SingletonsMgr* Singleton();
    static BaseGameCfg* GameCfg();
    /// The HUD asset loaded at the first frame; null before, or when there is none.
    static HUDAsset* hudAsset();
    /// The web player's table there, else the normal one.
    static HotFixLanguageCfg* hotFixLanguage();
    /// The hub itself, for those that need a component to run work on.
    static GameManager* Behaviour();
    /// Medium without a hub.
    static QelConst::eQuality Quality();
    /// Dispose without a hub.
    static eGameState State();
    /// "0" without a hub or a code-version text.
    static std::string CodeVersion();
    /// The device benchmark's stored score, with or without a hub.
    static float TestScore();

    /// Unloads the package's assets that no loader holds, then every other unreferenced asset.
    static Task<> UnloadUnusedAssets();
    /// For `dt` milliseconds, where the device has a motor.
    static void MobileVibration(int dt);
    static void QuitGame();
    /// Vibrates once, which asks the system for the permission to.
    static void RequestPermission();
    /// The listeners run after each change of the game state, which they read from State(). Need a hub.
    static void AddGameStateListener(Platform::Action action);
    static void RemoveGameStateListener(const Platform::Action& action);

    void Read(Platform::Fields& fields);

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPause(bool paused) override;
    /// Ends the atlas manager, which is no component of its own.
    void OnQuit() override;
    void OnDestroy() override;

    /// Loads the HUD asset and starts the HUD, then the managers.
    Task<> StartHudThenInit();
    void Init();
    Task<> InitMgr();
    Task<> CheckStar();
    void ListenNotify();
    Task<> OnGameStateChange(eGameState state);
    void Dispose();
    void QuitForBadConfig(const std::string& error);
    void FillHubSlots(bool fill);
    void PlatformTracking(int trackingType, const std::string& trackingDec);

    static GameManager& RequireHub(const char* operation);

    static inline RunLocal<GameManager*> _mgr;

    Ref<Manager::EnvirConfig> m_envir;
    Ref<HUDAsset> m_hudAsset;
    Platform::Event<> m_gameStateNotifyEvnet;
    eGameState m_state = eGameState::init;
    QelConst::eQuality m_quality = QelConst::eQuality::medium;
    /// Neither initialized nor disposed by the hub.
    std::unique_ptr<Manager::DebugMgr> m_debugMgr;
    std::unique_ptr<Manager::InputMgr> m_inputMgr;
    std::unique_ptr<Manager::TimelineMgr> m_timelineMgr;
    std::unique_ptr<Manager::ResMgr> m_resMgr;
    std::unique_ptr<QelEngine::UpdateMgr> m_updateMgr;
    std::unique_ptr<Manager::SingletonsMgr> m_singletonsMgr;
    std::string m_batchId;
    nlohmann::ordered_json m_jsonData;
    Platform::Subscription m_stateMessages;
};

}  // namespace QelEngine
