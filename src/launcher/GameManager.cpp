#include "launcher/GameManager.h"

#include <stdexcept>

#include "core/EngineLayer.h"
#include "core/Hub.h"
#include "core/QelMessages.h"
#include "diagnostics/FPSComponent.h"
#include "diagnostics/PerformanceTest.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDMesh.h"
#include "hud/render/HudSetting.h"
#include "launcher/GameConfigFile.h"
#include "launcher/HotFixMgr.h"
#include "launcher/Tracking.h"
#include "launcher/UrlProbes.h"
#include "platform/assets/Fields.h"
#include "platform/assets/LoadedAsset.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Device.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace QelEngine {

using namespace Platform;
using Messages::QelNotifyGameStateChange;

namespace {

constexpr int kHandheldVibrationMilliseconds = 400;

template <class T>
void FillSlot(T* thing, bool fill) {
    Hub::Set<T>(fill ? thing : nullptr);
}

}  // namespace

GameManager::GameManager()
    : m_debugMgr(std::make_unique<Manager::DebugMgr>()),
      m_inputMgr(std::make_unique<Manager::InputMgr>()),
      m_timelineMgr(std::make_unique<Manager::TimelineMgr>()),
      m_resMgr(std::make_unique<Manager::ResMgr>()),
      m_updateMgr(std::make_unique<QelEngine::UpdateMgr>()),
      m_singletonsMgr(std::make_unique<Manager::SingletonsMgr>()) {}

GameManager::~GameManager() = default;

Manager::ResMgr* GameManager::Res() {
    return *_mgr ? (*_mgr)->m_resMgr.get() : nullptr;
}

Manager::EnvirConfig* GameManager::Envir() {
    return *_mgr ? (*_mgr)->m_envir.get() : nullptr;
}

Manager::InputMgr* GameManager::Input() {
    return *_mgr ? (*_mgr)->m_inputMgr.get() : nullptr;
}

Manager::DebugMgr* GameManager::Debug() {
    return *_mgr ? (*_mgr)->m_debugMgr.get() : nullptr;
}

Manager::TimelineMgr* GameManager::TimeLine() {
    return *_mgr ? (*_mgr)->m_timelineMgr.get() : nullptr;
}

UpdateMgr* GameManager::UpdateMgr() {
    return *_mgr ? (*_mgr)->m_updateMgr.get() : nullptr;
}

Manager::SingletonsMgr* GameManager::Singleton() {
    return *_mgr ? (*_mgr)->m_singletonsMgr.get() : nullptr;
}

BaseGameCfg* GameManager::GameCfg() {
    return *_mgr ? (*_mgr)->m_gameCfg.get() : nullptr;
}

HUDAsset* GameManager::hudAsset() {
    return *_mgr ? (*_mgr)->m_hudAsset.get() : nullptr;
}

HotFixLanguageCfg* GameManager::hotFixLanguage() {
    if (!*_mgr) return nullptr;
    const bool web = Device::Current().platform == PlatformId::Web;
    return (web ? (*_mgr)->m_webHotFixLanguage : (*_mgr)->m_hotFixLanguage).get();
}

GameManager* GameManager::Behaviour() {
    return *_mgr;
}

QelConst::eQuality GameManager::Quality() {
    return *_mgr ? (*_mgr)->m_quality : QelConst::eQuality::medium;
}

GameManager::eGameState GameManager::State() {
    return *_mgr ? (*_mgr)->m_state : eGameState::dispose;
}

std::string GameManager::CodeVersion() {
    if (!*_mgr || !(*_mgr)->m_codeVersion) return "0";
    return (*_mgr)->m_codeVersion->text();
}

float GameManager::TestScore() {
    return PerformanceTest::TestScore();
}

Task<> GameManager::UnloadUnusedAssets() {
    if (Manager::ResMgr* res = Res()) co_await res->UnloadUnusedAssets();
    // Reference counts free everything else at once, so no collection has to follow.
    Platform::UnloadUnusedAssets();
}

void GameManager::MobileVibration(int dt) {
    const Device& device = Device::Current();
    if (!device.vibrate) return;
    try {
        device.vibrate(dt);
    } catch (const std::exception&) {
        // A failing motor must not stop the game.
    }
}

void GameManager::QuitGame() {
    AppSettings::Current().quitRequested = true;
}

void GameManager::RequestPermission() {
    MobileVibration(kHandheldVibrationMilliseconds);
}

void GameManager::AddGameStateListener(Action action) {
    RequireHub("GameManager::AddGameStateListener").m_gameStateNotifyEvnet.Add(std::move(action));
}

void GameManager::RemoveGameStateListener(const Action& action) {
    RequireHub("GameManager::RemoveGameStateListener").m_gameStateNotifyEvnet.Remove(action);
}

GameManager& GameManager::RequireHub(const char* operation) {
    if (!*_mgr) throw std::logic_error(std::string(operation) + " needs a GameManager, and none exists");
    return **_mgr;
}

void GameManager::Read(Fields& fields) {
    fields.Read("onStartLogic", onStartLogic);
    fields.Read("m_hotFixLanguage", m_hotFixLanguage);
    fields.Read("m_webHotFixLanguage", m_webHotFixLanguage);
    fields.Read("m_codeVersion", m_codeVersion);
    fields.Read("m_testGPUPrefab", m_testGPUPrefab);
}

