#include "LauncherTest.h"

#include <algorithm>
#include <fstream>

#include "core/Hub.h"
#include "launcher/AuthoredTypes.h"
#include "launcher/HotFixMgr.h"
#include "platform/assets/AppDescription.h"
#include "platform/device/Pointer.h"
#include "platform/device/Preferences.h"
#include "platform/ui/Canvas.h"
#include "qel-content/Publisher.h"
#include "support/DefaultFontFile.h"

namespace Testing {

using namespace Platform;
using namespace QelEngine;
namespace fs = std::filesystem;

namespace {

const fs::path kSample = QEL_SAMPLE_FOLDER;
/// The sample's content as the build lays it out, with its gameplay code.
const fs::path kSampleContent = QEL_SAMPLE_CONTENT;

}  // namespace

LauncherTest::LauncherTest() {
    fs::copy(kSample / "app", folder / "app", fs::copy_options::recursive);
    fs::copy(kSampleContent, folder / "content", fs::copy_options::recursive);
    Content::MakeKeys(folder / "keys");
    folder.Write("app/trusted.pem", folder.Read("keys/trusted.pem"));
    InstallDefaultFont();
    server.Serve(folder / "cdn");
    AnswerConfiguration(nlohmann::json::object());
    server.Answer("/accsvr/beforeEnterGameDot/addDot", {.body = "{}"});

    m_config = nlohmann::json::parse(folder.Read("app/config.json"));
    Configure([&](nlohmann::json& channel) {
        channel["GameUrl"] = server.url();
        channel["fallbackGameUrls"] = nlohmann::json::array();
        channel["fallbackCDN"] = {server.url() + "/"};
        channel["assetUrl"] = server.url();
    });
}

LauncherTest::~LauncherTest() {
    Quit();
}

void LauncherTest::AnswerConfiguration(nlohmann::json answer, int status) {
    if (!answer.is_object() || !answer.contains("updateUrl")) answer["updateUrl"] = server.url();
    server.Answer("/accsvr/urlConfig/getConfig", {.status = status, .body = answer.dump()});
}

void LauncherTest::Configure(const std::function<void(nlohmann::json& channel)>& change) {
    change(m_config["GameKeyCfg"]);
    folder.Write("app/config.json", m_config.dump(4));
}

void LauncherTest::Publish(const std::string& version) {
    const Manifest manifest = Content::Publish({.source = folder / "content",
                                                .version = version,
                                                .signingKey = folder / "keys/signing.pem",
                                                .folder = folder / "cdn/CDN/PC"});
    for (const BundleInfo& bundle : manifest.bundles())
        if (std::ranges::count(bundle.tags, "main") > 0) m_mainBundles.insert(bundle.fileName());
}

std::size_t LauncherTest::MainBundleRequests() const {
    return std::ranges::count_if(server.requests(std::string(BundleInfo::kSuffix)),
                                 [&](const TestServer::Request& request) {
                                     return m_mainBundles.contains(request.path.substr(request.path.rfind('/') + 1));
                                 });
}

void LauncherTest::Start() {
    AddAuthoredTypes();
    const auto app = AppDescription::Load(folder / "app");
    ASSERT_TRUE(app) << app.error();
    const auto started = app->Start();
    ASSERT_TRUE(started) << started.error();
}

void LauncherTest::Relaunch() {
    Restart();
    Start();
}

void LauncherTest::StepUntilUpdated() {
    StepUntil([] { return GameManager::UpdateMgr() && GameManager::UpdateMgr()->m_bUpdateSuccess; });
    StepUntil([] { return HotFixMgr::Instance().HasCalledMain(); });
    EXPECT_THAT(console.TakeInfos(), testing::Contains("sample gameplay started"));
    // The hub's last tracking request follows.
    if (Preferences::GetInt("PlatformTracking_IsOver") != 1) {
        StepUntil([&] {
            const auto codes = TrackingCodes();
            return !codes.empty() && codes.back() == 2;
        });
    }
}

std::vector<std::string> LauncherTest::StepUntilAnError() {
    std::vector<std::string> errors;
    StepUntil([&] {
        std::ranges::move(console.TakeErrors(), std::back_inserter(errors));
        return !errors.empty();
    });
    Step();
    std::ranges::move(console.TakeErrors(), std::back_inserter(errors));
    return errors;
}

Ref<UI_Prompt> LauncherTest::StepUntilPrompt(int tipId) {
    StepUntil([&] {
        const Ref<UI_Prompt> prompt = *UI_Prompt::ui;
        return prompt && prompt->u_textDes->sceneObject()->GetComponent<I18nTextValue>()->i18nId() == tipId;
    });
    Step();
    return *UI_Prompt::ui;
}

void LauncherTest::PressSure() {
    const Ref<UI_Prompt> prompt = *UI_Prompt::ui;
    ASSERT_TRUE(prompt && prompt->u_btnSure->sceneObject()->activeInHierarchy());
    const Vector3 centre = prompt->u_btnSure->transform()->position();
    const Vector2 at{centre.x, centre.y};
    ASSERT_EQ(Canvas::ObjectAt(at), prompt->u_btnSure->sceneObject());
    Pointer::Incoming().Press(at);
    Step();
    Pointer::Incoming().Release(at);
    Step();
}

void LauncherTest::MoveBundles(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& file : fs::directory_iterator(from)) {
        if (file.path().extension() == ".bundle") fs::rename(file.path(), to / file.path().filename());
    }
}

std::vector<nlohmann::ordered_json> LauncherTest::TrackingBodies() const {
    std::vector<nlohmann::ordered_json> bodies;
    for (const TestServer::Request& request : server.requests("/accsvr/beforeEnterGameDot/addDot"))
        bodies.push_back(nlohmann::ordered_json::parse(request.body));
    return bodies;
}

std::vector<int> LauncherTest::TrackingCodes() const {
    std::vector<int> codes;
    for (const auto& body : TrackingBodies()) codes.push_back(body["clientType"].get<int>());
    return codes;
}

std::string LauncherTest::TipText(int tipId) const {
    std::string tip = GameManager::hotFixLanguage()->GetTipCN(tipId);
    for (std::size_t at; (at = tip.find("\\n")) != std::string::npos;) tip.replace(at, 2, "\n");
    return tip;
}

}  // namespace Testing
