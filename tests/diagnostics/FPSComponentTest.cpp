/*
 * Checks the frame-rate overlay twice over, through the line of text it composes and through the
 * pixels it draws, and then the debug overlays as a picture. A template adds the hub and channel
 * set-up to either the plain engine fixture or the one that renders. Tests set ShowFPS before
 * adding the overlay and step frames of an eighth of a second, which makes the rate exact. The
 * draw-call figure belongs to the frame before, so tests note the device's count before they take
 * the step that displays it.
 */
#include <filesystem>

#include <fmt/core.h>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "diagnostics/DebugMgr.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "diagnostics/FPSComponent.h"
#include "platform/assets/TypeTable.h"
#include "platform/base/Console.h"
#include "platform/device/Device.h"
#include "platform/graphics/RenderDevice.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "support/DefaultFontFile.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;
using QelEngine::Hub;

/// A hub whose channel configuration says whether the overlay shows.
template <class Fixture>
class WithChannel : public Fixture {
protected:
    // The arguments go on to the base fixture: none for EngineTest, the screen's width and height
    // for PixelTest. The base is complete before the body runs, so the font and the hub are set on
    // a running engine.
    template <class... Args>
    explicit WithChannel(Args... args) : Fixture(args...) {
        Testing::InstallDefaultFont();
        config->GameKeyCfg = channel;
        Hub::Set(config.get());
    }
    // Clears the plain pointer in the hub while config is still alive.
    ~WithChannel() override { Hub::Set<BaseGameCfg>(nullptr); }

    Ref<FPSComponent> AddOverlay() { return SceneObject::Create("GameManager")->AddComponent<FPSComponent>(); }

    Ref<BaseGameCfg> config = Make<BaseGameCfg>();
    Ref<GameKeyCfg> channel = Make<GameKeyCfg>();
};

using FPSComponentTest = WithChannel<Testing::EngineTest>;

TEST_F(FPSComponentTest, WithTheOverlayOffTheRateIsStillMeasured) {
    const auto overlay = AddOverlay();
    Step(0.125);
    StepFrames(2, 0.125);
    // Three frames span just two intervals, 0.25 s, and that is too short for a first measurement.
    EXPECT_EQ(FPSComponent::FPS(), 0);
    Step(0.125);
    // The fourth frame closes the measurement: four frames are counted over the three intervals
    // since the first, so the rate is 4 / 0.375 = 10.67 and not 8.
    EXPECT_FLOAT_EQ(overlay->GetFPS(), 4 / 0.375f);
    EXPECT_EQ(FPSComponent::FPS(), overlay->GetFPS());
    EXPECT_FALSE(overlay->showing());
    EXPECT_EQ(overlay->Line(), "");
    // With the overlay off the draw calls are not gathered, although the rate is.
    EXPECT_EQ(overlay->drawCalls(), 0);
}

TEST_F(FPSComponentTest, TheLineShowsTheRateTheLastFramesDrawCallsAndTheRenderScale) {
    channel->ShowFPS = true;
    Device::Current().topInset = 40;
    const auto overlay = AddOverlay();
    EXPECT_EQ(FPSComponent::FixedHeight(), 40);
    StepFrames(3, 0.125);
    ASSERT_TRUE(overlay->showing());
    // Before the first measurement both figures read 0, even though frames have already been
    // drawn.
    EXPECT_EQ(overlay->Line(), "FPS:0 DC:0 RS:1");

    // Read before the next step, because that step replaces lastFrame with its own count. It is
    // above zero although the scene has no sprites.
    const int drawnBefore = RenderDevice::Current().lastFrame().drawCalls;
    ASSERT_GT(drawnBefore, 0);
    Step(0.125);
    EXPECT_EQ(overlay->drawCalls(), float(drawnBefore));
    // 10.67 is rounded to the nearest whole number, 11.
    EXPECT_EQ(overlay->Line(), fmt::format("FPS:11 DC:{} RS:1", drawnBefore));

    // A pipeline asset chosen before the first frame gives its render scale.
    PipelineAsset::Active() = Make<PipelineAsset>();
    PipelineAsset::Active()->renderScale = 0.75f;
    // A new overlay has no line until its first frame.
    EXPECT_THAT(AddOverlay()->Line(), "");
    Step();
    // The earlier overlay is still in the world, so the last one found is taken as the new one.
    EXPECT_THAT(World::Current().FindAll<FPSComponent>().back()->Line(), testing::EndsWith("RS:0.75"));
}

