/*
 * Tests the three ways to listen: typed events in a TypeEventSystem, changes of a
 * BindableProperty, and static events. Handlers write what they receive into the shared story, so
 * an expectation shows who was called, with what and in which order. Registering returns a token
 * that undoes the registration, directly or when a scene object is destroyed. The fixture's event
 * system is used by most of the tests, which also look at its handler count.
 */
#include <limits>
#include <optional>

#include "FrameworkTest.h"

using namespace Mosk::Framework;
using namespace Testing;
using Platform::SceneObject;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct Hit {
    int damage = 1;
};
struct CriticalHit : Hit {};

// A plain function, so that the same handler can be named again to register it twice or to
// unregister it without a token.
void TellHit(const Hit& hit) {
    Tell(fmt::format("hit {}", hit.damage));
}

void TellNumber(const int& number) {
    Tell(std::to_string(number));
}

struct EventsTest : EngineTest {
    // The count reads one above the handlers held: 3 with two, 1 with none. It throws if Hit has
    // never been registered, since the type then has no entry.
    int CountOfHit() const { return events.GetAllRegistrations().at(typeid(Hit))->GetCount(); }

    TypeEventSystem events;
};

TEST_F(EventsTest, EachRegistrationIsCalledAndUndoneOnce) {
    const UnRegisterToken token = events.Register<Hit>(TellHit);
    events.Register<Hit>(TellHit);
    events.Send<Hit>();
    EXPECT_THAT(TakeStory(), ElementsAre("hit 1", "hit 1"));
    EXPECT_EQ(CountOfHit(), 3);

    // The second call must do nothing. If it removed the other, equal registration, "hit 9" would
    // not be told.
    token->UnRegister();
    token->UnRegister();
    // Dispatch goes by the type named or deduced in the call: the first is sent as CriticalHit,
    // which has no handler, the second as Hit.
    events.Send(CriticalHit{{8}});
    events.Send<Hit>(CriticalHit{{9}});
    EXPECT_THAT(TakeStory(), ElementsAre("hit 9"));

    events.UnRegister<Hit>(TellHit);
    EXPECT_EQ(CountOfHit(), 1);
}

TEST_F(EventsTest, TheCountHoldsAHandlerWhoseTargetHasEndedUntilItIsPruned) {
    struct Target : Platform::Mortal {};
    auto target = std::make_unique<Target>();
    // Bound to its target, the handler can be skipped once the target has ended, instead of
    // running for an object that is gone.
    events.Register<Hit>({target.get(), [](const Hit&) { Tell("ended"); }});
    events.Register<Hit>(TellHit);
    target.reset();
    EXPECT_EQ(CountOfHit(), 3);
    EXPECT_EQ(events.GetAllRegistrations().at(typeid(Hit))->GetMethodInfoList().size(), 3u);
    events.Send<Hit>();
    EXPECT_THAT(TakeStory(), ElementsAre("hit 1"));
    // The ended handler goes and the new one comes, so the count stays at 3; without pruning it
    // would be 4.
    events.Register<Hit>(TellHit);
    EXPECT_EQ(CountOfHit(), 3) << "a registration prunes the ended handler";
}

TEST_F(EventsTest, AHandlerMayUnregisterItselfAndRegisterOthers) {
    UnRegisterToken once;
    // The handler captures the token by reference, because it is assigned only after Register
    // returns. In the middle of a send it removes itself, adds an entry for another type and adds
    // a handler for Hit. The latter is not called for the event under way, so "hit 1" is missing.
    once = events.Register<Hit>([&](Hit) {
        once->UnRegister();
        events.Register<int>(TellNumber);
        events.Register<Hit>(TellHit);
        Tell("once");
    });
    events.Send(Hit{1});
    events.Send(Hit{2});
    EXPECT_THAT(TakeStory(), ElementsAre("once", "hit 2"));
}

// A token may be undone after its event system or property is gone, so it must not rely on either
// being alive.
TEST_F(EventsTest, TokensOutliveWhatTheyListenTo) {
    auto system = std::make_unique<TypeEventSystem>();
    auto property = std::make_unique<BindableProperty<int>>();
    const UnRegisterToken tokens[] = {system->Register<Hit>(TellHit), property->Register(TellNumber)};
    system.reset();
    property.reset();
    for (const UnRegisterToken& token : tokens) EXPECT_NO_THROW(token->UnRegister());
}

