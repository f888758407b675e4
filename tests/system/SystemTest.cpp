/*
 * Gives each system test a folder with a copy of the sample app and its content, and the steps to
 * publish versions, serve them, run the launcher as a child process and judge how it ends. Publish
 * writes texts that name their version, ContentOf builds the report expected from them, and
 * ContentSeen reads the one that the launcher printed. Serve or ServeFrom has to come before a
 * launch, as they point the app's configuration at the server. MeasureOneStart sets the span from
 * which AnyMoment draws.
 */
#include "system/SystemTest.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <regex>
#include <thread>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/base/Files.h"
#include "platform/packages/Manifest.h"
#include "platform/packages/Sha256.h"

namespace Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kReport = "probe read ";
constexpr const char* kGameplayCode = "Assets/ResOnline/HotUpdate/HotFixCode.bytes";
/// The assets that the probe loads at once, each in a bundle of its own that the update leaves to be fetched then.
constexpr int kStoryParts = 4;
/// Enough to spread an update over many frames, and to need a notice where a download is counted.
constexpr std::size_t kBallastBytes = 3 << 20;

/// Bytes that differ from version to version, and that no compression shrinks.
std::string BallastOf(const std::string& version) {
    // Seeded by the version, so publishing the same version again within a run writes the same
    // bytes.
    std::mt19937_64 random(std::hash<std::string>()(version));
    std::string bytes(kBallastBytes, '\0');
    // Only whole words are written. The size, 3145728 bytes, is a multiple of 8, so no zeros are
    // left at the end.
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + at, &word, 8);
    }
    return bytes;
}

/// The rest of the line that follows the text, once it is whole; empty when the process ends or the time runs out.
std::string LineAfter(ChildProcess& process, std::string_view text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    if (!process.WaitForOutput(text, timeout)) return {};
    for (;;) {
        // The text can arrive before the rest of its line, so the output is fetched anew until the
        // newline is there. The search finds the first occurrence, so a later line with the same
        // text is not seen.
        const std::string output = process.output();
        const std::size_t begin = output.find(text) + text.size();
        if (const std::size_t end = output.find('\n', begin); end != std::string::npos)
            return output.substr(begin, end - begin);
        if (Clock::now() > deadline) return {};
        std::this_thread::sleep_for(5ms);
    }
}

void PointTheAppAt(const TempFolder& folder, const std::string& url) {
    // Every server of the configuration, fallbacks included, is this one, so that nothing else on the machine
    // answers in its place.
    const std::string config = folder.Read("app/config.json");
    // The pattern covers the ports 8470 to 8479 and leaves the path behind them alone. Once they
    // are replaced, a later call normally finds nothing to change, so the app stays with the first
    // server it was pointed at.
    folder.Write("app/config.json", std::regex_replace(config, std::regex(R"(http://127\.0\.0\.1:847\d)"), url));
}

unsigned SeedOfThisRun() {
    // Text that does not begin with a number makes stoul throw, so a mistyped seed is not silently
    // replaced by a random one.
    if (const char* seed = std::getenv("QEL_SOAK_SEED")) return static_cast<unsigned>(std::stoul(seed));
    return std::random_device()();
}

}  // namespace

void ServeTheSample(TestServer& server, const TempFolder& folder) {
    // The server names itself as the content's address, so one TestServer plays both the account
    // server and the content server.
    const nlohmann::json configuration{
        {"updateUrl", server.url()}, {"need_forceupdate", 0}, {"force_update_url", ""}, {"isss", 0}};
    server.Answer("/accsvr/urlConfig/getConfig", {.body = configuration.dump()});
    server.Answer("/accsvr/beforeEnterGameDot/addDot", {.body = "{}"});
    server.Answer("/", {.body = "test server"});
    server.Serve(folder / "cdn");
    PointTheAppAt(folder, server.url());
}

