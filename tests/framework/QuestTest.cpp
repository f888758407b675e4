/*
 * Tests quests, which are chains of steps that run one after another, some of them waiting a
 * frame. A script of letters says how its steps behave; Send builds the quest and starts it, and
 * the steps tell when they run, win or lose. A step that ends without waiting starts its successor
 * before its own hook is called, so the hooks of such steps come out in reverse order. The quest
 * runs inside Send until a step waits, and Step or StepFrames takes it further.
 */
#include "FrameworkTest.h"
#include "platform/async/Waits.h"

using namespace Mosk::Framework;
using namespace Testing;
using std::make_shared;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using QuestTest = EngineTest;

/// Acts by a letter: y succeeds, n fails, t throws, e completes early and then fails. A capital waits a frame first.
struct Scripted : AbstractQuestProcessor {
    explicit Scripted(char letter = 'y', int position = 0) : act(letter), index(position) {}
    using AbstractQuestProcessor::Complete;

    Task<bool> OnExecute() override {
        Tell(fmt::format("run{}", index));
        if (std::isupper(act)) co_await Platform::NextFrame();
        if (act == 't') throw std::runtime_error("tripped");
        // Completing starts the next step and calls the win hook before control returns here. The
        // step then returns false, so the fail hook follows: "eY" tells run0 run1 won0 lost0 and,
        // a frame later, won1.
        if (act == 'e') Complete();
        co_return std::tolower(act) == 'y';
    }
    void OnCompleteExecute() override { Tell(fmt::format("won{}", index)); }
    void OnFailExecute() override { Tell(fmt::format("lost{}", index)); }

    char act;
    int index;
};

template <class Base>
struct Quest : Base {
    explicit Quest(std::string letters) : script(std::move(letters)) {}
    void OnInit() override {
        // SetNext on a quest appends to the end of its chain, so the letters run in the order of
        // the script.
        for (int index = 0; const char letter : script) this->SetNext(make_shared<Scripted>(letter, index++));
    }
    std::string script;
};

// Goes on to the next step after a failure instead of ending the quest as failed.
struct AbstractSkipping : AbstractQuestChain {
    AbstractSkipping() { SetSkipFail(true); }
};

template <class Base = AbstractQuestChain>
std::shared_ptr<IQuest> Send(std::string script) {
    return Game::Interface()->SendQuest(make_shared<Quest<Base>>(std::move(script)));
}

/// A chain quest whose OnInit is the given function.
std::shared_ptr<IQuest> SendBuiltBy(Delegate<void(IQuest&)> build) {
    struct Built : AbstractQuestChain {
        void OnInit() override { build(*this); }
        Delegate<void(IQuest&)> build;
    };
    const auto quest = make_shared<Built>();
    // Set before sending, because OnInit calls it while the quest is being sent.
    quest->build = std::move(build);
    return Game::Interface()->SendQuest(quest);
}

// The plain chain stops at the first failure. The skipping one runs "yny" to the end.
// AbstractQuestPop stops at the first success, so "nyn" never runs its third step, and it
// completes even if no step succeeds, as in "Nn".
TEST_F(QuestTest, EachKindOfQuestRunsItsStepsAndTheirHooksInOrder) {
    using enum QuestState;
    const struct {
        std::shared_ptr<IQuest> (*send)(std::string);
        const char* script;
        QuestState end;
        const char* story;
    } cases[] = {
        {Send<>, "", Completed, ""},
        {Send<>, "yyy", Completed, "run0 run1 run2 won2 won1 won0"},
        {Send<>, "yYy", Completed, "run0 run1 won0 run2 won2 won1"},
        {Send<>, "yny", Failed, "run0 run1 lost1 won0"},
        {Send<>, "eY", Completed, "run0 run1 won0 lost0 won1"},
        {Send<AbstractSkipping>, "yny", Completed, "run0 run1 run2 won2 lost1 won0"},
        {Send<AbstractQuestPop>, "nyn", Completed, "run0 run1 won1 lost0"},
        {Send<AbstractQuestPop>, "Nn", Completed, "run0 run1 lost1 lost0"},
    };
    for (std::int64_t id = 1; const auto& each : cases) {
        SCOPED_TRACE(each.script);
        const auto quest = each.send(each.script);
        // One frame is enough, as no script here has more than one waiting step.
        Step();
        EXPECT_EQ(quest->state(), each.end);
        EXPECT_EQ(fmt::to_string(fmt::join(TakeStory(), " ")), each.story);
        // The quest takes one id and GetNew the next, so the counter moves by two for a case: 1
        // and 2, then 3 and 4.
        EXPECT_EQ(quest->id(), id++);
        EXPECT_EQ(QuestIdManager::GetNew(), id++);
    }
}