TEST_F(EventsTest, APropertyTellsOfChangesOnly) {
    BindableProperty<int> health;
    // Tells the current value, 0, at once.
    const UnRegisterToken token = health.RegisterWithInitValue(TellNumber);
    health.Value(5);
    health.Value(5);
    // Stores 6 silently, so that the following write of 6 is no change and stays silent too.
    health.SetValueWithoutEvent(6);
    health.Value(6);
    token->UnRegister();
    health.Value(7);
    EXPECT_THAT(TakeStory(), ElementsAre("0", "5"));
    EXPECT_EQ(health + 1, 8);

    // NaN is not equal to itself, so a plain == would take this write for a change.
    BindableProperty<float> ratio(std::numeric_limits<float>::quiet_NaN());
    ratio.Register([](float) { Tell("changed"); });
    ratio.Value(ratio);
    EXPECT_THAT(TakeStory(), IsEmpty());
}

TEST_F(EventsTest, AWriteInsideAHandlerDoesNotChangeWhatLaterHandlersAreGiven) {
    BindableProperty<int> health;
    // Writing 150 calls this handler, which writes 100. In that nested round its own write of 100
    // is no change, which ends the recursion, and TellNumber gets 100. The outer round then goes
    // on with its own value, 150, although the property now holds 100.
    health.Register([&](int value) { health.Value(std::min(value, 100)); });
    health.Register(TellNumber);
    health.Value(150);
    EXPECT_THAT(TakeStory(), ElementsAre("100", "150"));
}

TEST_F(EventsTest, APropertyPrintsItsValue) {
    EXPECT_EQ(BindableProperty<float>(1.5f).ToString(), "1.5");
    EXPECT_EQ(BindableProperty<std::string>("ab").ToString(), "ab");
    EXPECT_EQ(BindableProperty<std::optional<int>>(4).ToString(), "4");
    // An enum prints as its number; a type with no text form, such as Hit below, prints its type
    // name.
    EXPECT_EQ(BindableProperty<QuestState>(QuestState::Failed).ToString(), "3");
    EXPECT_EQ(BindableProperty<std::shared_ptr<Hit>>().ToString(), "null");
    EXPECT_EQ(BindableProperty<Hit>().ToString(), "Hit");
}

TEST_F(EventsTest, EachStaticEventHasItsOwnHandlers) {
    struct Paused : Event<Paused> {};
    struct Resumed : Event<Resumed> {};
    // Kept in a variable, since UnRegister has to be given a handler equal to the registered one.
    const Platform::Action handler = [] { Tell("paused"); };
    Paused::Register(handler);
    Resumed::Trigger();
    Paused::Trigger();
    Paused::UnRegister(handler);
    Paused::Trigger();
    EXPECT_THAT(TakeStory(), ElementsAre("paused"));
}

TEST_F(EventsTest, ADestroyedObjectUndoesEqualEventTokensOnceAndEveryPropertyToken) {
    BindableProperty<int> health;
    const auto object = SceneObject::Create("panel");
    // The cleanup on destruction must also work for an object that is inactive when its tokens are
    // added.
    object->active(false);
    for (int i = 0; i < 2; ++i) {
        // Both passes give equal event tokens, and the object undoes such a pair once. One TellHit
        // stays registered and tells the single "hit 1". The property tokens are undone one by
        // one.
        UnRegisterWhenGameObjectDestroyed(events.Register<Hit>(TellHit), object);
        UnRegisterWhenGameObjectDestroyed(health.Register(TellNumber), object);
    }
    Platform::DestroyNow(object);
    // The object is already destroyed, so the token has to be undone right away; otherwise the
    // write below would tell "1".
    UnRegisterExtension::UnRegisterWhenGameObjectDestroyed(health.Register(TellNumber), object);

    events.Send<Hit>();
    health.Value(1);
    EXPECT_THAT(TakeStory(), ElementsAre("hit 1"));
}

TEST_F(EventsTest, ATokenThatThrowsStopsTheTrigger) {
    struct Broken : IUnRegister {
        void UnRegister() override { throw std::runtime_error("broken"); }
    };
    const auto object = SceneObject::Create("panel");
    UnRegisterWhenGameObjectDestroyed(std::make_shared<Broken>(), object);
    UnRegisterWhenGameObjectDestroyed(events.Register<Hit>(TellHit), object);
    // The exception does not leave DestroyNow but is reported on the console. The token added
    // after the broken one is not reached, so one handler remains and the count is 2.
    Platform::DestroyNow(object);
    EXPECT_THAT(console.TakeErrors(), ElementsAre("broken"));
    EXPECT_EQ(CountOfHit(), 2);
}

}  // namespace
