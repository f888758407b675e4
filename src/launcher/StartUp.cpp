#include "launcher/StartUp.h"

#include <stdexcept>

#include "core/ExpendTimer.h"
#include "platform/assets/Resources.h"
#include "platform/async/Waits.h"
#include "resources/DefaultFont.h"

namespace QelEngine {

using namespace Platform;

void StartUp::OnFirstFrame() {
    // The start scene is the first to load, and the sections of code are timed from then on.
    ExpendTimer::InitializeOnLoad();
    LoadStartUp();
}

Task<> StartUp::LoadStartUp() {
    co_await NextFrame();
    co_await DefaultFont::InitDefaultFont();
    m_startScene = Scene::Active();
    const auto launcher = co_await Resources::OpenSceneAsync(kLauncherScene, SceneMode::Additive);
    if (!launcher) throw std::runtime_error(launcher.error());
    // This component goes with its scene, so nothing may follow.
    Destroy(std::exchange(m_startScene, nullptr));
}

}  // namespace QelEngine
