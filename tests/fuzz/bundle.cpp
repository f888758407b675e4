// Any bytes open as a bundle whose every asset loads or fails with an error, or fail to open.
#include "platform/assets/Bundle.h"

#include <cstdint>

#include "platform/Engine.h"

namespace {

/// Loading makes engine objects, which need a run.
struct Run {
    Run() : engine(Platform::Device(), clock) {}

    Platform::ManualClock clock;
    Platform::Engine engine;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    auto bundle = Platform::Bundle::Open(Platform::BundleOrigin::Memory(Platform::Bytes(data, data + size)));
    if (!bundle) return 0;
    (*bundle)->LoadAll<Platform::Object>();
    (*bundle)->Unload(true);
    // Destruction is deferred to the end of a frame, and memory is freed in the next.
    run.engine.Step();
    run.engine.Step();
    return 0;
}
