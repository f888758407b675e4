// The game's gameplay code. Once the content is up to date, the launcher loads this module and calls
// HotFixCode::HotFixMain::Main(), once; from then on the screen is the game's.

#include <fmt/core.h>

#include "camera/BattleMainCamera.h"
#include "hud/render/HUDTitleInfo.h"
#include "launcher/UpdateWnd.h"
#include "platform/base/Console.h"
#include "platform/graphics/Camera.h"
#include "platform/scene/SceneObject.h"
#include "sdk/SDKCenter.h"

using namespace Platform;

namespace {

/// The game's first scene: a hero with its name over its head.
class Game : public Component {
    void OnCreate() override {
        TakeOverTheScreen();
        const Ref<SceneObject> hero = SceneObject::Create("Hero", sceneObject()->transform());
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        titles.OnEnterGame();
        HUDTitleInfo* title = titles.GetTitle(titles.RegisterTitle(hero->transform(), 0.15f, true));
        title->Clear();
        title->BeginTitle();
        title->PushTitle("Hero", HUDTilteType::PlayerName, 0);
        title->EndTitle();
    }

    /// The launcher's update window and its camera step back; they stay, for the launcher to find. The HUD draws for
    /// the battle camera alone, and hit tests go through it.
    void TakeOverTheScreen() {
        if (const Ref<SceneObject> window = SceneObject::Find("UpdateWnd"))
            window->GetComponent<QelEngine::UpdateWnd>()->HideWnd();
        if (const Ref<SceneObject> launcher = SceneObject::Find("Launcher Camera"))
            launcher->GetComponent<Camera>()->enabled(false);
        const Ref<SceneObject> eye = SceneObject::Create("Battle Camera", sceneObject()->transform());
        eye->transform()->localPosition = {0, 0, -10};
        eye->AddComponent<Camera>()->backgroundColor = {0.12f, 0.16f, 0.22f, 1};
        eye->AddComponent<BattleMainCamera>();
    }
};

}  // namespace

namespace HotFixCode {

struct HotFixMain {
    static void Main();
};

void HotFixMain::Main() {
    // The platform's SDK answers on the desktop too, through the stand-in library beside libqel.
    Console::Info(fmt::format("game started on {}", Zarn::SDKCenter::GetDevice().GetDeviceModel()));
    SceneObject::Create("Game")->AddComponent<Game>();
}

}  // namespace HotFixCode
