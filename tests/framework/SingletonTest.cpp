/*
 * Checks how long singleton instances live and how they are found or replaced in a running engine.
 * Wallet and OpenToAll derive from Singleton, whose instance is dropped by a restart. Music and
 * Weather derive from BootSingleton, whose instance is a component: one already in the scene is
 * used, otherwise one is created under an object named Boot.
 */
#include "framework/BootSingleton.h"
#include "framework/Singleton.h"
#include "support/EngineTest.h"

using namespace Platform;
using Mosk::Framework::Singleton;

namespace {

using SingletonTest = Testing::EngineTest;

class Wallet : public Singleton<Wallet> {
    // Lets the base call the private constructor, which a class needs to have for Instance() to
    // work.
    friend Singleton;
    Wallet() = default;

public:
    int coins = 0;
};

struct OpenToAll : Singleton<OpenToAll> {};

struct Music : BootSingleton<Music> {
    void OnInit() override { ++inits; }
    void OnDeinit() override { ++deinits; }
    int inits = 0;
    int deinits = 0;
};

struct Weather : BootSingleton<Weather> {};

TEST_F(SingletonTest, LastsForOneRun) {
    Wallet::Instance()->coins = 5;
    EXPECT_EQ(Wallet::Instance()->coins, 5);
    Restart();
    EXPECT_EQ(Wallet::Instance()->coins, 0);
}

TEST_F(SingletonTest, RefusesAClassThatAnyoneCanConstruct) {
    EXPECT_THAT(&OpenToAll::Instance, testing::ThrowsMessage<std::logic_error>(
                                          testing::StrEq("Non Public Constructor Not Fount in OpenToAll")));
}

TEST_F(SingletonTest, CreatedComponentsShareOneBootThatSurvivesSceneLoads) {
    const Ref<Music> music = Music::Instance();
    Weather::Instance()->Startup();
    Scene::Open("Battle", SceneMode::Single);
    Step();

    EXPECT_EQ(Music::Instance(), music);
    EXPECT_EQ(music->inits, 1);
    const auto& children = SceneObject::Find("Boot")->transform()->children();
    // The children stand in order of first use, Music before Weather.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->name(), "Music");
    EXPECT_EQ(children[1]->name(), "Weather");
}

TEST_F(SingletonTest, AComponentInTheSceneIsTheInstanceAndASecondOneSucceedsIt) {
    const Ref<Music> first = SceneObject::Create("a")->AddComponent<Music>();
    const Ref<Music> second = SceneObject::Create("b")->AddComponent<Music>();
    Scene::Open("Battle", SceneMode::Single);
    EXPECT_EQ(Music::Instance(), first);
    EXPECT_EQ(second->inits, 1);

    DestroyNow(first->sceneObject());
    // Destroying the object directly leaves OnDeinit uncalled, whereas the next test gets it
    // through DestroySelf().
    EXPECT_EQ(first->deinits, 0);
    EXPECT_EQ(Music::Instance(), second);
    EXPECT_FALSE(SceneObject::Find("Boot"));
}

TEST_F(SingletonTest, DestroySelfMakesRoomForANewInstanceAfterTheFrame) {
    const Ref<Music> old = Music::Instance();
    old->DestroySelf();
    // DestroySelf() takes effect only as the frame ends, so until Step() the old instance still
    // answers.
    EXPECT_EQ(Music::Instance(), old);
    Step();

    EXPECT_EQ(old->deinits, 1);
    EXPECT_NE(Music::Instance(), old);
    EXPECT_EQ(Music::Instance()->inits, 1);
}

}  // namespace
