/*
 * Reads a Linux machine's facts from /sys, the environment and system calls and gathers them in a
 * Device. ThisMachine takes the model, id, language, memory and reachability once, but stores the
 * address, battery and browser functions themselves, so these run at each call. Files that cannot
 * be read come back as empty lines, which the readers turn into fallbacks. ThisMachine returns a
 * separate value and leaves the Device behind Current untouched.
 */
#include "platform/device/Device.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <arpa/inet.h>
#include <fmt/core.h>
#include <ifaddrs.h>
#include <openssl/sha.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/CHandle.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

// A file that is missing or unreadable gives the empty string, not an exception; the callers rely
// on this for their fallbacks.
std::string FirstLineOf(const fs::path& path) {
    std::string line;
    std::ifstream file(path);
    std::getline(file, line);
    return line;
}

/// The first entry of a folder of /sys/class that passes the test, or the empty path.
template <class Test>
fs::path FindSystemDevice(const char* kind, Test test) {
    std::error_code noSuchKind;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so the search ends with the empty path.
    for (const auto& entry : fs::directory_iterator(fs::path("/sys/class") / kind, noSuchKind)) {
        if (test(entry.path())) return entry.path();
    }
    return {};
}

float ReadBatteryLevel() {
    const fs::path battery =
        FindSystemDevice("power_supply", [](const fs::path& path) { return FirstLineOf(path / "type") == "Battery"; });
    // The file holds a percentage: "87" becomes 0.87. Text that is not a number becomes -100 / 100
    // = -1, the same answer as for no battery.
    return battery.empty() ? -1 : ParseNumber<float>(FirstLineOf(battery / "capacity")).value_or(-100) / 100;
}

// Local links are tried first, so a machine with both kinds up counts as LocalNetwork. An
// interface whose name starts with "ww" counts as a carrier link, and loopback counts as neither.
// None is not among the answers.
Reachability ReadReachability() {
    const auto isUp = [](const fs::path& path) {
        return path.filename() != "lo" && FirstLineOf(path / "carrier") == "1";
    };
    const auto isLocal = [&](const fs::path& path) {
        return isUp(path) && !path.filename().string().starts_with("ww");
    };
    if (!FindSystemDevice("net", isLocal).empty()) return Reachability::LocalNetwork;
    if (!FindSystemDevice("net", isUp).empty()) return Reachability::Carrier;
    // A sandbox may hide its interfaces; a computer is not on a metered link unless it shows one.
    return Reachability::LocalNetwork;
}

std::vector<std::string> ReadIpv4Addresses() {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) return {};
    // Owns the list from here on, so it is freed even if building a string below throws. The loop
    // only borrows its entries.
    const CHandle<ifaddrs, freeifaddrs> list(first);

    std::vector<std::string> addresses;
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        // INET_ADDRSTRLEN has room for the longest dotted form and its terminator, so inet_ntop
        // has no cause to answer null, from which no string may be built.
        std::array<char, INET_ADDRSTRLEN> text{};
        addresses.emplace_back(inet_ntop(AF_INET, &address, text.data(), text.size()));
    }
    return addresses;
}

/// The machine's own id must not leave it, so servers see a hash of it.
std::string MakeUniqueId(const std::string& hostName) {
    // Any change to the prefix, the order or the host name gives the machine a new id. Without a
    // readable machine-id the hash rests on the prefix and the host name alone.
    const std::string seed = "QelEngine " + FirstLineOf("/etc/machine-id") + hostName;
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(seed.data()), seed.size(), digest.data());
    std::string id;
    // Half of the 32-byte digest is kept: 16 bytes at two hex digits each make an id of 32
    // characters.
    for (std::size_t i = 0; i < digest.size() / 2; ++i) id += fmt::format("{:02x}", digest[i]);
    return id;
}

std::string ReadLanguage() {
    constexpr std::pair<std::string_view, const char*> kLanguages[] = {{"zh_TW", "ChineseTraditional"},
                                                                       {"zh_HK", "ChineseTraditional"},
                                                                       {"zh", "ChineseSimplified"},
                                                                       {"en", "English"},
                                                                       {"de", "German"},
                                                                       {"es", "Spanish"},
                                                                       {"fr", "French"},
                                                                       {"ja", "Japanese"},
                                                                       {"ko", "Korean"},
                                                                       {"ru", "Russian"}};
    const char* locale = std::getenv("LANG");
    // The first matching prefix wins, so the longer Chinese entries must stay before "zh":
    // "zh_TW.UTF-8" gives ChineseTraditional, while "zh_CN.UTF-8" falls through to
    // ChineseSimplified.
    for (const auto& [prefix, language] : kLanguages) {
        if (locale && std::string_view(locale).starts_with(prefix)) return language;
    }
    return "Unknown";
}

void OpenInBrowser(const std::string& url) {
    // The address is one argument and meets no shell. With a scheme in front it cannot pass for an option.
    if (!Contains(url, ":") || !std::isalpha(static_cast<unsigned char>(url.front()))) {
        Console::Warning(fmt::format("cannot open \"{}\": it is not an address", url));
        return;
    }
    const char* const arguments[] = {"xdg-open", url.c_str(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so the message is made from that result and
    // not from errno.
    if (const int error =
            posix_spawnp(&child, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ)) {
        Console::Warning(fmt::format("cannot open {}: xdg-open: {}", url, std::strerror(error)));
        return;
    }
    // The child must be waited for, or it stays a zombie after it exits. A detached thread does so
    // without holding up the caller, and the exit status is dropped.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
}

}  // namespace

Device& Device::Current() {
    static RunLocal<Device> device;
    return *device;
}

Device Device::ThisMachine() {
    utsname system{};
    uname(&system);

    Device device;
    device.model = FirstLineOf("/sys/class/dmi/id/product_name");
    // Without a product name the model is the hardware type, such as "x86_64".
    if (device.model.empty()) device.model = system.machine;
    device.operatingSystem = fmt::format("{} {}", system.sysname, system.release);
    device.uniqueId = MakeUniqueId(system.nodename);
    device.language = ReadLanguage();
    // Pages times page size gives bytes, and the shift by 20 turns them into mebibytes: 4194304
    // pages of 4096 bytes give 16384. The product is formed in long, before the cast to int.
    device.memoryMegabytes = static_cast<int>((sysconf(_SC_PHYS_PAGES) * sysconf(_SC_PAGESIZE)) >> 20);
    device.reachability = ReadReachability();
    device.ipv4Addresses = ReadIpv4Addresses;
    device.batteryLevel = ReadBatteryLevel;
    device.openUrl = OpenInBrowser;
    return device;
}

}  // namespace Platform