TEST_F(QuestTest, TheLongestChainRunsInOrderOnTheDefaultStack) {
    // The chain takes this many steps. Two more are offered below, and they neither run nor stop
    // the quest from completing. With starts and hooks nested this deep, plain recursion would
    // need a stack frame or more for each step.
    constexpr int kTaken = 100'001;
    std::vector<std::string> expected;
    for (int i = 0; i < kTaken; ++i) expected.push_back(fmt::format("run{}", i));
    for (int i = kTaken - 1; i >= 0; --i) expected.push_back(fmt::format("won{}", i));

    EXPECT_EQ(Send(std::string(kTaken + 2, 'y'))->state(), QuestState::Completed);
    EXPECT_TRUE(TakeStory() == expected);

    // This one is freed with all its steps still linked.
    EXPECT_EQ(Send(std::string(kTaken, 'n'))->state(), QuestState::Failed);
}

// Before the frame passes there are 52 starts, won50 and lost50 from the early completion, and the
// 50 wins of the steps before it: 104 lines. Only won51 is still to come.
TEST_F(QuestTest, DeepInAChainAWaitAndAnEarlyCompletionKeepTheOrderOfHooks) {
    const auto quest = Send(std::string(50, 'y') + "eY");
    const auto story = TakeStory();
    ASSERT_EQ(story.size(), 104u);
    EXPECT_THAT(std::span(story).subspan(50, 5), ElementsAre("run50", "run51", "won50", "lost50", "won49"));
    Step();
    EXPECT_EQ(quest->state(), QuestState::Completed);
}

TEST_F(QuestTest, AQuestThatNobodyHoldsRunsToItsEndAndIsFreed) {
    // The returned pointer is dropped at once, so the waiting step must keep the quest alive, and
    // let go of it after the last one.
    const std::weak_ptr<IQuest> quest = Send("YY");
    StepFrames(2);
    EXPECT_THAT(TakeStory(), ElementsAre("run0", "run1", "won0", "won1"));
    EXPECT_TRUE(quest.expired());
}

TEST_F(QuestTest, AQuestThatNobodyHoldsMayPauseBetweenItsSteps) {
    struct Unhurried : AbstractQuestChain {
        // Called after a step and not just at the end of the quest. Putting off RunNext means that
        // won0 is told before run1. The first delayed call runs the second step and tells "on";
        // the second finds no step left and tells "end".
        void OnQuestComplete() override { RunNextLater(); }
        Task<> RunNextLater() {
            co_await Platform::Delay(0.1f);
            RunNext();
            Tell(IsEnd() ? "end" : "on");
        }
    };
    const std::weak_ptr<IQuest> quest = Send<Unhurried>("yy");
    StepUntil([&] { return quest.expired(); });
    EXPECT_THAT(TakeStory(), ElementsAre("run0", "won0", "run1", "won1", "on", "end"));
}

TEST_F(QuestTest, StepsCanBeAppendedWhileItRuns) {
    const auto quest = Send("yyY");
    // Step 2 is waiting at this point. SetNext returns the step it was given, so 4 is linked
    // behind 3.
    quest->SetNext(make_shared<Scripted>('Y', 3))->SetNext(make_shared<Scripted>('Y', 4));
    Step();
    // Step 3 is running by now, but the new step still goes to the end of the chain, behind 4.
    quest->SetNext(make_shared<Scripted>('y', 5));
    TakeStory();
    StepFrames(2);
    EXPECT_THAT(TakeStory(), ElementsAre("run4", "won3", "run5", "won5", "won4"));
}

