/*
 * Tests the architecture, its container, commands and queries with small models and systems that
 * write their hooks into a shared story. A test registers through Game::OnRegisterPatch or later
 * on, the first Game::Interface() call sets the architecture up, and TakeStory returns the lines
 * told so far and empties the list. An expectation therefore covers just what happened since the
 * previous take. Commands that wait go on when the test steps a frame or awaits them, and the
 * errors of dropped ones are read from the console.
 */
#include "FrameworkTest.h"
#include "platform/async/Waits.h"

using namespace Mosk::Framework;
using namespace Testing;
using Platform::Action;
using std::make_shared;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using ArchitectureTest = EngineTest;

/// A model or system that tells of its hooks. The tag makes it a type of its own.
template <class Base, int Tag = 0>
struct Teller : Base {
    explicit Teller(std::string ownName, Action atInit = {}) : name(std::move(ownName)), onInit(std::move(atInit)) {}

    // The line is told before the action runs, so an init that throws still shows in the story. An
    // empty action is called as well and has to do nothing.
    void OnInit() override {
        Tell("init " + name);
        onInit();
    }
    void OnDeinit() override {
        Tell("deinit " + name);
        onDeinit();
    }

    std::string name;
    Action onInit;
    Action onDeinit;
};

// The container keys by type, so two models in one architecture need different tags; a second
// Model<> takes the place of the first.
template <int Tag = 0>
using Model = Teller<AbstractModel, Tag>;
template <int Tag = 0>
using System = Teller<AbstractSystem, Tag>;

// Virtual, so that a class which also reaches IModel virtually through another base holds a single
// IModel.
struct IBag : virtual IModel {
    int coins = 0;
};
struct Bag : AbstractModel, IBag {
    void OnInit() override {}
};
struct Dice : IUtility {};
struct Ping {};

// Reads the model without a null check, so an IBag must be registered before the query is sent.
struct Coins : AbstractQuery<int> {
    int OnDo() override { return GetModel<IBag>()->coins; }
};

// Does its work one frame after it is sent. The throw and the model lookup both come after the
// wait, so they happen outside the call that sent it, and possibly after a Deinit.
struct Earn : AbstractCommand {
    explicit Earn(int earned = 1) : amount(earned) {}
    Task<> OnExecute() override {
        co_await Platform::NextFrame();
        // Checked before the bag is touched, so a refused amount leaves the coins as they were.
        if (amount < 0) throw std::runtime_error("no debts");
        // With no IBag to be found, the command ends normally without earning.
        if (const auto bag = GetModel<IBag>()) bag->coins += amount;
    }
    int amount;
};

/// One letter for each operation that compiles on the role.
template <class Role>
constexpr std::string Abilities() {
    // The role is a template parameter, so a call that does not compile makes its requires
    // expression false instead of stopping the build. Letters are added in the order of the
    // checks, which the expected strings must follow.
    std::string can;
    if (requires(Role& r) { r.template GetModel<IBag>(); }) can += 'M';
    if (requires(Role& r) { r.template GetSystem<System<>>(); }) can += 'S';
    if (requires(Role& r) { r.template GetUtility<Dice>(); }) can += 'U';
    if (requires(Role& r) { r.template RegisterEvent<Ping>({}); }) can += 'r';
    if (requires(Role& r) { r.template SendEvent<Ping>(); }) can += 'e';
    if (requires(Role& r) { r.template SendCommand<Earn>(); }) can += 'c';
    if (requires(Role& r) { r.SendQuery(Coins()); }) can += '?';
    if (requires(Role& r) { r.SendQuest(nullptr); }) can += 'q';
    if (requires(Role& r) { r.SendQuestProcessor(nullptr); }) can += 'p';
    if (requires(Role& r) { r.GetLifeCancelToken(); }) can += 'x';
    if (requires(Role& r) { r.CreateTaskToken(); }) can += 'T';
    if (requires(Role& r) { r.GetArchitecture(); }) can += 'A';
    return can;
}

