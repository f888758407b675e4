#pragma once

#include "platform/async/Task.h"
#include "platform/scene/Scene.h"

namespace QelEngine {

/// Sits in the start scene that the app opens first: starts the per-frame timing of code sections (ExpendTimer),
/// prepares the default font, then swaps the start scene for the launcher scene "ScGameInit". Main thread only.
class StartUp final : public Platform::Component {
public:
    static constexpr const char* kLauncherScene = "ScGameInit";

    Task<> LoadStartUp();

private:
    void OnFirstFrame() override;

    Ref<Platform::Scene> m_startScene;
};

}  // namespace QelEngine
