/*
 * Sets up a battle for the HUD tests without a screen: it writes a font, a settings template and a
 * sprite atlas as files, has them loaded and places a camera. HudTest does all of this in its
 * constructor, so a derived fixture can use sprites and settings from its own constructor on.
 */
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "camera/BattleMainCamera.h"
#include "core/Hub.h"
#include "hud/AtlasFixture.h"
#include "hud/render/HUDAsset.h"
#include "hud/render/HUDMesh.h"
#include "hud/render/HudSetting.h"
#include "platform/device/Device.h"
#include "platform/graphics/CameraRig.h"
#include "platform/scene/SceneObject.h"
#include "support/DefaultFontFile.h"

namespace Testing {

/// The battle camera, 10 units in front of the origin and looking at it, driven by a rig with a lens and a shake.
inline Ref<Platform::Camera> MakeBattleCamera() {
    const auto rig = Platform::SceneObject::Create("Rig");
    const Ref<Platform::VirtualCamera> lens = rig->AddComponent<Platform::VirtualCamera>();
    rig->AddComponent<Platform::NoiseChannel>();
    const auto eye = Platform::SceneObject::Create("BattleCamera");
    // Stays inactive while it is put together, so that BattleMainCamera is switched on only with
    // its camera and m_virtualCamera in place.
    eye->active(false);
    eye->transform()->localPosition = {0, 0, -10};
    Ref<Platform::Camera> camera = eye->AddComponent<Platform::Camera>();
    lens->output = camera.get();
    eye->AddComponent<BattleMainCamera>()->m_virtualCamera = lens;
    eye->active(true);
    return camera;
}

/// A sprite of the test atlas.
struct TestSprite {
    std::string name;
    float width, height;
    std::string atlas = "Test";
};

/// A headless battle: a battle camera 10 units in front of the origin, the default font as the title font, the
/// settings of the given template and an atlas with the given sprites, all loaded.
class HudTest : public AtlasTest {
protected:
    explicit HudTest(std::string_view settings, const std::vector<TestSprite>& sprites) {
        AddHudAuthoredTypes();
        InstallDefaultFont();
        hud->matHUDSprite = Make<Platform::Material>(Platform::Shader::Find(Platform::Shader::kSprite));
        hud->matHUDFont = Make<Platform::Material>(Platform::Shader::Find(Platform::Shader::kText));
        // From here on the asset can be found through the hub, so its materials are set first. The
        // files below must in turn be written before LoadedManager and HudSetting read them.
        QelEngine::Hub::Set<HUDAsset>(hud.get());
        folder.Write("app/Resources/HUD/DFont.prefab", R"({"components": [{"type": "UIFont"}]})");
        folder.Write("app/Resources/HUD/HUDSetting.prefab", settings);
        WriteSprites(sprites);
        camera = MakeBattleCamera();
        HUDMesh::OnEnterGame();
        mng = &LoadedManager();
        HudSetting& loaded = HudSetting::Instance();
        // The settings are not there at once; without the wait a test could lay out text before
        // its styles are loaded.
        StepUntil([&] { return loaded.TitleSets[0] != nullptr; });
    }

    // Runs before the member hud gives up its reference, so the hub is not left with the asset of
    // a finished test.
    ~HudTest() override { QelEngine::Hub::Set<HUDAsset>(nullptr); }

    int Id(const std::string& sprite) const { return mng->SpriteNameToID(sprite); }

    void Screen(int width, int height) {
        Platform::Device::Current().screenWidth = width;
        Platform::Device::Current().screenHeight = height;
    }

    Ref<HUDAsset> hud = Platform::Make<HUDAsset>();
    CAtlasMng* mng = nullptr;
    Ref<Platform::Camera> camera;

private:
    void WriteSprites(const std::vector<TestSprite>& sprites) const {
        HandBytes bytes;
        bytes.Byte(4).Int(1).Int(static_cast<int>(sprites.size()));
        float x = 0;
        std::vector<std::string> atlases;
        for (const TestSprite& sprite : sprites) {
            // The sprites stand side by side in one strip: after widths of 30 and 24.6 the third
            // starts at x 54.6. The fields carry no names, so their order and types are the format
            // itself.
            bytes.Str(sprite.name).Str(sprite.name).Rect(x, 0, sprite.width, sprite.height);
            bytes.Rect(x, 0, sprite.width, sprite.height).Bool(false);
            bytes.Float(0).Float(0).Float(0).Float(0).Str(sprite.atlas).Int(0).Int(0);
            x += sprite.width;
            // Lists an atlas once, in the order of its first sprite, however many sprites name it.
            if (std::ranges::find(atlases, sprite.atlas) == atlases.end()) atlases.push_back(sprite.atlas);
        }
        bytes.Int(static_cast<int>(atlases.size()));
        for (const std::string& atlas : atlases) bytes.Atlas(4, atlas, 0, "Unlit/Transparent Colored", 1024, 128);
        WriteConfig(bytes);
    }
};

}  // namespace Testing
