#include <cstdlib>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "sdk/SDKCenter.h"

namespace {

[[noreturn]] void UseTheSdkAndReport() {
    Platform::ManualClock clock;
    const Platform::Engine engine({.model = "M", .operatingSystem = "OS", .uniqueId = "U", .memoryMegabytes = 9},
                                  clock);
    const Zarn::Device device;
    fmt::print(stderr, "{} {} {} {}\n", device.GetDeviceModel(), device.GetDeviceSystem(), device.GetUdid(),
               device.GetDeviceRam());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            Zarn::SDKCenter::GetAccount();
        } catch (const Zarn::MissingNative& error) {
            fmt::print(stderr, "{}: {}\n", attempt, error.what());
        }
    }
    std::_Exit(0);
}

/// Starts this program again with the libqel of a broken installation.
void ExpectReport(const std::string& installation, const char* report) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("LD_LIBRARY_PATH", (BROKEN_INSTALLATIONS "/" + installation).c_str(), 1);
    EXPECT_EXIT(UseTheSdkAndReport(), testing::ExitedWithCode(0), report);
    unsetenv("LD_LIBRARY_PATH");
}

TEST(MissingLibraryDeathTest, EngineFactsWorkAndEachNativeCallNamesTheLibrary) {
    ExpectReport("no-library", "M OS U 9\n1: cannot load the native library zarncore.*2: cannot load");
}

TEST(MissingLibraryDeathTest, AMissingEntryIsNamed) {
    ExpectReport("no-entries", "1: .* has no entry CAccountInit\n2: .* has no entry CAccountInit");
}

}  // namespace
