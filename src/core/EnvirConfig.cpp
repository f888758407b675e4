#include "core/EnvirConfig.h"

#include "core/Hub.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Preferences.h"

namespace QelEngine::Manager {
namespace {

using namespace Platform;

std::string LanguageKey() {
    const auto& config = Hub::Require<BaseGameCfg>("EnvirConfig's language setting");
    return std::to_string(config.GameKeyCfg->PlatformId) + EnvirConfig::LANGUAGE_KEY;
}

}  // namespace

void EnvirConfig::InitByGameKeyConfig(const BaseGameCfg& gameCfg) {
    const int language = Preferences::GetInt(LanguageKey(), static_cast<int>(gameCfg.GameKeyCfg->DefaultLanguage));
    SetLanguage(static_cast<LanguageType>(language));
    m_playMode = gameCfg.assetMode();
    SetHostUrl(gameCfg.GameKeyCfg->assetUrl);

    AppSettings& app = AppSettings::Current();
    app.neverSleep = gameCfg.NoSleepTimeout;
    app.runInBackground = gameCfg.runInBackGround;
    app.backgroundLoadingPriority = LoadingPriority::High;
    app.targetFrameRate = kFrameRate;
    m_targetFrame = gameCfg.TargetFrame;
}

void EnvirConfig::SetLanguage(LanguageType language) {
    const std::string key = LanguageKey();
    const bool offered = language >= LanguageType::CN && language <= MAX_LANGUAGE_TYPE;
    const LanguageType before = std::exchange(m_language, offered ? language : LanguageType::CN);
    Preferences::SetInt(key, static_cast<int>(m_language));
    Preferences::Save();
    if (m_language != before) OnLanguageChanged();
}

void EnvirConfig::ToNextLanguage() {
    SetLanguage(static_cast<LanguageType>(static_cast<int>(m_language) + 1));
}

void EnvirConfig::SetHostUrl(std::string_view hostUrl) {
    if (hostUrl.ends_with('/')) hostUrl.remove_suffix(1);
    m_host = hostUrl;
    QelConst::Net::Default_Host_Server = m_host;
    QelConst::Net::Fallback_Host_Server = m_host;
}

}  // namespace QelEngine::Manager