TEST_F(QuestTest, ADisposedQuestIgnoresItsPendingStepAndAFinishedOneDoesNotRunAgain) {
    const auto disposed = Send("Yy");
    // Step 0 is still waiting. When its frame comes, its result must be ignored: no win hook and
    // no step 1.
    disposed->Dispose();
    Step();
    EXPECT_EQ(disposed->SetNext(make_shared<Scripted>()), nullptr);
    EXPECT_EQ(disposed->state(), QuestState::Disposed);
    EXPECT_THAT(TakeStory(), ElementsAre("run0"));

    const auto finished = Send("y");
    TakeStory();
    // Sending a finished quest again is allowed but has no effect.
    Game::Interface()->SendQuest(finished);
    EXPECT_THAT(TakeStory(), IsEmpty());
}

TEST_F(QuestTest, AChainThatLoopsTakesNoMoreAndIsFreedWithItsQuest) {
    std::weak_ptr<IQuestProcessor> watch;
    const auto quest = SendBuiltBy([&](IQuest& patrol) {
        const auto first = patrol.SetNext(make_shared<Scripted>('Y', 0));
        // Step 1 leads back to step 0. The chain has no end any more, so step 2, appended next, is
        // never run.
        first->SetNext(make_shared<Scripted>('Y', 1))->SetNext(first);
        patrol.SetNext(make_shared<Scripted>('y', 2));
        watch = first;
    });
    StepFrames(2);
    quest->Dispose();
    Step();
    EXPECT_THAT(TakeStory(), ElementsAre("run0", "run1", "won0", "run0", "won1"));
    // The steps hold each other in a circle and the test still holds the quest, so Dispose and the
    // end of the waiting step have to break the links.
    EXPECT_TRUE(watch.expired());
}

// The step that threw gets neither hook, and the quest stays InProgress because nothing ends it.
// The win hook of the step before is still called.
TEST_F(QuestTest, AStepThatThrowsIsReportedAndLeavesTheQuestInProgress) {
    EXPECT_EQ(Send("yty")->state(), QuestState::InProgress);
    EXPECT_THAT(TakeStory(), ElementsAre("run0", "run1", "won0"));
    EXPECT_THAT(console.TakeErrors(), ElementsAre("tripped"));
}

TEST_F(QuestTest, WrongLinksAreRefused) {
    constexpr const char* kNoQuest = "QuestProgress Not Set To Quest Before Execute!";
    const auto first = make_shared<Scripted>();
    EXPECT_THAT([&] { first->Complete(); }, ThrowsText<std::logic_error>(kNoQuest));
    EXPECT_THAT([&] { first->SetNext(nullptr); }, ThrowsText<std::invalid_argument>("processor"));
    EXPECT_THAT([] { Send("")->SetNext(nullptr); }, ThrowsText<std::invalid_argument>("processor"));

    // Links the second step while the first has no quest to pass on. A step takes one successor,
    // so the next attempt is refused.
    first->SetNext(make_shared<Scripted>('y', 1));
    EXPECT_THAT([&] { first->SetNext(first); }, ThrowsText<std::logic_error>("Quest processor has already been set."));

    // The second step was linked before the first had a quest.
    SendBuiltBy([&](IQuest& quest) { quest.SetNext(first); });
    // Completing the first step reaches the second, which has no quest. It is refused before it
    // runs, so "run1" is never told, and the error goes to the console.
    EXPECT_THAT(console.TakeErrors(), ElementsAre(kNoQuest));

    // That quest is freed by now, and a late completion goes nowhere.
    first->Complete();
    EXPECT_THAT(TakeStory(), ElementsAre("run0", "won0"));
}

}  // namespace
