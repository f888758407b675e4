// Gameplay code for the system tests. It reads one asset that the update downloads and one that is fetched when it is
// first loaded, and writes both, so that a test sees which content the launcher has started.

#include <fmt/core.h>

#include "launcher/GameManager.h"
#include "platform/base/Console.h"

namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

namespace {

using namespace Platform;

Task<std::string> Read(std::string address) {
    auto* res = QelEngine::GameManager::Res();
    const auto loader = res ? res->LoadAsset<TextAsset>(address) : nullptr;
    if (!loader) co_return "(no loader)";
    const Ref<TextAsset> asset = co_await loader->GetAsset(false);
    std::string text = asset ? asset->text() : "(missing)";
    loader->Release();
    co_return text;
}

Task<> Report() {
    const std::string downloaded = co_await Read("Assets/ResOnline/Config/Probe.bytes");
    const std::string fetched = co_await Read("Assets/ResOnline/Story/Probe.bytes");
    Console::Info(fmt::format("probe read [{}] [{}]", downloaded, fetched));
}

}  // namespace

void HotFixMain::Main() {
    Console::Info("probe started");
    // Runs on with the frames; the run frees it if it is still waiting when the app quits.
    [[maybe_unused]] const Task<> report = Report();
}

}  // namespace HotFixCode
