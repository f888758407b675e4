#include <gmock/gmock.h>

#include "launcher/AuthoredTypes.h"
#include "launcher/GameManager.h"
#include "launcher/UI_Prompt.h"
#include "launcher/UpdateWnd.h"
#include "platform/assets/Resources.h"
#include "platform/scene/SceneObject.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using Testing::CountPixels;
using Testing::IsColor;

constexpr int kWidth = 360;
constexpr int kHeight = 640;
/// One unit of the sample's 720 by 1280 layout, in pixels.
constexpr float kUnit = 0.5f;
const auto kGold = IsColor({0xF2, 0xB5, 0x44, 0xFF}, 8);

/// The sample's launcher scene, drawn, with its hub held before its first frame.
class ScreenTest : public Testing::PixelTest {
protected:
    ScreenTest() : PixelTest(kWidth, kHeight) {
        std::filesystem::copy(QEL_SAMPLE_FOLDER "/app", folder / "app",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        AddAuthoredTypes();
        const auto scene = Resources::OpenScene("ScGameInit", SceneMode::Single);
        if (!scene) throw std::runtime_error(scene.error());
        GameManager::Behaviour()->enabled(false);
        window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
    }

    static PixelRect Area(float x, float y, float width, float height) {
        return {static_cast<int>(x * kUnit), static_cast<int>(y * kUnit), static_cast<int>(width * kUnit),
                static_cast<int>(height * kUnit)};
    }

    Ref<UpdateWnd> window;
};

TEST_F(ScreenTest, TheUpdateScreenIsPortraitWithItsBarAtTheFoot) {
    Step();
    window->Slider_Loading->value(0.45f);
    window->SetTips("正在检查资源中...");
    const Bitmap picture = Render();
    // The bar's fill runs 45% of the way along its 600 by 26 frame, which stands 214 above the bottom.
    EXPECT_GT(CountPixels(picture, Area(70, 208, 240, 12), kGold), 500);
    EXPECT_EQ(CountPixels(picture, Area(400, 208, 240, 12), kGold), 0);
}

TEST_F(ScreenTest, APromptShowsItsTipAndButtonOverTheScreen) {
    UI_Prompt::ShowText(UpdateMgr::kTipRequestFailed, [] {});
    Step();
    const Bitmap picture = Render();
    // The confirm button, in the middle of the panel's foot.
    EXPECT_GT(CountPixels(picture, Area(260, 486, 200, 50), kGold), 1500);
    EXPECT_EQ(CountPixels(picture, Area(200, 1100, 320, 40), kGold), 0);
}

}  // namespace
