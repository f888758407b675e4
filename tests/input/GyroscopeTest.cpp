/*
 * Changes the attitude of a simulated device, steps frames and checks what GyroscopeInputManager
 * publishes to its handlers. The fixture's handler appends each published triple to a list, so the
 * tests can count the calls as well as compare the angles. Instance() finds or makes the manager,
 * and the last tests cover its lifetime and handlers that change on other threads.
 */
#include <thread>

#include "input/GyroscopeInputManager.h"
#include "platform/device/Device.h"
#include "platform/device/Gyroscope.h"
#include "platform/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::IsEmpty;

class GyroscopeTest : public Testing::EngineTest {
protected:
    GyroscopeTest() {
        // Set before a test makes the manager, so that the device has a gyroscope and its first
        // reading is zero.
        Device::Current().attitude = FromEuler({0, 0, 0});
        handler = [this](GyroscopeInputManager&, float x, float y, float z) { published.emplace_back(x, y, z); };
    }

    // A member, because Remove is given the same handler that was passed to Add.
    GyroscopeInputManager::Handler handler;
    std::vector<Vector3> published;
};

// Compares within a thousandth, as angles that pass through a rotation and back come out slightly
// rounded.
MATCHER_P(IsAngles, expected, "") {
    return std::abs(arg.x - expected.x) < 1e-3f && std::abs(arg.y - expected.y) < 1e-3f &&
           std::abs(arg.z - expected.z) < 1e-3f;
}

TEST_F(GyroscopeTest, ItPublishesOnceForEachChangeOfTheAttitude) {
    const auto manager = GyroscopeInputManager::Instance();
    EXPECT_EQ(manager->sceneObject()->name(), "GyroscopeInputManager");
    manager->OnGyroscopeChg.Add(handler);
    Step();
    EXPECT_TRUE(Gyroscope::Current().enabled);
    EXPECT_THAT(published, IsEmpty());

    Device::Current().attitude = FromEuler({30, 45, 60});
    // Three frames with one attitude give one entry. The x and y angles change sign on the way and
    // z does not: (30, 45, 60) arrives as (-30, -45, 60).
    StepFrames(3);
    EXPECT_THAT(published, ElementsAre(IsAngles(Vector3(-30, -45, 60))));

    Device::Current().attitude = FromEuler({30, 45, 60.5f});
    Step();
    EXPECT_EQ(published.size(), 2u);

    manager->OnGyroscopeChg.Remove(handler);
    Device::Current().attitude = FromEuler({10, 10, 10});
    Step();
    EXPECT_EQ(published.size(), 2u);
    // The angle still follows the device when no handler is left to hear of it.
    EXPECT_THAT(manager->angle(), IsAngles(Vector3(-10, -10, 10)));
}

TEST_F(GyroscopeTest, ADeviceWithoutAGyroscopePublishesNothing) {
    Device::Current().attitude.reset();
    const auto manager = GyroscopeInputManager::Instance();
    manager->OnGyroscopeChg.Add(handler);
    Step();
    // An attitude that appears later changes nothing: the manager already counts the device as one
    // without a gyroscope.
    Device::Current().attitude = FromEuler({30, 45, 60});
    Step();
    EXPECT_FALSE(manager->supportsGyroscope());
    EXPECT_THAT(published, IsEmpty());
}

TEST_F(GyroscopeTest, TheNewestInstanceWinsAndSurvivesSceneLoads) {
    const auto first = GyroscopeInputManager::Instance();
    EXPECT_EQ(GyroscopeInputManager::Instance(), first);
    // This instance sits on an ordinary object, so the scene load below destroys it, while the one
    // that Instance() makes afterwards outlives its scene load.
    const auto second = SceneObject::Create("Other")->AddComponent<GyroscopeInputManager>();
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(GyroscopeInputManager::Instance(), second);

    Scene::Open("Next", SceneMode::Single);
    Step();
    EXPECT_FALSE(second);
    const auto made = GyroscopeInputManager::Instance();
    Scene::Open("Last", SceneMode::Single);
    Step();
    EXPECT_TRUE(made);
}

TEST_F(GyroscopeTest, HandlersMayComeAndGoFromOtherThreads) {
    const auto manager = GyroscopeInputManager::Instance();
    std::vector<std::thread> threads;
    // Sized in advance, as the threads hold references to the vector and use its elements while
    // the loop is still running.
    std::vector<GyroscopeInputManager::Handler> handlers(8);
    for (int i = 0; i < 8; ++i) {
        handlers[i] = [i](GyroscopeInputManager&, float, float, float) { (void)i; };
        threads.emplace_back([&manager, &handlers, i] {
            for (int n = 0; n < 200; ++n) {
                manager->OnGyroscopeChg.Add(handlers[i]);
                manager->OnGyroscopeChg.Remove(handlers[i]);
            }
            manager->OnGyroscopeChg.Add(handlers[i]);
        });
    }
    // Joined before the frame that publishes; each thread has left one handler registered, and the
    // fixture's must still be called exactly once.
    for (std::thread& thread : threads) thread.join();
    manager->OnGyroscopeChg.Add(handler);
    Device::Current().attitude = FromEuler({5, 5, 5});
    Step();
    EXPECT_EQ(published.size(), 1u);
}

}  // namespace
