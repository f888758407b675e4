#include "core/GameKeyOverrideLoader.h"

#include <optional>

#include "platform/base/Console.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"
#include "platform/net/WebRequest.h"

namespace QelEngine {
namespace {

using namespace Platform;

std::string ReadStreamingAsset(const char* relativePath) {
    const std::string path = Device::Current().streamingAssetsFolder() / relativePath;
    const WebResponse response = WebRequest{.url = Contains(path, "://") ? path : "jar:file://" + path}.SendAndWait();
    return response.succeeded() ? response.text() : std::string();
}

/// What stands between the quotes when the text goes on with `: "..."`, else empty.
std::string_view StringValueAt(std::string_view text) {
    for (const char mark : {':', '"'}) {
        text = Trim(text);
        if (!text.starts_with(mark)) return {};
        text.remove_prefix(1);
    }
    const std::size_t end = text.find('"');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end);
}

/// A search and not a parse: channel tools stamp this file, and the rest of it need not be valid JSON.
std::string_view FindGameKey(std::string_view text) {
    const std::string member = ToLower("\"GameKey\"");
    const std::string lower = ToLower(text);
    for (std::size_t at = lower.find(member); at != std::string::npos; at = lower.find(member, at + 1)) {
        if (const auto value = StringValueAt(text.substr(at + member.size())); !value.empty()) return Trim(value);
    }
    return {};
}

std::optional<std::array<int, 4>> ParseChannelIds(std::string_view key) {
    const auto pieces = Split(key, '_');
    std::array<int, 4> ids{};
    if (pieces.size() != ids.size()) return std::nullopt;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto id = ParseNumber<int>(pieces[i]);
        if (!id) return std::nullopt;
        ids[i] = *id;
    }
    return ids;
}

}  // namespace

void GameKeyOverrideLoader::Apply(const Ref<BaseGameCfg>& gameCfg) {
    if (!gameCfg || !gameCfg->GameKeyCfg) return;
    const std::string key(FindGameKey(ReadStreamingAsset(OverrideRelativePath)));
    if (key.empty()) return;

    const auto ids = ParseChannelIds(key);
    if (!ids) return Console::Warning("GameKeyOverrideLoader: GameKey 格式无效: " + key);
    GameKeyCfg& channel = *gameCfg->GameKeyCfg;
    channel.PlatformId = (*ids)[0];
    channel.SdkId = (*ids)[1];
    channel.ProductId = (*ids)[2];
    channel.TagId = (*ids)[3];
    Console::Info("GameKeyOverrideLoader: 已应用 GameKey=" + key);
}

}  // namespace QelEngine