// A letter gained or lost means that a role's interface has changed. For example, "MS?A" lets a
// query read models and systems and send further queries, but not send commands or events. No role
// has 'T'.
TEST(RolesTest, TheCompilerHoldsEachRoleToItsOperations) {
    EXPECT_EQ(Abilities<IController>(), "MSrc?qxA");
    EXPECT_EQ(Abilities<AbstractSystem>(), "MSUre?qx");
    EXPECT_EQ(Abilities<AbstractModel>(), "Uex");
    EXPECT_EQ(Abilities<AbstractCommand>(), "MSUec?qx");
    EXPECT_EQ(Abilities<AbstractQuery<int>>(), "MS?A");
    EXPECT_EQ(Abilities<AbstractQuest>(), "px");
    EXPECT_EQ(Abilities<AbstractQuestProcessor>(), "MSUec?x");
    EXPECT_EQ(Abilities<IUtility>(), "");
    EXPECT_EQ(Abilities<IArchitecture>(), "MSUrec?qx");
}

// Systems wait until the models are done: "m" is registered after s1 and s2, yet is initialized
// before them. A model replaced under its key still gets its OnInit.
TEST_F(ArchitectureTest, ModelsAreInitializedBeforeSystemsEvenThoseRegisteredOnTheWay) {
    Game::OnRegisterPatch = [](Game& game) {
        game.RegisterModel(make_shared<Model<>>("replaced"));
        // Runs inside the first Interface() call, so the nested calls must return the architecture
        // being set up. The new model is initialized before s2, while s3 joins the end of the
        // systems, although it was registered first.
        game.RegisterSystem(make_shared<System<1>>("s1", [] {
            Game::Interface()->RegisterSystem(make_shared<System<3>>("s3"));
            Game::Interface()->RegisterModel(make_shared<Model<1>>("by s1"));
        }));
        game.RegisterSystem(make_shared<System<2>>("s2"));
        game.RegisterModel(make_shared<Model<>>("m"));
    };
    IArchitecture* game = Game::Interface();
    EXPECT_THAT(TakeStory(), ElementsAre("init replaced", "init m", "init s1", "init by s1", "init s2", "init s3"));
    EXPECT_EQ(game->GetModel<Model<>>()->name, "m");

    // Once setup is over, registering initializes at once.
    game->RegisterModel(make_shared<Model<2>>("late"));
    EXPECT_THAT(TakeStory(), ElementsAre("init late"));
}

// The system is found after the failure, so the patch had finished before the model's OnInit
// threw. The second call returns that same half-initialized architecture: neither the patch nor
// the model's init runs again, and "init s" is never told.
TEST_F(ArchitectureTest, AFailedFirstUseIsNotRepeated) {
    Game::OnRegisterPatch = [](Game& game) {
        game.RegisterModel(make_shared<Model<>>("m", [] { throw std::runtime_error("broken"); }));
        game.RegisterSystem(make_shared<System<>>("s"));
    };
    EXPECT_THAT(&Game::Interface, ThrowsText<std::runtime_error>("broken"));
    EXPECT_TRUE(Game::Interface()->GetSystem<System<>>());
    EXPECT_THAT(TakeStory(), ElementsAre("init m"));
}

TEST_F(ArchitectureTest, TheTypeNamedInTheCallIsTheKey) {
    const auto bag = make_shared<Bag>();
    Game::Interface()->RegisterModel<IBag>(bag);
    Game::Interface()->RegisterUtility(make_shared<Dice>());

    EXPECT_EQ(Game::Interface()->GetModel<IBag>(), bag);
    // The lookup goes by the registered key and not by the object's class, so the Bag stored as
    // IBag is not found as Bag.
    EXPECT_EQ(Game::Interface()->GetModel<Bag>(), nullptr);
    // Registration has tied the bag to the architecture, through which it reaches the utility.
    EXPECT_TRUE(bag->GetUtility<Dice>());
    EXPECT_THROW(Game::Interface()->RegisterModel(std::shared_ptr<Bag>()), std::invalid_argument);
}

