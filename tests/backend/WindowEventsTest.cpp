/*
 * Pushes SDL events into the queue and checks what the engine makes of them in its next step: the
 * pointer's state, or the pausing and ending of its main loop. SDL counts y from the top, whereas
 * the pointer counts from the bottom of the 200 x 200 screen.
 */
#include <SDL.h>

#include "platform/device/AppSettings.h"
#include "platform/device/Pointer.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;

class WindowEventsTest : public Testing::PixelTest {
protected:
    // SDL_PushEvent returns 1 only if the event was queued; 0 means that a filter dropped it.
    static void Post(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        // Finger positions are fractions of the window, so 0.25, 0.25 becomes pixel (50, 200 -
        // 50).
        Post({.tfinger = {.type = type, .fingerId = id, .x = x, .y = y}});
    }
    static void Window(Uint8 change) { Post({.window = {.type = SDL_WINDOWEVENT, .event = change}}); }
};

TEST_F(WindowEventsTest, OnlyTheLeftButtonPressesAndCountsFromTheBottom) {
    for (const Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_LEFT}) {
        Post({.button = {.type = SDL_MOUSEBUTTONDOWN, .button = button, .state = SDL_PRESSED, .x = 10, .y = 199}});
        Step();
        EXPECT_EQ(Pointer::Current().wentDown, button == SDL_BUTTON_LEFT);
    }
    EXPECT_EQ(Pointer::Current().position, Vector2(10, 0));
}

TEST_F(WindowEventsTest, TheFirstFingerIsThePointer) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 1, 1);
    Step();
    EXPECT_EQ(Pointer::Current().position, Vector2(50, 150));
    EXPECT_EQ(Pointer::Current().touchCount, 2);

    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    // The second finger moves in the same step but must not take over the pointer, which stays
    // where the first was lifted.
    Finger(SDL_FINGERMOTION, 8, 0, 0);
    Step();
    EXPECT_TRUE(Pointer::Current().wentUp);
    EXPECT_FALSE(Pointer::Current().held);
    EXPECT_EQ(Pointer::Current().position, Vector2(100, 100));
}

TEST_F(WindowEventsTest, AMinimisedAppRestsUntilItIsRestoredAndEndsWhenClosed) {
    AppSettings::Current().targetFrameRate = 0;
    Window(SDL_WINDOWEVENT_MINIMIZED);
    int polls = 0;
    engine->Run([&] {
        if (++polls == 10) Window(SDL_WINDOWEVENT_RESTORED);
        if (Time::frameCount() == 3) Post({.type = SDL_QUIT});
        // Ends the run if the quit event fails to.
        return polls > 100;
    });
    // Ten polls pass while minimised, and four more cover the three frames and the end. Frames
    // drawn during the pause would have brought the quit event earlier.
    EXPECT_EQ(polls, 14);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_GT(clock.Now(), 0.1) << "a pause sleeps, even without a frame limit";
}

}  // namespace
