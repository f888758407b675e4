#include "launcher/UI_BottomGameInfo.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Fields.h"
#include "platform/device/Device.h"
#include "platform/device/JsonDocument.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"

namespace QelEngine {

using namespace Platform;
using Info = UI_BottomGameInfo::ChannelBaseInfo;
using ErrorType = UI_BottomGameInfo::ChannelBaseInfoErrorType;

namespace {

constexpr const char* kJarPrefix = "jar:file://";
constexpr std::size_t kLargestFile = 64 << 10;

/// Null when the text is no JSON object or its line is no text. Other members, and a missing or null line, are left
/// alone.
std::optional<Info> Parse(const std::string& text) {
    const Result<nlohmann::json> parsed = ParseJson(text, UI_BottomGameInfo::kChannelInfoFile);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& file = *parsed;
    Info info;
    if (const auto line = file.find("gameVersionNumberInfo"); line != file.end() && !line->is_null()) {
        if (!line->is_string()) return std::nullopt;
        info.gameVersionNumberInfo = line->get<std::string>();
    }
    return info;
}

}  // namespace

Info::ChannelBaseInfo(ErrorType errorType) {
    switch (errorType) {
        case ErrorType::NotFound:
        case ErrorType::Empty: gameVersionNumberInfo = ""; break;
        case ErrorType::DeserializeError: gameVersionNumberInfo = "解析失败"; break;
        default: gameVersionNumberInfo = "未知错误";
    }
}

void UI_BottomGameInfo::OnFirstFrame() {
    sceneObject()->active(false);
    if (ui_textGameVersionInfo) ui_textGameVersionInfo->text = "";
    RefreshViewGameVersionNumberInfo();
    if (ui_textHealthGameTip) ui_textHealthGameTip->text = kHealthGameTip;
}

Task<> UI_BottomGameInfo::RefreshViewGameVersionNumberInfo() {
    const Info info = co_await GetChannelBaseInfo();
    if (!info.IsGameVersionNumberInfoValid()) co_return;
    if (ui_textGameVersionInfo) ui_textGameVersionInfo->text = info.GetGameVersionNumberInfo();
    sceneObject()->active(true);
}

Task<Info> UI_BottomGameInfo::GetChannelBaseInfo() {
    const std::filesystem::path path = Device::Current().streamingAssetsFolder() / kChannelInfoFile;
    const WebRequest request{.url = ConvertToWWWPath(path.string()), .maxBodyBytes = kLargestFile};
    const WebResponse response = co_await request.Send();
    // Nothing raises here: a missing file, like every other failure, comes as a response.
    if (!response.succeeded()) co_return Info(ErrorType::NotFound);
    const std::string text = response.text();
    if (text.empty()) co_return Info(ErrorType::Empty);
    co_return Parse(text).value_or(Info(ErrorType::DeserializeError));
}

std::string UI_BottomGameInfo::ConvertToWWWPath(const std::string& path) {
    return path.starts_with(kJarPrefix) ? path : kJarPrefix + path;
}

void UI_BottomGameInfo::Read(Fields& fields) {
    fields.Read("ui_textGameVersionInfo", ui_textGameVersionInfo);
    fields.Read("ui_textHealthGameTip", ui_textHealthGameTip);
}

}  // namespace QelEngine
