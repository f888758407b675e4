#include "launcher/GameConfigFile.h"

#include "platform/assets/Fields.h"

namespace QelEngine {
namespace {

using Platform::Fields;
using Platform::PlayMode;

void ReadChannel(Fields& fields, GameKeyCfg& channel) {
    fields.Read("GameUrl", channel.GameUrl);
    fields.Read("fallbackGameUrls", channel.fallbackGameUrls);
    fields.Read("fallbackCDN", channel.fallbackCDN);
    fields.Read("PlatformId", channel.PlatformId);
    fields.Read("SdkId", channel.SdkId);
    fields.Read("ProductId", channel.ProductId);
    fields.Read("TagId", channel.TagId);
    fields.Read("DefaultLanguage", channel.DefaultLanguage, LanguageType::CN, LanguageType::TW);
    fields.Read("PayByGM", channel.PayByGM);
    fields.Read("UseSubPack", channel.UseSubPack);
    fields.Read("AdvertByGM", channel.AdvertByGM);
    fields.Read("IgnoreAdvertResultState", channel.IgnoreAdvertResultState);
    fields.Read("m_loginType", channel.m_loginType, GameLoginType::Input, GameLoginType::LoginBySDK);
    fields.Read("ShowFPS", channel.ShowFPS);
    fields.Read("useCrashReport", channel.useCrashReport);
    fields.Read("crashReportAppID", channel.crashReportAppID);
    fields.Read("logSeverity", channel.logSeverity);
    fields.Read("useSplash", channel.useSplash);
    fields.Read("eachShowSplashTime", channel.eachShowSplashTime);
    fields.Read("assetMode", channel.assetMode, PlayMode::EditorSimulation, PlayMode::Custom);
    fields.Read("assetUrl", channel.assetUrl);
    fields.Read("SoundAgentCount", channel.SoundAgentCount);
    fields.Read("logMode", channel.logMode, LogMode::OnlyEditor, LogMode::Close);
    fields.Read("unLogTagList", channel.unLogTagList);
    fields.Read("openDebugConsole", channel.openDebugConsole);
    fields.Read("openHierarchyViewer", channel.openHierarchyViewer);
    fields.Read("canUseGM", channel.canUseGM);
    fields.Read("useConfigAssetUrl", channel.useConfigAssetUrl);
}

void ReadConfig(Fields& fields, BaseGameCfg& config) {
    fields.Read("TargetFrame", config.TargetFrame);
    fields.Read("NoSleepTimeout", config.NoSleepTimeout);
    fields.Read("runInBackGround", config.runInBackGround);
    config.GameKeyCfg = Platform::Make<GameKeyCfg>();
    fields.Require("GameKeyCfg").ReadRecord([&](Fields& channel) { ReadChannel(channel, *config.GameKeyCfg); });
}

}  // namespace

Platform::Result<Ref<BaseGameCfg>> LoadGameConfig(const std::filesystem::path& file) {
    Ref<BaseGameCfg> config = Platform::Make<BaseGameCfg>();
    config->name("BaseGameCfg");
    if (auto read = Platform::ReadJsonFile(file, [&](Fields& fields) { ReadConfig(fields, *config); }); !read)
        return read.failure();
    return config;
}

}  // namespace QelEngine