/// A small battle scene with sprites under the frame-rate overlay, on a screen of a phone's shape.
class FPSOverlayPicture : public WithChannel<Testing::PixelTest> {
protected:
    FPSOverlayPicture() : WithChannel(540, 960) {}
};

TEST_F(FPSOverlayPicture, TheOverlayWritesTheTrueDrawCallCountInRedAtTheTopLeft) {
    channel->ShowFPS = true;
    const auto camera = SceneObject::Create("BattleCamera")->AddComponent<Camera>();
    camera->transform()->position({0, 0, -10});
    camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    for (int i = 0; i < 3; ++i) {
        Bitmap square(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) square.at(x, y) = {0, 200, 0, 255};
        const auto sprite = SceneObject::Create("Unit")->AddComponent<SpriteRenderer>();
        // Each sprite gets a texture of its own, so the three cannot share one draw call. With the
        // overlay's text that makes the four or more expected below.
        sprite->sprite(Make<Sprite>(Make<Texture>(std::move(square)), Rect{0, 0, 4, 4}, Sprite::kCentre, 4));
        sprite->transform()->position({float(i) * 1.5f - 1.5f, -2, 0});
    }
    const auto overlay = AddOverlay();
    StepFrames(3, 0.125);
    const int drawnBefore = RenderDevice::Current().lastFrame().drawCalls;
    Step(0.125);
    ASSERT_EQ(overlay->drawCalls(), float(drawnBefore));
    EXPECT_GE(drawnBefore, 4);

    const Bitmap picture = Render();
    const auto red = Testing::IsColor({255, 0, 0, 255}, 40);
    // Rows count from the bottom.
    const int top = picture.height();
    // The rectangle is x, y, width and height. On a picture 960 high it covers rows 890 to 929,
    // near the top edge.
    EXPECT_GT(Testing::CountPixels(picture, {30, top - 70, 300, 40}, red), 100);
    // Rows 0 to 879 must hold no red at all. The scene's own colours are blue and green, so red
    // can only come from the overlay.
    EXPECT_EQ(Testing::CountPixels(picture, {0, 0, picture.width(), top - 80}, red), 0);
    EXPECT_EQ(overlay->Line(), fmt::format("FPS:11 DC:{} RS:1", drawnBefore));
}

}  // namespace

namespace {

/// The sample's debug overlays, opened by the debug manager over a plain background.
class DebugOverlaysPicture : public WithChannel<Testing::PixelTest> {
protected:
    // The base has already set the font and the hub; the types and templates are added here,
    // before a test creates the manager and opens a panel.
    DebugOverlaysPicture() : WithChannel(540, 960) {
        QelEngine::AddDiagnosticsTypes(TypeTable::Current());
        const auto resources = folder / "app/Resources/Debug";
        std::filesystem::create_directories(resources);
        std::filesystem::copy(QEL_SAMPLE_DEBUG, resources);
    }
};

TEST_F(DebugOverlaysPicture, TheConsoleTheTreeAndTheBatteryReportShowTheirText) {
    // This grey is far from all three text colours searched for, so the background cannot be
    // counted as text.
    SceneObject::Create("BattleCamera")->AddComponent<Camera>()->backgroundColor = {0.3f, 0.3f, 0.35f, 1};
    QelEngine::Manager::DebugMgr debug;
    debug.ShowDebugConsole();
    debug.ShowHierarchyViewer();
    debug.ShowBatteryReport();
    Console::Info("sample gameplay started");
    Console::Warning("a warning, for the colour of its mark");
    StepFrames(2);

    const Bitmap picture = Render();
    // The report's lines in the top left, the tree in the top right, the console's lines at the bottom; rows count
    // from the bottom.
    const int top = picture.height();
    // White and the console's light grey overlap within the tolerance of 60, so each panel is told
    // apart by its region: this one spans columns 20 to 269 and rows 660 to 859.
    EXPECT_GT(Testing::CountPixels(picture, {20, top - 300, 250, 200}, Testing::IsColor({255, 255, 255, 255}, 60)), 50);
    EXPECT_GT(Testing::CountPixels(picture, {290, top - 400, 240, 300}, Testing::IsColor({200, 240, 255, 255}, 60)),
              50);
    EXPECT_GT(Testing::CountPixels(picture, {10, 10, 520, 350}, Testing::IsColor({224, 224, 224, 255}, 60)), 50);
    console.TakeWarnings();
}

}  // namespace
