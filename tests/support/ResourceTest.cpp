/*
 * Joins an engine to a local content server, with a key pair and folders of its own. The
 * constructor prepares the folders, keys and server, then Launch builds the configuration and the
 * resource manager and registers them with the Hub. Close takes the engine down, and Relaunch runs
 * Close and Launch around a Restart, while server, folders and `consent` stay as they are.
 */
#include "support/ResourceTest.h"

#include "core/EngineLayer.h"
#include "core/Hub.h"
#include "qel-content/Publisher.h"

namespace Testing {

using namespace Platform;
using namespace QelEngine;

ResourceTest::ResourceTest() {
    std::filesystem::create_directories(folder / "content");
    Content::MakeKeys(folder / "keys");
    folder.Write("app/trusted.pem", folder.Read("keys/trusted.pem"));
    server.Serve(folder / "cdn");
    Launch();
}

ResourceTest::~ResourceTest() {
    Close();
}

void ResourceTest::AddContent(const std::string& address, std::string_view content) const {
    folder.Write("content/" + address, content);
}

Manifest ResourceTest::Publish(const std::string& version) const {
    return Content::Publish({.source = folder / "content",
                             .version = version,
                             .signingKey = folder / "keys/signing.pem",
                             .folder = folder / "cdn/CDN/PC"});
}

bool ResourceTest::Update() {
    // The engine's time stands still, so that a test begins at the same moment however long this has taken.
    return Await(front().InitPackage(), 0) && Await(front().RequestPackageVersion(), 0) &&
           Await(front().RunUpdate(), 0);
}

void ResourceTest::PublishAndUpdate(const std::string& version) {
    Publish(version);
    if (!Update()) throw std::runtime_error("the update has failed");
}

// Needs `config` and `envir`, so Launch calls it only after making both.
void ResourceTest::UsePlayMode(PlayMode mode) {
    config->GameKeyCfg->assetMode = mode;
    envir->InitByGameKeyConfig(*config);
}

void ResourceTest::Relaunch() {
    Close();
    Restart();
    Launch();
}

void ResourceTest::Launch() {
    config = Make<BaseGameCfg>();
    config->GameKeyCfg = Make<GameKeyCfg>();
    config->GameKeyCfg->assetUrl = server.url();
    config->GameKeyCfg->UseSubPack = false;
    envir = Make<Manager::EnvirConfig>();
    res = std::make_unique<Manager::ResMgr>();

    // The Hub gets plain pointers to members of this fixture. Init comes last, when the four slots
    // and the play mode are set.
    Hub::Set(config.get());
    Hub::Set(envir.get());
    Hub::Set(&consent);
    Hub::Set(res.get());
    UsePlayMode(PlayMode::Host);
    EngineLayer::Init(*res);
}

// A Close after `res` is gone skips the disposal. `res` is destroyed after Quit, so it still
// exists while the engine quits.
void ResourceTest::Close() {
    if (engine && res) EngineLayer::Dispose(*res);
    Quit();
    res.reset();
}

}  // namespace Testing
