#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

namespace Testing {

/// Lets the server answer as the sample's account server and content server do, with the publication in `cdn` of the
/// folder, and points the configuration of the app in `app` of the folder at it, fallbacks included.
void ServeTheSample(TestServer& server, const TempFolder& folder);

/// The real programs on a copy of the sample, each in a process of its own: qel-content publishes and serves, and
/// qel-launcher plays, without a display or in a window. The published gameplay code is the probe, which writes the two
/// assets of each version that it reads, so that a test sees which content a start has reached; or the sample's own.
///
///     Serve();
///     Publish("1");
///     ChildProcess launcher = Launch();
///     EXPECT_EQ(ContentSeen(launcher), ContentOf("1"));
///
/// The loops of a test run Rounds() times: a few by default, and as many as QEL_SOAK_ROUNDS says in a soak.
class SystemTest : public testing::Test {
protected:
    enum class Display { None, Window };

    SystemTest();
    ~SystemTest() override;

    /// The versions published from now on carry the sample's own gameplay code, its battle, in place of the probe.
    void PlayTheSample() const;

    /// Publishes a version whose probe assets name it, beside megabytes of its own, so that its update takes a
    /// while. Older versions stay on the server.
    void Publish(const std::string& version) const;
    /// Starts the content server on a free port, and points the app's configuration at it.
    void Serve();
    /// Lets a server of the test's own answer as the content server does, so that the test can hold any request.
    void ServeFrom(TestServer& server);
    /// The published file of the version that holds the asset.
    std::string BundleOf(const std::string& address, const std::string& version) const;

    /// A launcher on the app, with its cache and preferences in `data` below the test's folder. A window is 540 by 960
    /// pixels, on the display that DISPLAY names.
    ChildProcess Launch(const std::string& data = "data", Display display = Display::None) const;
    /// Starts a launcher on the usual data folder and kills it after that long. Answers what it wrote.
    std::string KillAfter(std::chrono::milliseconds moment) const;
    /// Asks it to quit and waits; it must end cleanly, at once, with nothing on its standard error.
    static void Stop(ChildProcess& launcher);
    /// Waits for it to end by itself, as cleanly.
    static void ExpectCleanEnd(ChildProcess& launcher);
    /// Waits until the server has had more requests for the path than it had before; false when none comes.
    [[nodiscard]] static bool WaitForRequest(const TestServer& server, const std::string& path, std::size_t before);

    /// What the probe of that start read, or why it read nothing.
    static std::string ContentSeen(ChildProcess& launcher);
    static std::string ContentOf(const std::string& version);
    /// Every cached bundle holds what its name says, and nothing half-written is left.
    void ExpectCacheWhole(const std::string& data = "data") const;

    /// How long one start takes from its beginning to the gameplay code's report, measured once.
    std::chrono::milliseconds MeasureOneStart(const std::string& version);
    /// A moment from the beginning to the end of a start like the measured one.
    std::chrono::milliseconds AnyMoment();
    /// A moment from now to that long after.
    std::chrono::milliseconds AnyMomentWithin(std::chrono::milliseconds longest);
    static int Rounds(int byDefault);

    TempFolder folder;

private:
    std::optional<ChildProcess> m_server;
    std::chrono::milliseconds m_oneStart{0};
    std::mt19937 m_random;
};

}  // namespace Testing
