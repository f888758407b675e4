/*
 * Runs a packaged app in a window, offscreen or without a display. The options are checked while
 * they are parsed, and RunApp relies on that; it then loads the app's description, opens the
 * display, builds the engine and drives it until something stops it. A signal handler shares one
 * flag with the run loop, so a stop is noticed between steps of the loop and not in the middle of
 * one. Failures come back as results or exceptions, and both become a console line and exit status
 * 1.
 */
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include "launcher/AuthoredTypes.h"
#include "launcher/GameConfigFile.h"
#include "platform/Engine.h"
#include "platform/assets/AppDescription.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/device/AppSettings.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RenderDevice.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

struct Options {
    fs::path app;
    fs::path data;
    std::string display = "window";
    std::string size = "540x960";
    // Empty means no time limit, which differs from 0, a limit reached at once.
    std::optional<double> seconds;
    fs::path screenshot;
};

struct ScreenSize {
    int width = 0, height = 0;
};

// Set from a signal handler, so lock-free and nothing more.
std::atomic<bool> s_stopRequested = false;

void RequestStop(int /*signal*/) {
    s_stopRequested = true;
}

// Answers nothing for text that is not exactly a size. CheckSize and RunApp both use it, so what
// the command line accepts and what is read later cannot differ.
std::optional<ScreenSize> ParseSize(const std::string& text) {
    ScreenSize size;
    char separator = 0, rest = 0;
    // The fourth field is there to catch trailing text: "540x960" fills three fields and passes,
    // "540x960p" fills four and "540x" two, and both fail. "540*960" fills three but has the wrong
    // separator.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &size.width, &separator, &size.height, &rest) != 3 || separator != 'x' ||
        !Bitmap::IsValidSize(size.width, size.height))
        return std::nullopt;
    return size;
}

std::string CheckSize(const std::string& text) {
    // To CLI11 an empty string means that the value is valid; other text is the error to show.
    if (ParseSize(text)) return {};
    return fmt::format("must be WIDTHxHEIGHT with sides of 1 to {} pixels, not {}", Bitmap::kLargestSide, text);
}

// The whole text must be one number: "1.5" ends at 3 of 3 characters, while "1.5s" ends at 3 of 4
// and is refused.
std::string CheckSeconds(const std::string& text) {
    std::size_t end = 0;
    double seconds = -1;
    try {
        seconds = std::stod(text, &end);
    } catch (const std::logic_error&) {
        // For empty text the end equals the size, 0, so it is the -1 still in seconds that refuses
        // it. Text too large for a double also lands here, since out_of_range is a logic_error
        // too.
        end = 0;
    }
    if (end == text.size() && seconds >= 0) return {};
    return fmt::format("must be a number of seconds, 0 or more, not {}", text);
}

int Fail(std::string_view line) {
    Console::Error(line);
    return 1;
}

// The display must be one of the three names that the option admits, since anything but "none" and
// "window" opens offscreen.
Result<std::unique_ptr<Backend>> OpenDisplay(const std::string& display, ScreenSize size) {
    if (display == "none") return Backend::Headless();
    auto backend = display == "window" ? Backend::OpenWindow("QelEngine", size.width, size.height)
                                       : Backend::OpenOffscreen(size.width, size.height);
    if (!backend && display == "window")
        return Failure{fmt::format("--display window: {}; --display offscreen draws without one", backend.error())};
    if (!backend) return Failure{fmt::format("--display {}: {}", display, backend.error())};
    return backend;
}

/// The picture of the frame drawn last.
Result<> SaveLastFrame(const fs::path& file) {
    const auto picture = RenderDevice::Current().Screenshot();
    if (!picture) return picture.failure();
    const auto png = EncodePng(*picture);
    if (!png) return png.failure();
    return ReplaceFile(file, *png);
}

/// Runs the app until it quits, the time is up or a signal asks it to stop. Answers the exit status.
int RunApp(const Options& options) {
    const auto app = AppDescription::Load(options.app);
    if (!app) return Fail(app.error());
    // Read again by the hub, but refused here, before a window shows an update screen that would never move.
    if (const fs::path config = options.app / QelEngine::kGameConfigFile; fs::exists(config)) {
        if (const auto read = QelEngine::LoadGameConfig(config); !read) return Fail(read.error());
    }
    // create_directories answers false for a folder that already exists, so false alone is no
    // failure; the error code decides.
    if (std::error_code error; !fs::create_directories(options.data, error) && error)
        return Fail(fmt::format("--data {}: {}", options.data.string(), error.message()));
    // Text given to --size has passed CheckSize, so there is a value to take.
    const ScreenSize size = *ParseSize(options.size);
    auto display = OpenDisplay(options.display, size);
    if (!display) return Fail(display.error());

    Device device = Device::ThisMachine();
    // Absolute, so that addresses made from them hold wherever they are used.
    device.appFolder = fs::absolute(options.app).lexically_normal();
    // Normalizing works on the text alone and follows no links: ../data seen from /srv becomes
    // /data.
    device.dataFolder = fs::absolute(options.data).lexically_normal();
    // A display describes itself; without one, this is the screen.
    device.screenWidth = size.width;
    device.screenHeight = size.height;
    SystemClock clock;
    // Declared after the clock, so it is destroyed before the clock that it was given.
    Engine engine(std::move(device), clock, *std::move(display));

    QelEngine::AddAuthoredTypes();
    if (const auto started = app->Start(); !started) return Fail(started.error());
    Console::Info(fmt::format("{} {} runs from {}", app->identifier, app->version, options.app.string()));
    // With --seconds 0 the condition holds the first time it is asked. A signal that came during
    // loading counts as well, because the flag stays set.
    engine.Run([&] { return s_stopRequested || (options.seconds && Time::realTime() >= *options.seconds); });

    const int status = AppSettings::Current().exitStatus;
    if (options.screenshot.empty()) return status;
    // Must happen while the engine is still in scope, as the picture comes from the current render
    // device. A failed save replaces the app's own exit status with 1.
    if (const auto saved = SaveLastFrame(options.screenshot); !saved)
        return Fail(fmt::format("--screenshot {}: {}", options.screenshot.string(), saved.error()));
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli("Runs a QelEngine app from its packaged files.");
    cli.failure_message([](const CLI::App*, const CLI::Error& error) { return std::string(error.what()) + "\n"; });
    Options options;
    cli.add_option("--app", options.app, "The packaged files, with app.json")
        ->required()
        ->check(CLI::ExistingDirectory);
    cli.add_option("--data", options.data, "Where the cache and the preferences go; made when missing")->required();
    cli.add_option("--display", options.display, "Where the frames go")
        ->check(CLI::IsMember({"window", "offscreen", "none"}))
        ->capture_default_str();
    cli.add_option("--size", options.size, "The screen, as WIDTHxHEIGHT")->check(CheckSize)->capture_default_str();
    cli.add_option("--seconds", options.seconds, "Quits after that many seconds")->check(CheckSeconds);
    cli.add_option("--screenshot", options.screenshot, "Saves the last frame there, as PNG");
    CLI11_PARSE(cli, argc, argv);
    // Concerns two options together, which the checks of single options cannot see. Refusing here
    // spares a whole run that could not save its picture at the end.
    if (!options.screenshot.empty() && options.display == "none")
        return Fail("--screenshot needs a picture: give --display window or offscreen");

    // Installed before the app loads, so that an early signal is remembered in the flag and does
    // not kill the process.
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGINT, RequestStop);
    try {
        return RunApp(options);
    } catch (const std::exception& error) {
        return Fail(error.what());
    }
}
