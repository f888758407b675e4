// Scenes, templates, data assets and materials are authored JSON that arrives in downloaded bundles. Whatever such a
// file says, loading it ends in objects or in an error, and what it makes can be instantiated, run and destroyed.
//
// The first byte picks the kind of file; the rest is the file. It may refer to a text, an image and a second
// template, which the source also holds.

#include <cstdint>
#include <map>
#include <string>

#include "launcher/AuthoredTypes.h"
#include "platform/Engine.h"
#include "platform/assets/AssetSource.h"
#include "platform/assets/AssetStore.h"
#include "platform/scene/Scene.h"

namespace {

using namespace Platform;

class MemorySource final : public AssetSource {
public:
    explicit MemorySource(std::map<std::string, std::string> files) : m_files(std::move(files)) {}

    bool Contains(const std::string& address) const override { return m_files.contains(address); }
    Result<Bytes> Read(const std::string& address) const override {
        const auto file = m_files.find(address);
        if (file == m_files.end()) return Failure{address + ": no such file"};
        return Bytes(file->second.begin(), file->second.end());
    }
    std::string Describe(const std::string& address) const override { return address; }

private:
    std::map<std::string, std::string> m_files;
};

/// Loading makes engine objects, which need a run.
struct Run {
    Run() : engine(Device(), clock) { QelEngine::AddAuthoredTypes(); }

    ManualClock clock;
    Engine engine;
};

constexpr const char* kEndings[] = {".prefab", ".scene", ".asset", ".mat"};

// A 1x1 PNG, so that a reference to an image finds one.
constexpr unsigned char kPixel[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
                                    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
                                    0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99,
                                    0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Run run;
    if (size == 0) return 0;
    const std::string ending = kEndings[data[0] % std::size(kEndings)];
    const std::string address = "Fuzz" + ending;
    auto source = std::make_shared<MemorySource>(std::map<std::string, std::string>{
        {address, std::string(reinterpret_cast<const char*>(data) + 1, size - 1)},
        {"Notes.txt", "hello"},
        {"Pixel.png", std::string(std::begin(kPixel), std::end(kPixel))},
        {"Other.prefab", R"({"name": "Other", "children": [{"name": "Child"}]})"},
    });

    const Ref<AssetStore> store = Make<AssetStore>(std::move(source));
    if (ending == ".scene") {
        // Closed again, so that scenes do not pile up from input to input.
        if (const auto scene = store->OpenScene(address, SceneMode::Additive)) Destroy(*scene);
    } else if (const auto objects = store->LoadObjects(address); objects) {
        if (const Ref<SceneObject> made = FirstOf<SceneObject>(*objects)) Destroy(made->Instantiate());
    }
    run.engine.Step();
    store->Unload(true);
    run.engine.Step();
    return 0;
}