TEST_F(ArchitectureTest, AContainerSequenceReadsInFirstRegistrationOrderWhenItIsWalked) {
    IOCContainer container;
    // Taken while the container is empty: the sequence looks at the container only when walked, so
    // it sees what is registered later.
    const auto models = container.GetInstancesByType<Model<>>();
    container.Register<IModel>(make_shared<Model<>>("replaced"));
    container.Register(make_shared<Dice>());
    container.Register(make_shared<Model<>>("second"));
    // Replaces the instance under the IModel key but keeps that key's place, hence "first" before
    // "second". The match is on the object's own type, so a Model<> stored as IModel is included
    // and the Dice is passed over.
    container.Register<IModel>(make_shared<Model<>>("first"));

    for (const auto& model : models) Tell(model->name);
    EXPECT_THAT(TakeStory(), ElementsAre("first", "second"));
    container.Clear();
    EXPECT_TRUE(models.begin() == models.end());
}

TEST_F(ArchitectureTest, DeinitCancelsThenReachesInitializedSystemsThenModelsOnce) {
    IArchitecture* game = Game::Interface();
    const auto model = make_shared<Model<>>("m");
    const auto system = make_shared<System<>>("s");
    // Marked by hand, since by default Deinit reaches only what is marked as initialized.
    // Registration does not set the mark, which is why "never marked" tells nothing at the end.
    model->Initialized(true);
    system->Initialized(true);
    // Calls back into the architecture while it shuts down. The nested Deinit must not start a
    // second round, and a late registration must not disturb the one in progress.
    system->onDeinit = [game] {
        game->Deinit();
        game->RegisterUtility(make_shared<Dice>());
    };
    game->RegisterModel(model);
    game->RegisterModel(make_shared<Model<1>>("never marked"));
    game->RegisterSystem(system);
    game->GetLifeCancelToken().Register([] { Tell("cancelled"); });
    game->RegisterEvent<Ping>([](Ping) { Tell("old handler"); });
    // Drops the init lines, so that the next expectation holds the shutdown alone.
    TakeStory();

    game->Deinit();
    EXPECT_THAT(TakeStory(), ElementsAre("cancelled", "deinit s", "deinit m"));
    EXPECT_EQ(system->GetModel<Model<>>(), nullptr);
    EXPECT_EQ(game->CreateTaskCancelInfo(), nullptr);
    EXPECT_EQ(game->GetTaskCancelManager(), nullptr);
    EXPECT_EQ(game->GetLifeCancelToken(), Platform::CancellationToken());

    // After Deinit, Interface() makes a new architecture. A second Deinit of the old one must not
    // remove it, and the old handlers must not hear its events.
    IArchitecture* next = Game::Interface();
    game->Deinit();
    next->SendEvent<Ping>();
    EXPECT_NE(next, game);
    EXPECT_EQ(Game::Interface(), next);
    EXPECT_THAT(TakeStory(), IsEmpty());
    // The model stays tied to the old architecture, whose event handlers are still there.
    model->SendEvent<Ping>();
    EXPECT_THAT(TakeStory(), ElementsAre("old handler"));
}

TEST_F(ArchitectureTest, ADeinitThatThrowsLeavesTheArchitectureInPlace) {
    IArchitecture* game = Game::Interface();
    const auto model = make_shared<Model<>>("m", nullptr);
    model->Initialized(true);
    model->onDeinit = [] { throw std::runtime_error("stuck"); };
    game->RegisterModel(model);

    EXPECT_THROW(game->Deinit(), std::runtime_error);
    EXPECT_EQ(Game::Interface()->GetModel<Model<>>(), model);
    // Without the throwing hook the same architecture can be shut down after all, and Interface()
    // then gives another one.
    model->onDeinit = nullptr;
    game->Deinit();
    EXPECT_NE(Game::Interface(), game);
}

