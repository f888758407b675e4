/*
 * Exercises cancellation records from creation to disposal, reading the outcome from the id lists,
 * the tokens, the callbacks' story and the console errors. Ids start at 1 in each test and come
 * from one counter that separate managers share.
 */
#include "FrameworkTest.h"

using namespace Mosk::Framework;
using namespace Testing;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

struct TaskCancelTest : EngineTest {
    void CreateThatThrows(const char* message) {
        manager.Create()->token().Register([message] { throw std::runtime_error(message); });
    }

    TaskCancelManager manager;
};

TEST_F(TaskCancelTest, ACancelledRecordStaysListedUntilTheCacheIsCleared) {
    manager.GetLifeCancelToken();
    manager.Create();
    manager.Create()->token().Register([] { Tell("cancelled"); });
    manager.Create();
    // The life token took id 1, so the three records are 2, 3 and 4. Repeating 3 does not run its
    // callback again, and the unknown 99 is ignored.
    for (const int id : {3, 3, 99}) manager.CancelById(id);

    EXPECT_THAT(TakeStory(), ElementsAre("cancelled"));
    EXPECT_THAT(manager.GetAllId(), ElementsAre(2, 3, 4));
    EXPECT_THAT(manager.GetAllValidId(), ElementsAre(2, 4));
    manager.ClearCache();
    EXPECT_THAT(manager.GetAllId(), ElementsAre(2, 4));
    EXPECT_EQ(TaskCancelManager().Create()->taskId(), 5);
}

TEST_F(TaskCancelTest, AFailingCallbackIsLoggedForManyAndThrownForOne) {
    for (const char* message : {"a", "b", "c", "d", "e"}) CreateThatThrows(message);

    manager.CancelAllByList({3, 99, 1});
    // Errors follow the order of the records, not of the list {3, 99, 1}. Record 2 below counts as
    // cancelled although its callback threw.
    EXPECT_THAT(console.TakeErrors(), ElementsAre("a", "c"));
    EXPECT_THAT([&] { manager.CancelById(2); }, ThrowsText<std::runtime_error>("b"));
    EXPECT_THAT(manager.GetAllValidId(), ElementsAre(4, 5));

    manager.CancelAll();
    EXPECT_THAT(console.TakeErrors(), ElementsAre("d", "e"));
    EXPECT_THAT(manager.GetAllId(), IsEmpty());
}

TEST_F(TaskCancelTest, ACallbackMayChangeTheList) {
    manager.Create()->token().Register([&] {
        manager.ClearCache();
        manager.Create();
    });
    const auto second = manager.Create();
    // The first callback empties the cache midway, yet the second record is still cancelled.
    // Record 3, created during the call, is not.
    manager.CancelAll();
    EXPECT_TRUE(second->token().cancelled());
    EXPECT_THAT(manager.GetAllId(), ElementsAre(3));
}

TEST_F(TaskCancelTest, OnlyDisposeCancelsTheLifeTokenWheneverItIsAskedFor) {
    manager.GetLifeCancelToken().Register([] { throw std::runtime_error("life"); });
    manager.CancelAll();
    EXPECT_FALSE(manager.GetLifeCancelToken().cancelled());
    EXPECT_THAT([&] { manager.Dispose(); }, ThrowsText<std::runtime_error>("life"));
    EXPECT_TRUE(manager.GetLifeCancelToken().cancelled());

    TaskCancelManager neverAsked;
    // Disposal is remembered, so a token first requested afterwards is already cancelled.
    neverAsked.Dispose();
    EXPECT_TRUE(neverAsked.GetLifeCancelToken().cancelled());
}

}  // namespace
