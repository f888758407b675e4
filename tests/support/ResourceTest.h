#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/EnvirConfig.h"
#include "platform/packages/Manifest.h"
#include "resources/DownloadConsent.h"
#include "resources/ResMgr.h"
#include "support/EngineTest.h"
#include "support/TestServer.h"

namespace Testing {

/// An engine with a content server and a ResMgr in the host mode:
///
///     AddContent("Assets/ResOnline/a.txt", "hello");
///     PublishAndUpdate();
///     auto text = Await(res->LoadAsset<TextAsset>("Assets/ResOnline/a.txt")->GetAsset(true));
///
/// Below `folder`, the source is content/, the server's root cdn/ and the key pair keys/, with its public half also in
/// app/. The Hub slots of `config`, `envir`, `consent` and `res` are filled.
class ResourceTest : public EngineTest {
protected:
    ResourceTest();
    ~ResourceTest() override;

    void AddContent(const std::string& address, std::string_view content) const;
    Platform::Manifest Publish(const std::string& version = "1") const;
    /// Set-up, version, manifest and download, as the launcher runs them; false at the first that fails.
    bool Update();
    /// Throws when the update fails.
    void PublishAndUpdate(const std::string& version = "1");

    /// Counts from the next Update on.
    void UsePlayMode(Platform::PlayMode mode);
    /// Quits as the app does, and starts again on the same folders with a fresh `config` and an initialized `res`.
    void Relaunch();

    QelEngine::Manager::Model::VersionModel& front() const { return *res->Version(); }
    std::filesystem::path cacheFolder() const { return folder / "data/packages/Brume"; }

    TestServer server;
    Ref<BaseGameCfg> config;
    Ref<QelEngine::Manager::EnvirConfig> envir;
    QelEngine::DownloadConsent consent;
    std::unique_ptr<QelEngine::Manager::ResMgr> res;

private:
    void Launch();
    void Close();
};

}  // namespace Testing
