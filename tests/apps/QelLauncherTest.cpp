/*
 * Runs the launcher as a child process and judges it from outside, by its exit status, output,
 * error text and saved picture. The fixture writes a small working app into a temporary folder;
 * the tests then vary the options, the app's configuration or the environment. Refused input must
 * give a single line of error text and a failing status, while a good run must end with status 0.
 */
#include <csignal>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/VirtualDisplay.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::HasSubstr;
using testing::Not;

constexpr Color32 kBackground{0, 0, 255, 255}, kRed{255, 0, 0, 255};

/// An app whose start scene shows a red square, four units a side, in the middle of a blue screen ten units high, and
/// the launcher to run it.
class QelLauncherTest : public testing::Test {
protected:
    // One pixel at 0.25 pixels per unit gives the square its side: 1 / 0.25 = 4 units. The
    // camera's colour is kBackground in hex, so the two must change together.
    QelLauncherTest() {
        folder.Write("app/app.json",
                     R"({"identifier": "org.example.square", "version": "2.0", "startScene": "Start"})");
        folder.Write("app/Resources/Square.png", AsText(*EncodePng(Bitmap(1, 1, kRed))));
        folder.Write("app/Resources/Square.png.json", R"({"pixelsPerUnit": 0.25})");
        folder.Write("app/Resources/Scenes/Start.scene", R"({"objects": [
            {"position": [0, 0, -10], "components": [{"type": "Camera", "backgroundColor": "#0000FF"}]},
            {"components": [{"type": "SpriteRenderer", "sprite": {"asset": "Square.png"}}]}]})");
    }

    /// The driver of a display leaks as it unloads, which is not the launcher's to answer for: only a run with
    /// `--display none` is checked for leaks.
    ChildProcess Launch(std::vector<std::string> options, std::map<std::string, std::string> environment = {}) {
        // An ASAN_OPTIONS passed by the caller stays, since emplace does not replace an existing
        // key.
        if (std::ranges::find(options, "none") == options.end()) environment.emplace("ASAN_OPTIONS", "detect_leaks=0");
        options.insert(options.begin(), QEL_LAUNCHER);
        return ChildProcess(options, folder.path(), environment);
    }

    // The options that a working run needs, followed by the caller's. The fixture does not create
    // the data folder, so the launcher has to.
    std::vector<std::string> Runs(std::vector<std::string> more) const {
        std::vector<std::string> options{"--app", (folder / "app").string(), "--data", (folder / "data").string()};
        options.insert(options.end(), more.begin(), more.end());
        return options;
    }

    // Needs a run that has saved shot.png, which is why callers first assert that the launcher
    // ended with status 0.
    Bitmap Screenshot() const { return *DecodeImage(*ReadFile(folder / "shot.png")); }

    // googletest builds a new fixture for each test, so files written by one test do not reach
    // another.
    TempFolder folder;
};

TEST_F(QelLauncherTest, HelpNamesEveryOption) {
    ChildProcess launcher = Launch({"--help"});
    EXPECT_EQ(launcher.Wait(), 0);
    for (const char* option : {"--app", "--data", "--display", "--size", "--seconds", "--screenshot"})
        EXPECT_THAT(launcher.output(), HasSubstr(option));
}

TEST_F(QelLauncherTest, BadInputIsOneLineThatNamesTheOptionOrFile) {
    // A plain file where the cases below need a folder: neither file/data nor file/x.png can be
    // created beneath it.
    folder.Write("file", "");
    // This folder exists, so it passes the check that refuses "nowhere" with 105, and fails with
    // status 1 for want of app.json.
    folder.Write("empty/readme.txt", "");
    const std::string app = (folder / "app").string(), data = (folder / "data").string();
    // The statuses of the launcher's page: 105 for a value, 106 for a missing option, 109 for an extra argument.
    struct Case {
        std::vector<std::string> options;
        std::string complaint;
        int status;
    };
    // The two bad sizes fail differently: "640" lacks the form of a size, while "0x480" has it but
    // holds a zero.
    const Case cases[] = {
        {{"--data", data}, "--app is required", 106},
        {{"--app", (folder / "nowhere").string(), "--data", data}, "--app: Directory does not exist", 105},
        {{"--app", (folder / "empty").string(), "--data", data}, "app.json", 1},
        {{"--app", app, "--data", (folder / "file/data").string()}, "--data", 1},
        {{"--app", app, "--data", data, "--display", "tv"}, "--display: tv not in", 105},
        {{"--app", app, "--data", data, "--size", "640"}, "--size: must be WIDTHxHEIGHT", 105},
        {{"--app", app, "--data", data, "--size", "0x480"}, "not 0x480", 105},
        {{"--app", app, "--data", data, "--seconds", "-1"}, "--seconds", 105},
        {{"--app", app, "--data", data, "--bogus"}, "--bogus", 109},
        {{"--app", app, "--data", data, "--display", "none", "--screenshot", "x.png"},
         "--screenshot needs a picture",
         1},
        {{"--app", app, "--data", data, "--display", "offscreen", "--seconds", "0", "--screenshot",
          (folder / "file/x.png").string()},
         "--screenshot",
         1},
    };
    for (const auto& [options, complaint, status] : cases) {
        ChildProcess launcher = Launch(options);
        EXPECT_EQ(launcher.Wait(), status) << complaint;
        const std::string errors = launcher.errors();
        EXPECT_THAT(errors, HasSubstr(complaint));
        EXPECT_EQ(std::ranges::count(errors, '\n'), 1) << errors;
    }
}

