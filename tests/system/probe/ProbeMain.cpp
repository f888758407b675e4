// Gameplay code for the system tests. It reads one asset that the update downloads and four that are fetched when
// they are first loaded, and writes them all, so that a test sees which content the launcher has started.

#include <string>
#include <vector>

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

/// The story's assets lie in bundles of their own, fetched when they are first loaded; all four loads go out at once.
Task<> Report() {
    const std::string downloaded = co_await Read("Assets/ResOnline/Config/Probe.bytes");
    std::vector<Task<std::string>> fetches;
    for (int part = 1; part <= 4; ++part)
        fetches.push_back(Read(fmt::format("Assets/ResOnline/Story/Probe{}.bytes", part)));
    std::string report = fmt::format("probe read [{}]", downloaded);
    for (const Task<std::string>& fetch : fetches) report += fmt::format(" [{}]", co_await fetch);
    Console::Info(report);
}

}  // namespace

void HotFixMain::Main() {
    Console::Info("probe started");
    // Runs on with the frames; the run frees it if it is still waiting when the app quits.
    [[maybe_unused]] const Task<> report = Report();
}

}  // namespace HotFixCode
