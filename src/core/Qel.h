#pragma once

#include <string>
#include <string_view>

// The way to log. Without DEBUG_MODE_LOG the arguments are still compiled, but never evaluated.
#ifdef DEBUG_MODE_LOG
#define QEL_IF_LOGGING(call) (call)
#else
#define QEL_IF_LOGGING(call) (true ? void() : (call))
#endif
#define QEL_LOG(...) QEL_IF_LOGGING(::QelEngine::Qel::Log(__VA_ARGS__))
#define QEL_LOG_WARNING(...) QEL_IF_LOGGING(::QelEngine::Qel::LogWarning(__VA_ARGS__))
#define QEL_LOG_ERROR(...) QEL_IF_LOGGING(::QelEngine::Qel::LogError(__VA_ARGS__))
#define QEL_LOG_EDITOR(...) QEL_IF_LOGGING(::QelEngine::Qel::LogEditor(__VA_ARGS__))

namespace QelEngine {

/// Writes "#tag#message" to the console, unless QelConst::Log says not to or the configuration mutes the tag.
/// Main thread only.
class Qel {
public:
    enum class eLogLevel { Normal, Warning, Error };

    static constexpr std::string_view LOG_ENGINE_TAG = "Engine";
    static constexpr std::string_view LOG_RES_TAG = "Res";
    static constexpr std::string_view LOG_UPDATE_TAG = "Update";
    static constexpr std::string_view LOG_COST_TIME_TAG = "CostTime";
    static constexpr std::string_view LOG_EDITOR_TAG = "Editor";
    static constexpr std::string_view LOG_BUILD_IN_LOGIC_TAG = "BuildInLogic";
    static constexpr std::string_view COMBAT_LOG_TYPE = "CombatLogType";

    static void Log(std::string_view msg, std::string_view logTag);
    static void LogWarning(std::string_view msg, std::string_view logTag);
    static void LogError(std::string_view msg, std::string_view logTag);
    /// Writes nothing in the runtime.
    static void LogEditor(std::string_view /*msg*/, std::string_view /*logTag*/) {}

    // The cost stopwatches, one unnamed and any number by key. They write nothing.
    static void RecordCost();
    static void RecordCost(const std::string& key);
    static void PrintCost(std::string_view msg = {}, bool stop = true);
    /// Stopping also forgets the key.
    static void PrintCostByKey(const std::string& key, std::string_view msg = {}, bool stop = true);
};

}  // namespace QelEngine
