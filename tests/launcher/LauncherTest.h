#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "launcher/GameManager.h"
#include "launcher/UI_Prompt.h"
#include "support/EngineTest.h"
#include "support/TestServer.h"

namespace Testing {

/// The sample app, started as the launcher starts it, against one loopback server that is both the account server and
/// the content server. Its source content is `folder / "content"`, published to `folder / "cdn"`:
///
///     Publish();
///     Start();
///     StepUntilUpdated();
///     EXPECT_THAT(TrackingCodes(), ElementsAre(1, 997));
class LauncherTest : public EngineTest {
public:
    LauncherTest();
    ~LauncherTest() override;

    /// The account server's answer to the configuration request; updateUrl is the server unless set.
    void AnswerConfiguration(nlohmann::json answer, int status = 200);
    /// Changes config.json of the packaged files; the server's address stands everywhere until then.
    void Configure(const std::function<void(nlohmann::json& channel)>& change);
    void Publish(const std::string& version = "1");

    /// Opens the start scene, as the launcher program does.
    void Start();
    /// Quits and starts again on the same folders.
    void Relaunch();
    void StepUntilUpdated();
    /// Steps until the console has an error, and answers the errors of the next frame too.
    std::vector<std::string> StepUntilAnError();
    /// Steps until the prompt shows that tip.
    Ref<QelEngine::UI_Prompt> StepUntilPrompt(int tipId);
    /// Presses the prompt's confirm button with the pointer.
    void PressSure();

    /// The codes of the tracking requests so far, and their bodies.
    std::vector<int> TrackingCodes() const;
    std::vector<nlohmann::ordered_json> TrackingBodies() const;
    std::size_t RequestCount(const std::string& pathPart) const { return server.requests(pathPart).size(); }
    /// The requests for bundles that some published version tags "main": those of the update, and not those that
    /// the gameplay code fetches at its first load.
    std::size_t MainBundleRequests() const;
    /// The tip's text in Chinese, with its line breaks.
    std::string TipText(int tipId) const;

    /// Takes the published bundles away, or brings them back.
    static void MoveBundles(const std::filesystem::path& from, const std::filesystem::path& to);

    using EngineTest::console;
    using EngineTest::folder;
    TestServer server;

private:
    std::set<std::string> m_mainBundles;

    nlohmann::json m_config;
};

}  // namespace Testing