SystemTest::SystemTest() {
    const fs::path sample = SAMPLE_FOLDER;
    fs::copy(sample / "app", folder / "app", fs::copy_options::recursive);
    fs::copy(sample / "content", folder / "source", fs::copy_options::recursive);
    // Has to follow the copy of the content, whose own gameplay code the probe replaces.
    fs::copy_file(PROBE_MODULE, folder / "source" / kGameplayCode, fs::copy_options::overwrite_existing);
    fs::create_directories(folder / "cdn");

    const unsigned seed = SeedOfThisRun();
    m_random.seed(seed);
    // So that a failure can be run again with the same moments.
    std::cout << "QEL_SOAK_SEED=" << seed << "\n";
}

SystemTest::~SystemTest() {
    // Empty unless Serve ran; a server handed to ServeFrom belongs to the test.
    if (m_server) m_server->Signal(SIGTERM);
}

void SystemTest::PlayTheSample() const {
    // Takes effect with the next Publish, which packs the source folder as it stands then.
    fs::copy_file(fs::path(SAMPLE_FOLDER) / "content" / kGameplayCode, folder / "source" / kGameplayCode,
                  fs::copy_options::overwrite_existing);
}

void SystemTest::Publish(const std::string& version) const {
    // ContentOf spells out the same texts, for the probe and for each story part, so the two have
    // to change together.
    folder.Write("source/Assets/ResOnline/Config/Probe.bytes", "version " + version);
    folder.Write("source/Assets/ResOnline/Config/Ballast.bytes", BallastOf(version));
    for (int part = 1; part <= kStoryParts; ++part) {
        folder.Write("source/Assets/ResOnline/Story/Probe" + std::to_string(part) + ".bytes",
                     "story " + std::to_string(part) + " of version " + version);
    }
    ChildProcess pack({QEL_CONTENT, "pack", (folder / "source").string(), "--version", version, "--key",
                       (fs::path(SAMPLE_FOLDER) / "keys/signing.pem").string(), "--out", (folder / "cdn").string()},
                      folder.path());
    // A failed assertion leaves only this method; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_EQ(pack.Wait(), 0) << pack.errors();
}

void SystemTest::Serve() {
    m_server.emplace(std::vector<std::string>{QEL_CONTENT, "serve", (folder / "cdn").string(), "--port", "0"},
                     folder.path());
    // The address is known only once the server has printed it, so the configuration is rewritten
    // after that.
    const std::string url = LineAfter(*m_server, "listening on ", 30s);
    ASSERT_FALSE(url.empty()) << m_server->errors();
    PointTheAppAt(folder, url);
}

void SystemTest::ServeFrom(TestServer& server) {
    ServeTheSample(server, folder);
}

std::string SystemTest::BundleOf(const std::string& address, const std::string& version) const {
    const std::string manifest = folder.Read("cdn/CDN/PC/" + Platform::Manifest::FileName("Brume", version));
    const auto parsed = Platform::Manifest::Parse(manifest, "Brume", version);
    // Throws instead of answering an empty name, with which a test would hold a path that is no
    // bundle's.
    if (!parsed || !parsed->Find(address)) throw std::runtime_error(address + ": not in version " + version);
    return parsed->Find(address)->fileName();
}

// Launches with the same data name share one folder and so its cache; a new name makes a first
// start.
ChildProcess SystemTest::Launch(const std::string& data, Display display) const {
    std::vector<std::string> arguments{QEL_LAUNCHER, "--app", (folder / "app").string(), "--data",
                                       (folder / data).string()};
    if (display == Display::None) {
        arguments.insert(arguments.end(), {"--display", "none"});
        return ChildProcess(arguments, folder.path());
    }
    // The battle test's tap positions are pixels of a window of this size, so they have to change
    // with it.
    arguments.insert(arguments.end(), {"--display", "window", "--size", "540x960"});
    // The display's driver and session bus leave some memory behind as they unload, which is theirs to answer for.
    return ChildProcess(arguments, folder.path(),
                        {{"LSAN_OPTIONS", std::string("suppressions=") + DISPLAY_LEAKS + ":print_suppressions=0"}});
}

std::string SystemTest::KillAfter(std::chrono::milliseconds moment) const {
    ChildProcess killed = Launch();
    std::this_thread::sleep_for(moment);
    // SIGKILL cannot be caught, so the launcher gets no chance to finish or tidy up a write. The
    // wait after it makes sure that the process is gone before the next start uses the same data
    // folder.
    killed.Signal(SIGKILL);
    killed.Wait();
    return "killed after " + std::to_string(moment.count()) + " ms, having written:\n" + killed.output();
}