TEST_F(QelLauncherTest, ABrokenConfigurationEndsTheLauncherBeforeItStarts) {
    // "not JSON" begins like null and breaks at its second letter, hence column 2. In the last
    // case, 18 characters of valid JSON precede the NUL, hence column 19; the text after it must
    // not be silently ignored.
    const std::pair<std::string, std::string> cases[] = {
        {"not JSON", "config.json: line 1, column 2: syntax error"},
        {"{}", R"(config.json: the file needs the member "GameKeyCfg")"},
        {R"({"GameKeyCfg": {}, "Typo": 1})", "config.json: Typo is not a known member"},
        {R"({"GameKeyCfg": {"assetMode": 9}})", "config.json: GameKeyCfg.assetMode must be 0 to 4, not 9"},
        {std::string(R"({"GameKeyCfg": {}})") + '\0' + "]]]", "config.json: line 1, column 19: a NUL byte"},
    };
    for (const auto& [config, complaint] : cases) {
        SCOPED_TRACE(config);
        folder.Write("app/config.json", config);
        // The app is otherwise the working one, so only the configuration can stop it. The time
        // limit ends a launcher that wrongly accepts it, and the status then fails the test
        // instead of leaving it to hang.
        ChildProcess launcher = Launch(Runs({"--display", "none", "--seconds", "5"}));
        EXPECT_EQ(launcher.Wait(), 1);
        EXPECT_THAT(launcher.errors(), HasSubstr(complaint));
        EXPECT_EQ(std::ranges::count(launcher.errors(), '\n'), 1) << launcher.errors();
        // A running app prints this text, so its absence shows that the refusal came before the
        // start.
        EXPECT_THAT(launcher.output(), Not(HasSubstr("runs from")));
    }
}

TEST_F(QelLauncherTest, OpensTheStartSceneOffscreenAndSavesTheLastFrame) {
    ChildProcess launcher = Launch(Runs({"--display", "offscreen", "--size", "64x48", "--seconds", "0.2",
                                         "--screenshot", (folder / "shot.png").string()}));
    ASSERT_EQ(launcher.Wait(), 0) << launcher.errors();
    EXPECT_THAT(launcher.output(), HasSubstr("org.example.square 2.0 runs from"));
    EXPECT_TRUE(is_directory(folder / "data"));

    const Bitmap shot = Screenshot();
    ASSERT_EQ(std::pair(shot.width(), shot.height()), std::pair(64, 48));
    // With ten units over 48 pixels, a unit is 4.8 pixels and the square 19.2. Around the centre
    // (32, 24) it spans about 22 to 42 across and 14 to 34 down, so this point is well inside it
    // and (2, 2) well outside, both clear of blended edges.
    EXPECT_EQ(shot.at(32, 24), kRed);
    EXPECT_EQ(shot.at(2, 2), kBackground);
}

TEST_F(QelLauncherTest, SigtermEndsTheRunCleanly) {
    // No time limit is given, so the signal is what must end this run.
    ChildProcess launcher = Launch(Runs({"--display", "none"}));
    // The line comes while the app runs.
    ASSERT_TRUE(launcher.WaitForOutput("runs from")) << launcher.errors();
    // Sent before the app runs, the signal could meet its default action, which kills the process
    // without an exit status of 0.
    launcher.Signal(SIGTERM);
    EXPECT_EQ(launcher.Wait(), 0);
    // Without a display the leak check stays on, so in a build with that sanitizer a leak report
    // would show up here too.
    EXPECT_EQ(launcher.errors(), "");
}

TEST_F(QelLauncherTest, AWindowNeedsADisplayAndShowsTheSceneOnOne) {
    // The empty values hide any display of the machine that runs the test. No --display is passed,
    // so the message below also shows that a window is the default.
    ChildProcess nowhere =
        Launch(Runs({"--seconds", "0"}), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", ""}});
    EXPECT_NE(nowhere.Wait(), 0);
    // One line, the launcher's own, and nothing of the drivers that could not find one.
    EXPECT_EQ(nowhere.errors(),
              "error: --display window: cannot open a window: there is no display: neither DISPLAY "
              "nor WAYLAND_DISPLAY is set; --display offscreen draws without one\n");

    const auto display = VirtualDisplay::Start();
    // The refusal above has been checked by now, so a machine without an X server skips only the
    // drawing.
    if (!display) GTEST_SKIP() << "no X server can start here";
    ChildProcess launcher =
        Launch(Runs({"--size", "64x48", "--seconds", "0.2", "--screenshot", (folder / "shot.png").string()}));
    ASSERT_EQ(launcher.Wait(), 0) << launcher.errors();
    EXPECT_EQ(Screenshot().at(32, 24), kRed);
}

}  // namespace