// One object that is both model and system is registered once but deinitialized twice, as a system
// and as a model. It was never marked, so it is reached only because OnlyDeinitInitialized returns
// false. The architecture's own OnDeinit comes last.
TEST_F(ArchitectureTest, OverridesSeeEveryEventAndCanDeinitializeEverything) {
    struct Both : AbstractModel, AbstractSystem {};
    struct Thorough : Architecture<Thorough> {
        void Init() override { RegisterModel(make_shared<Teller<Both>>("both")); }
        bool OnlyDeinitInitialized() override { return false; }
        void OnDeinit() override { Tell("end"); }
        // Events of any type pass through here before they are dispatched. Ping is not handed on,
        // so its handler stays silent while the string arrives.
        void SendEvent(const AnyEvent& e) override {
            if (!e.As<Ping>()) Architecture::SendEvent(e);
        }
    };
    IArchitecture* game = Thorough::Interface();
    game->RegisterEvent<Ping>([](Ping) { Tell("ping"); });
    game->RegisterEvent<std::string>([](const std::string& text) { Tell(text); });
    game->SendEvent<Ping>();
    game->SendEvent<std::string>("hello");
    game->Deinit();
    EXPECT_THAT(TakeStory(), ElementsAre("init both", "hello", "deinit both", "deinit both", "end"));
}

// Expects the destructor to run once and find no model. Had Interface() built a fresh architecture
// during the teardown, its Init would have registered another Clingy, and the lookup would have
// added 100 instead of 1.
TEST_F(ArchitectureTest, TheEndOfTheRunFreesAModelWhoseDestructorUsesTheArchitecture) {
    static int freed;
    struct Clingy : Bag {
        ~Clingy() override { freed += Clinging::Interface()->GetModel<IBag>() ? 100 : 1; }
        struct Clinging : Architecture<Clinging> {
            void Init() override { RegisterModel<IBag>(make_shared<Clingy>()); }
        };
    };
    // The static keeps its value if the test is repeated in one process, so it is reset here.
    freed = 0;
    Clingy::Clinging::Interface();
    Quit();
    EXPECT_EQ(freed, 1);
}

TEST_F(ArchitectureTest, CommandsAreAwaitedOrDroppedAndFreedWhenTheyEnd) {
    IArchitecture* game = Game::Interface();
    game->RegisterModel<IBag>(make_shared<Bag>());
    Await(game->SendCommand<Earn>());
    EXPECT_EQ(game->SendQuery(Coins()), 1);

    auto command = make_shared<Earn>(10);
    const std::weak_ptr<Earn> watch = command;
    // The same object is sent twice, and the second send gives away the test's last pointer. Both
    // executions finish in the next frame: 1 + 10 + 10 = 21. After that nothing may hold the
    // command.
    game->SendCommand(command);
    game->SendCommand(std::move(command));
    Step();
    EXPECT_EQ(game->SendQuery(Coins()), 21);
    EXPECT_TRUE(watch.expired());

    // An awaited command throws to whoever awaits it; a dropped one has its error reported on the
    // console.
    EXPECT_THAT([&] { Await(game->SendCommand<Earn>(-1)); }, ThrowsText<std::runtime_error>("no debts"));
    game->SendCommand<Earn>(-1);
    Step();
    EXPECT_THAT(console.TakeErrors(), ElementsAre("no debts"));
}

// The first command is still waiting when its architecture is shut down, and awaiting it must end
// without an error. The second is still waiting when the run ends, and must be freed although its
// frame never comes.
TEST_F(ArchitectureTest, ACommandOutlivesDeinitAndIsFreedWithTheRun) {
    const Task<> earning = Game::Interface()->SendCommand<Earn>();
    Game::Interface()->Deinit();
    Await(earning);

    auto command = make_shared<Earn>();
    const std::weak_ptr<Earn> watch = command;
    Game::Interface()->SendCommand(std::move(command));
    Quit();
    EXPECT_TRUE(watch.expired());
}

TEST_F(ArchitectureTest, ACapabilityWithoutAnArchitectureNamesItsClass) {
    // Made directly instead of being sent, the query was never given an architecture, so GetModel
    // throws.
    EXPECT_THAT([] { Coins().Do(); }, ThrowsText<std::logic_error>("Coins has no architecture"));
}

}  // namespace
