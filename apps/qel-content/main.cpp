/*
 * A command line tool with five subcommands: it starts a game's folder, makes keys, packs content,
 * builds the HUD's atlas or serves a content folder. The parser fills variables that the
 * subcommands share, and main then runs the one that was named. Errors thrown by that work end in
 * one place, as a line on the console and exit status 1. Serving is the one command that waits,
 * until SIGTERM or SIGINT.
 */
#include <csignal>
#include <map>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "platform/base/Console.h"
#include "qel-content/ContentServer.h"
#include "qel-content/HudAtlas.h"
#include "qel-content/Publisher.h"
#include "qel-content/Starter.h"

namespace {

using Platform::Console::Info;

constexpr int kDefaultPort = 8470;

// The publication must be complete by now, its folder included. The total counts the bundles that
// the manifest lists, not what this run wrote.
void Pack(const Content::Publication& publication) {
    const Platform::Manifest manifest = Content::Publish(publication);
    std::int64_t bytes = 0;
    for (const Platform::BundleInfo& bundle : manifest.bundles()) bytes += bundle.size;
    Info(fmt::format("published version {} in {}: {} bundles, {} bytes", publication.version,
                     publication.folder.string(), manifest.bundles().size(), bytes));
}

void ServeUntilStopped(const std::string& folder, int port) {
    // Blocked before the server's threads exist, so that they inherit the mask and the signal comes to sigwait.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    // The server lives as long as this scope, so it must be declared before the wait, and the
    // return from sigwait is what ends it. The address is asked of the server because port 0
    // leaves the choice of port to it.
    const Content::ContentServer server(folder, port);
    Info("listening on " + server.url());
    int signal = 0;
    // Takes either signal off the pending ones instead of letting it kill the process, so the
    // server's destructor runs and main returns 0.
    sigwait(&stops, &signal);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app("Publishes the downloadable content of a QelEngine game, and serves it for development.");
    // Exactly one subcommand must be given. The chain of branches in main relies on this: its last
    // branch takes serve without testing for it.
    app.require_subcommand(1);
    app.failure_message([](const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\n"; });
    std::string folder;

    CLI::App& start = *app.add_subcommand("new", "Write a starting game that runs on this installed copy");
    start.add_option("DIR", folder, "A new or empty folder for app/, art/, content/, keys/ and gameplay/")->required();

    // Like the other subcommands, this one binds its folder to the same variable. They cannot
    // overwrite each other's value, since one run accepts a single subcommand.
    CLI::App& keygen = *app.add_subcommand("keygen", "Make the key pair for gameplay code");
    keygen.add_option("DIR", folder, "Where signing.pem and trusted.pem go")->required();

    // The keys are the names that --platform accepts, and the values are the folders below the
    // content root.
    const std::map<std::string, std::string> platformFolders{
        {"PC", "CDN/PC"}, {"Android", "CDN/Android"}, {"IPhone", "CDN/IPhone"}, {"WebGL", "Res/WebGL"}};
    std::string platform = "PC";
    Content::Publication publication;
    CLI::App& pack = *app.add_subcommand("pack", "Publish a source folder as one version of the package");
    pack.add_option("SRC", publication.source, "The source folder, with its package.json")->required();
    pack.add_option("--version", publication.version, "The version's name")->required();
    pack.add_option("--key", publication.signingKey, "signing.pem, for the files that package.json names");
    pack.add_option("--trusted", publication.trustedKey,
                    "The app's trusted.pem: refuses to publish unless --key is its private half");
    pack.add_option("--out", folder, "The content server's root")->required();
    // The transform rewrites the text to the key's own spelling, so "android" becomes "Android".
    // Without it the lookup with at(), which minds case, would throw for a name that the check had
    // let through.
    pack.add_option("--platform", platform, "Chooses the folder below the root")
        ->transform(CLI::IsMember(platformFolders, CLI::ignore_case))
        ->capture_default_str();

    std::string sprites;
    CLI::App& atlas = *app.add_subcommand("atlas", "Make the HUD's atlas and its configuration from sprite images");
    atlas.add_option("SRC", sprites, "A folder of images, one a sprite; its name is the atlas's")->required();
    atlas.add_option("--out", folder, "The app's HUD folder, such as app/Resources/HUD")->required();

    int port = kDefaultPort;
    CLI::App& serve = *app.add_subcommand("serve", "Be the account server and the content server, on loopback");
    serve.add_option("DIR", folder, "The content server's root")->required();
    serve.add_option("--port", port, "0 picks a free one")->check(CLI::Range(0, 65535))->capture_default_str();

    // Returns from main on a parse error, and also after --help, so nothing below runs with
    // options half filled.
    CLI11_PARSE(app, argc, argv);
    try {
        // A subcommand converts to true when the command line named it.
        if (start) {
            Content::MakeStarter(folder, Content::InstalledStarter(), Content::InstalledPrefix());
            Info(fmt::format("wrote a starting game to {}: build gameplay/, pack content/ and serve it", folder));
        } else if (keygen) {
            Content::MakeKeys(folder);
            Info(
                fmt::format("wrote signing.pem (keep it secret) and trusted.pem (ship it with the app) to {}", folder));
        } else if (atlas) {
            Content::WriteHudAtlas(sprites, folder);
            Info(fmt::format("wrote the atlas of {} and its configuration to {}", sprites, folder));
        } else if (pack) {
            // With --out /srv/root and --platform iphone this gives /srv/root/CDN/IPhone. It is
            // set here because both options are known only after parsing.
            publication.folder = std::filesystem::path(folder) / platformFolders.at(platform);
            Pack(publication);
        } else {
            ServeUntilStopped(folder, port);
        }
    } catch (const std::exception& error) {
        Platform::Console::Error(error.what());
        return 1;
    }
}
