// Any bytes open as a bundle whose every asset loads or fails with an error, or fail to open.
#include "platform/assets/Bundle.h"

#include <cstdint>
#include <vector>

#include "platform/Engine.h"

namespace {

/// Loading makes engine objects, which need a run.
struct Run {
    Run() : engine(Platform::Device(), clock) {}

    Platform::ManualClock clock;
    Platform::Engine engine;
};

}  // namespace

// Loading keeps memory beyond one input: objects go at the end of a frame, caches fill on first use. So nearly every
// input would look to libFuzzer like a leak and be run again to search for one, which makes the run five times
// slower. What really leaks is still reported when the process ends.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char noLeakSearch[] = "-detect_leaks=0";
    arguments.insert(arguments.begin() + 1, noLeakSearch);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    auto bundle = Platform::Bundle::Open(Platform::BundleOrigin::Memory(Platform::Bytes(data, data + size)));
    if (!bundle) return 0;
    (*bundle)->LoadAll<Platform::Object>();
    (*bundle)->Unload(true);
    run.engine.Step();
    return 0;
}
