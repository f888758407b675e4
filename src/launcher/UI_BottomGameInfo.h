#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/ui/Text.h"

namespace Platform {
class Fields;
}

namespace QelEngine {

/// The bar along the bottom of the launcher: the health advice for players and the game-version line of the channel
/// build, read from "GameKeyOverride/channelBaseInfo.json" among the streaming assets. It stays hidden until that
/// line is there, so a build without the file shows no bar. Main thread only.
class UI_BottomGameInfo final : public Platform::Component {
public:
    static constexpr const char* kHealthGameTip =
        "抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。\n适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生"
        "活。";
    static constexpr const char* kChannelInfoFile = "GameKeyOverride/channelBaseInfo.json";

    enum class ChannelBaseInfoErrorType : std::int32_t { NotFound, Empty, DeserializeError };

    /// What the channel information file says.
    class ChannelBaseInfo {
    public:
        ChannelBaseInfo() = default;
        /// "" for NotFound and Empty, "解析失败" for DeserializeError, "未知错误" for anything else.
        explicit ChannelBaseInfo(ChannelBaseInfoErrorType errorType);

        std::string GetGameVersionNumberInfo() const { return gameVersionNumberInfo.value_or(""); }
        bool IsGameVersionNumberInfoValid() const { return gameVersionNumberInfo && !gameVersionNumberInfo->empty(); }

        std::optional<std::string> gameVersionNumberInfo;
    };

    Task<> RefreshViewGameVersionNumberInfo();
    static Task<ChannelBaseInfo> GetChannelBaseInfo();
    /// With "jar:file://" in front, unless it is there already.
    static std::string ConvertToWWWPath(const std::string& path);

    Ref<Platform::Text> ui_textGameVersionInfo;
    Ref<Platform::Text> ui_textHealthGameTip;

    void Read(Platform::Fields& fields);

private:
    void OnFirstFrame() override;
};

}  // namespace QelEngine
