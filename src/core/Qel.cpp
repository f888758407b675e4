#include "core/Qel.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/core.h>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "core/QelConst.h"
#include "platform/base/Console.h"
#include "platform/base/Stopwatch.h"

namespace QelEngine {
namespace {

using namespace Platform;

struct State {
    bool logEnabled = *QelConst::Log::Enable;
    bool onlyError = *QelConst::Log::Only_Error;
    Stopwatch stopwatch;
    std::unordered_map<std::string, Stopwatch> stopWatchDict;
};

RunLocal<State> s_state;

bool IsMuted(std::string_view tag) {
    const BaseGameCfg* config = Hub::Get<BaseGameCfg>();
    return config && config->GameKeyCfg && std::ranges::count(config->GameKeyCfg->unLogTagList, tag) > 0;
}

void Write(Console::Level level, std::string_view msg, std::string_view tag) {
    if (!s_state->logEnabled || (s_state->onlyError && level != Console::Level::Error) || IsMuted(tag)) return;
    Console::Write(level, fmt::format("#{}#{}", tag, msg));
}

}  // namespace

void Qel::Log(std::string_view msg, std::string_view logTag) {
    Write(Console::Level::Info, msg, logTag);
}

void Qel::LogWarning(std::string_view msg, std::string_view logTag) {
    Write(Console::Level::Warning, msg, logTag);
}

void Qel::LogError(std::string_view msg, std::string_view logTag) {
    Write(Console::Level::Error, msg, logTag);
}

void Qel::RecordCost() {
    s_state->stopwatch.Restart();
}

void Qel::RecordCost(const std::string& key) {
    s_state->stopWatchDict[key].Restart();
}

void Qel::PrintCost(std::string_view, bool stop) {
    if (stop) s_state->stopwatch.Stop();
}

void Qel::PrintCostByKey(const std::string& key, std::string_view, bool stop) {
    if (stop) s_state->stopWatchDict.erase(key);
}

}  // namespace QelEngine
