#include "platform/assets/AppDescription.h"
#include "platform/assets/TypeTable.h"
#include "platform/device/Pointer.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "support/PixelTest.h"
#include "support/VirtualDisplay.h"
#include "widgets/SmoothSlider.h"
#include "widgets/WidgetTypes.h"

namespace {

using namespace Platform;
using namespace Testing;

/// What gameplay code might do with the update screen's button: send the bar to the end.
struct Retry : Component {
    void Press() {
        ++presses;
        bar->targetValue = 1;
    }

    Ref<SmoothSlider> bar;
    int presses = 0;
};

constexpr int kWidth = 360, kHeight = 640;
constexpr Color32 kBackground{16, 32, 48, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kTrack{64, 64, 64, 255}, kFill{48, 192, 80, 255},
    kButton{32, 80, 192, 255};

// Where the scene puts things, in pixels from the bottom left of the screen.
constexpr PixelRect kTitle{10, 530, 340, 90}, kBar{30, 210, 300, 20}, kButtonArea{100, 90, 160, 60};
constexpr Vector2 kButtonCentre{180, 120};

/// The update screen among the test's packaged files, started as the app starts it.
class UpdateScreenTest : public PixelTest {
protected:
    UpdateScreenTest() : PixelTest(kWidth, kHeight) {}

    void Open() {
        using std::filesystem::copy_options;
        copy(QEL_SCREEN_APP, folder / "app", copy_options::recursive | copy_options::overwrite_existing);
        QelEngine::AddWidgetTypes(TypeTable::Current());
        AppDescription::Load(folder / "app")->Start().ThrowIfFailed();
        retry = SceneObject::Find("Screen")->AddComponent<Retry>();
        retry->bar = World::Current().Find<SmoothSlider>();
        World::Current().Find<Button>()->onClick.Add({retry.get(), &Retry::Press});
    }

    /// How far the green of the bar reaches, in pixels from its left end.
    static int FillOf(const Bitmap& screen) {
        return CountPixels(screen, {kBar.x, kBar.y + kBar.height / 2, kBar.width, 1}, IsColor(kFill));
    }

    Ref<Retry> retry;
};

TEST_F(UpdateScreenTest, TheAuthoredScreenShowsItsSpriteTextsBarAndButton) {
    Open();
    const Bitmap screen = Render();

    EXPECT_THAT(screen.at(5, 5), IsColor(kBackground));
    // The badge: two pixels a side, a world unit a pixel, 64 screen pixels to the unit, its top row red and green.
    EXPECT_THAT(screen.at(148, 448), IsColor(kRed));
    EXPECT_THAT(screen.at(212, 448), IsColor(kGreen));
    EXPECT_THAT(screen.at(148, 384), IsColor(kBlue));
    EXPECT_THAT(screen.at(212, 384), IsColor(kYellow));
    EXPECT_THAT(screen.at(112, 416), IsColor(kBackground));

    EXPECT_EQ(FillOf(screen), 60) << "a fifth of the bar";
    EXPECT_THAT(screen.at(kBar.x + 100, kBar.y + 10), IsColor(kTrack));
    EXPECT_THAT(screen.at(kButtonArea.x + 3, kButtonArea.y + 3), IsColor(kButton));
    EXPECT_THAT(screen.at(kButtonArea.x + kButtonArea.width - 3, kButtonArea.y + 3), IsColor(kButton));
}

TEST_F(UpdateScreenTest, ChineseAndEnglishLinesAreCentredAndKeepToTheirRectangles) {
    Open();
    const Bitmap screen = Render();
    const auto white = IsColor(kWhite, 40);

    const auto title = BoundsOf(screen, kTitle, white);
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->x + title->width / 2.0, 180, 2);
    // Six wide Chinese characters above the narrower "Updating", each line centred on its own.
    const int middle = title->y + title->height / 2;
    const auto chinese = BoundsOf(screen, {kTitle.x, middle, kTitle.width, kTitle.y + kTitle.height - middle}, white);
    const auto english = BoundsOf(screen, {kTitle.x, kTitle.y, kTitle.width, middle - kTitle.y}, white);
    ASSERT_TRUE(chinese && english);
    EXPECT_GT(chinese->width, 6 * 28);
    EXPECT_LT(english->width, chinese->width - 40);
    EXPECT_NEAR(english->x + english->width / 2.0, 180, 2);

    const auto label = BoundsOf(screen, kButtonArea, white);
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->x + label->width / 2.0, kButtonCentre.x, 2);
    EXPECT_NEAR(label->y + label->height / 2.0, kButtonCentre.y, 4);
    EXPECT_GT(label->width, 2 * 22 + 50) << "two Chinese characters and a word";

    EXPECT_EQ(CountPixels(screen, {0, 0, kWidth, kTitle.y}, white), CountPixels(screen, kButtonArea, white))
        << "no text outside the title and the button";
}

TEST_F(UpdateScreenTest, PressingTheButtonTintsItAndItsClickEasesTheBarToTheEnd) {
    Open();
    Pointer::Incoming().Press(kButtonCentre);
    EXPECT_THAT(Render().at(kButtonArea.x + 3, kButtonArea.y + 3), IsColor({25, 62, 150, 255}, 3));

    Pointer::Incoming().Release(kButtonCentre);
    Step();
    EXPECT_EQ(retry->presses, 1);
    StepFrames(10);
    const int easing = FillOf(Render());
    EXPECT_GT(easing, 90);
    EXPECT_LT(easing, 300);
    StepFrames(120);
    EXPECT_EQ(FillOf(Render()), 300);
}

/// The same screen in a real window on an X server of its own.
class UpdateScreenInAWindow : public UpdateScreenTest {
protected:
    // The window closes before its server goes.
    ~UpdateScreenInAWindow() override { Quit(); }

    const std::string title = "QelEngine " + std::to_string(getpid());
    const std::unique_ptr<VirtualDisplay> display = VirtualDisplay::Start();
};

TEST_F(UpdateScreenInAWindow, ARealClickPressesTheButton) {
    if (!display) GTEST_SKIP() << "no X server can start here";
    Quit();  // One kind of display is open at a time.
    auto window = Backend::OpenWindow(title, kWidth, kHeight);
    ASSERT_TRUE(window) << window.error();
    Restart(*std::move(window));
    Open();
    Step();

    // The window counts from its top left.
    display->Click(title, int(kButtonCentre.x), kHeight - 1 - int(kButtonCentre.y));
    StepUntil([&] { return retry->presses > 0; });
    EXPECT_EQ(retry->presses, 1);
    StepFrames(120);
    EXPECT_EQ(FillOf(Render()), 300);
}

}  // namespace
