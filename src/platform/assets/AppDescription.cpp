#include "platform/assets/AppDescription.h"

#include "platform/assets/Fields.h"
#include "platform/assets/Resources.h"
#include "platform/device/Device.h"
#include "platform/graphics/Pipeline.h"

namespace Platform {

Result<AppDescription> AppDescription::Load(const std::filesystem::path& appFolder) {
    AppDescription app;
    if (const auto read = ReadJsonFile(appFolder / "app.json", app); !read) return read.failure();
    return app;
}

void AppDescription::Read(Fields& fields) {
    fields.Require("identifier").Into(identifier);
    fields.Require("version").Into(version);
    fields.Require("startScene").Into(startScene);
    fields.Read("pipeline", pipeline);
}

Result<> AppDescription::Start() const {
    Device::Current().appIdentifier = identifier;
    Device::Current().appVersion = version;
    if (!pipeline.empty()) {
        const auto loaded = Resources::LoadObjects(pipeline);
        if (!loaded) return loaded.failure();
        PipelineAsset::Active() = FirstOf<PipelineAsset>(*loaded);
        if (!PipelineAsset::Active()) return Failure{"app.json: pipeline must name a PipelineAsset, not " + pipeline};
    }
    if (const auto scene = Resources::OpenScene(startScene, SceneMode::Single); !scene) return scene.failure();
    return {};
}

}  // namespace Platform