void GameManager::OnCreate() {
    if (!m_gameCfg) {
        auto config = LoadGameConfig(Device::Current().appFolder / kGameConfigFile);
        if (!config) return QuitForBadConfig(config.error());
        m_gameCfg = *std::move(config);
    }
    // A second hub takes the place of the first.
    _mgr = this;
    m_envir = sceneObject()->GetComponent<Manager::EnvirConfig>();
    if (!m_envir) throw std::logic_error("GameManager needs an EnvirConfig on its own object");
    FillHubSlots(true);
    m_envir->InitByGameKeyConfig(*m_gameCfg);
    sceneObject()->KeepAcrossScenes();
    ListenNotify();
}

void GameManager::QuitForBadConfig(const std::string& error) {
    // Nothing can run without the configuration, so the run ends at once rather than wait on an empty screen. The
    // launcher scene stands still meanwhile: its widgets would only complain that there is no hub.
    Console::Error(error);
    if (const Ref<Scene> scene = sceneObject()->scene()) {
        for (const Ref<SceneObject>& root : scene->roots()) root->active(false);
    }
    AppSettings& app = AppSettings::Current();
    app.exitStatus = 1;
    app.quitRequested = true;
}

void GameManager::FillHubSlots(bool fill) {
    FillSlot(m_gameCfg.get(), fill);
    FillSlot(m_timelineMgr.get(), fill);
    FillSlot(m_resMgr.get(), fill);
    FillSlot(m_singletonsMgr.get(), fill);
    FillSlot(m_updateMgr.get(), fill);
    FillSlot<DownloadConsent>(m_updateMgr.get(), fill);
    FillSlot(m_envir.get(), fill);
    FillSlot(m_hudAsset.get(), fill);
}

void GameManager::ListenNotify() {
    m_stateMessages = MessageBroker::Subscribe<QelNotifyGameStateChange>(
        {this, [this](const QelNotifyGameStateChange& message) { OnGameStateChange(message.gameState); }});
}

void GameManager::OnFirstFrame() {
    sceneObject()->AddComponent<FPSComponent>();
    StartHudThenInit();
}

Task<> GameManager::StartHudThenInit() {
    m_hudAsset = co_await m_resMgr->LoadAssetAsync<HUDAsset>("HUD/HUDAssets");
    FillSlot(m_hudAsset.get(), true);
    HUDMesh::OnEnterGame();
    HudSetting::Instance();
    Init();
}

void GameManager::Init() {
    AppSettings::Current().backgroundLoadingPriority = LoadingPriority::High;
    InitMgr();
}

Task<> GameManager::InitMgr() {
    EngineLayer::Init(*m_inputMgr);
    EngineLayer::Init(*m_timelineMgr);
    EngineLayer::Init(*m_resMgr);
    EngineLayer::Init(*m_updateMgr);
    EngineLayer::Init(*m_singletonsMgr);
    m_state = eGameState::init;
    co_await AccountUrlProbe::ResolveAndApply(m_gameCfg->GameKeyCfg);
    CheckStar();
}

Task<> GameManager::CheckStar() {
    m_batchId = Tracking::NewBatchId();
    PlatformTracking(1, "GameManager_CheckStar");
    co_await m_updateMgr->Star();
    HotFixMgr& hotFix = HotFixMgr::Instance();
    while (!hotFix.HasCalledMain()) {
        // A failed run is retried from its prompt, as often as the user likes.
        co_await WaitUntil({this, [this] { return m_updateMgr->m_bUpdateSuccess; }});
        try {
            co_await hotFix.InitHotFixCode();
        } catch (...) {
            // The start ends here, on the update's last tip; the line tells the team where to look.
            Console::Error("the gameplay code did not start: " + Console::Describe(std::current_exception()));
            co_return;
        }
        PlatformTracking(2, "GameManager_Hotfix_Successful");
        // The loader has said why not; the player gets the way out of any other file of the content that failed.
        if (!hotFix.HasCalledMain()) m_updateMgr->RefuseGameplayCode();
    }
}

void GameManager::OnFrame() {
    EngineLayer::Run(*m_inputMgr);
    EngineLayer::Run(*m_timelineMgr);
}

void GameManager::OnQuit() {
    CAtlasMng::Quit();
}

void GameManager::OnPause(bool paused) {
    Messages::QelNotifyAppPause::Notify(paused);
}

Task<> GameManager::OnGameStateChange(eGameState state) {
    m_state = state;
    AppSettings& app = AppSettings::Current();
    if (state == eGameState::mainGame) {
        co_await UnloadUnusedAssets();
        app.backgroundLoadingPriority = LoadingPriority::Normal;
    } else if (state == eGameState::battle) {
        app.backgroundLoadingPriority = LoadingPriority::High;
        app.targetFrameRate = Manager::EnvirConfig::kFrameRate;
        co_await UnloadUnusedAssets();
    }
    m_gameStateNotifyEvnet();
}

void GameManager::OnDestroy() {
    Dispose();
    m_state = eGameState::dispose;
    m_gameStateNotifyEvnet.Clear();
    m_stateMessages.Reset();
    if (*_mgr == this) {
        FillHubSlots(false);
        _mgr = nullptr;
    }
}

void GameManager::Dispose() {
    EngineLayer::Dispose(*m_inputMgr);
    EngineLayer::Dispose(*m_timelineMgr);
    EngineLayer::Dispose(*m_resMgr);
    EngineLayer::Dispose(*m_singletonsMgr);
    EngineLayer::Dispose(*m_updateMgr);
}

void GameManager::PlatformTracking(int trackingType, const std::string& trackingDec) {
    if (auto body = Tracking::PlatformTracking(trackingType, trackingDec, m_batchId)) m_jsonData = std::move(*body);
}

}  // namespace QelEngine