void SystemTest::Stop(ChildProcess& launcher) {
    launcher.Signal(SIGTERM);
    ExpectCleanEnd(launcher);
}

void SystemTest::ExpectCleanEnd(ChildProcess& launcher) {
    EXPECT_EQ(launcher.Wait(30s), 0) << launcher.errors();
    // Any line on standard error fails the run, so a test that expects an error there has to check
    // the end itself.
    EXPECT_EQ(launcher.errors(), "");
}

bool SystemTest::WaitForRequest(const TestServer& server, const std::string& path, std::size_t before) {
    const auto deadline = Clock::now() + 60s;
    // The caller counts the requests before it launches, so one that comes in early is not missed:
    // with 1 counted before, this returns at the second. A count higher than the present one would
    // end the wait at once.
    while (server.requests(path).size() == before) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string SystemTest::ContentSeen(ChildProcess& launcher) {
    std::string seen = LineAfter(launcher, kReport, 90s);
    // This text can never equal what ContentOf answers, so the caller's comparison fails and shows
    // the output with it.
    if (seen.empty()) return "nothing, after:\n" + launcher.output() + launcher.errors();
    return seen;
}

std::string SystemTest::ContentOf(const std::string& version) {
    // Version 2 gives "[version 2] [story 1 of version 2]" and so on up to story 4. A single part
    // from another version makes the whole text differ.
    std::string content = "[version " + version + "]";
    for (int part = 1; part <= kStoryParts; ++part)
        content += " [story " + std::to_string(part) + " of version " + version + "]";
    return content;
}

// Call it once the launchers on that folder have ended, as a file still being written counts as a
// failure.
void SystemTest::ExpectCacheWhole(const std::string& data) const {
    const fs::path cache = folder / data / "packages/Brume";
    for (const fs::path& file : Platform::ListFolder(cache)) {
        const std::string name = file.filename().string();
        EXPECT_FALSE(name.ends_with(Platform::PendingFile::kSuffix)) << name;
        // A bundle is named by the hash of its bytes, so one that is cut short or altered no
        // longer matches its name.
        if (file.extension() == Platform::BundleInfo::kSuffix)
            EXPECT_EQ(Platform::Sha256::Of(*Platform::ReadFile(file)) + file.extension().string(), name);
        if (file.extension() == Platform::Manifest::kSuffix)
            EXPECT_TRUE(nlohmann::json::accept(Platform::AsText(*Platform::ReadFile(file)))) << name;
    }
    // The preferences have to exist as well as parse; a missing file fails.
    const auto preferences = Platform::ReadFile(folder / data / "preferences.json");
    EXPECT_TRUE(preferences && nlohmann::json::accept(Platform::AsText(*preferences)));
}

std::chrono::milliseconds SystemTest::MeasureOneStart(const std::string& version) {
    const auto begin = Clock::now();
    ChildProcess launcher = Launch("measured");
    EXPECT_EQ(ContentSeen(launcher), ContentOf(version));
    // Taken before Stop, so that the time to shut down does not count.
    m_oneStart = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    Stop(launcher);
    // Without its folder, the next measurement is a first start again and downloads everything.
    fs::remove_all(folder / "measured");
    return m_oneStart;
}

std::chrono::milliseconds SystemTest::AnyMoment() {
    return AnyMomentWithin(m_oneStart);
}

std::chrono::milliseconds SystemTest::AnyMomentWithin(std::chrono::milliseconds longest) {
    // Both ends can be drawn: 2 s gives 0 to 2000 ms. The span must not be negative.
    return std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(0, longest.count())(m_random));
}

int SystemTest::Rounds(int byDefault) {
    const char* rounds = std::getenv("QEL_SOAK_ROUNDS");
    // A set variable overrides every default, so 20 gives 20 rounds for Rounds(4) and Rounds(0)
    // alike, and text that is no number gives 1. Unset, Rounds(0) is 0, which skips the loops
    // meant for a soak.
    return rounds ? std::max(1, std::atoi(rounds)) : byDefault;
}

}  // namespace Testing
