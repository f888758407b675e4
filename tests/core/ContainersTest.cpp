/*
 * Pins the behaviour of the project's own containers, above all at their edges: empty, full,
 * erased twice, changed during a walk. ChainOf and ItemsOf read a whole container and check its
 * ends, links and count on the way, so a test that compares contents also checks the structure.
 * Many expectations fix exact capacities and the contents of unused slots, so a change to a growth
 * rule fails here even if the visible items stay right. The sorting tests compare by tens only,
 * which makes the order of equal items visible.
 */
#include <limits>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/containers/BetterList.h"
#include "core/containers/CMyArray.h"
#include "core/containers/CThreadFastList.h"
#include "core/containers/HashLinked.h"

namespace {

using QelEngine::HashLinedQueryExtensions;
using QelEngine::HashLinked;
using testing::ElementsAre;
using testing::IsEmpty;
using Ints = std::vector<int>;

// Integer division makes 11, 12 and 13 equal, while 20 against 11 gives 2 - 1 = 1.
int ByTens(int a, int b) {
    return a / 10 - b / 10;
}

/// The chain's values, having checked that it reads the same backwards.
Ints ChainOf(const HashLinked<int, int>& map) {
    Ints forwards, backwards;
    map.ForEach([&](int value) { forwards.push_back(value); });
    // Next owns the following node and Previous only observes, so the way back locks each link.
    // Inserting at the front restores the forward order for the comparison.
    for (auto node = map.End(); node; node = node->Previous.lock()) backwards.insert(backwards.begin(), node->Value);
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(std::ssize(forwards), map.Count());
    return forwards;
}

TEST(HashLinkedTest, KeepsTheOrderOfInsertionAndNeverReplaces) {
    HashLinked<int, int> map;
    map.AddToFirst(2, 20);
    map.Add(3, 30);
    map.AddToFirst(1, 10);
    EXPECT_FALSE(map.Add(2, 99));
    EXPECT_THAT(ChainOf(map), ElementsAre(10, 20, 30));
    EXPECT_EQ(std::ranges::max(map.Keys()), 3);
    EXPECT_EQ(std::ranges::distance(map.Values()), 3);

    // Takes away the head, then the tail, and further down the only node left. A key that is
    // absent yields 0, which cannot be told from a stored 0.
    EXPECT_EQ(map.Remove(1), 10);
    EXPECT_EQ(map.Remove(3), 30);
    EXPECT_EQ(map.Remove(3), 0);
    EXPECT_THAT(ChainOf(map), ElementsAre(20));
    map.Remove(2);
    EXPECT_THAT(ChainOf(map), IsEmpty());
}

TEST(HashLinkedTest, ANullValueDoesNotCountAsFound) {
    HashLinked<std::string, std::shared_ptr<int>> map;
    map.Add("null", nullptr);
    // Starts out non-null, so the check for null proves that a failed lookup still overwrites the
    // caller's variable.
    auto value = std::make_shared<int>();
    EXPECT_FALSE(map.TryGetValue("null", value));
    EXPECT_EQ(value, nullptr);
}

TEST(HashLinkedTest, AWalkStepsOnFromARemovedNodeWhichIsThenFreed) {
    HashLinked<int, int> map;
    for (int i = 0; i < 6; ++i) map.Add(i, i);
    // Watches the node of the value 2 without owning it.
    const std::weak_ptr third = map.First()->Next->Next;
    Ints seen;
    // The walk is lazy and each visited node is removed while the walk stands on it. That works
    // only if a removed node keeps its own Next; if the link were cut, the walk would end after 0.
    for (const int value : HashLinedQueryExtensions::Where(map.First(), [](int v) { return v % 2 == 0; })) {
        seen.push_back(value);
        map.Remove(value);
    }
    EXPECT_THAT(seen, ElementsAre(0, 2, 4));
    EXPECT_TRUE(third.expired());
}

TEST(HashLinkedTest, LongChainsAreFreedWithoutRecursion) {
    // Each node owns the next, so plain destruction would nest one call per node and could exhaust
    // the stack at this length.
    constexpr int kCount = 200'000;
    HashLinked<int, int> kept, emptied;
    for (int i = 0; i < kCount; ++i) kept.Add(i, i), emptied.Add(i, i);
    // Removed nodes still point onwards, so this one pointer keeps the whole removed chain alive.
    // It is released at the end of the test, outside the map's own clearing, while kept is
    // destroyed full.
    const auto holdsAllTheRemoved = emptied.First();
    for (int i = 0; i < kCount; ++i) emptied.Remove(i);
}

TEST(HashLinkedTest, ClearedNodesAreUsedAgain) {
    HashLinked<int, int> map;
    map.Add(1, 1);
    const std::weak_ptr node = map.First();
    map.Clear();
    map.Add(2, 2);
    // The weak pointer can be locked only because the map held on to the node through Clear. Nodes
    // that are removed singly are freed instead.
    EXPECT_EQ(map.First(), node.lock());
}

TEST(HashLinkedTest, SortKeepsEqualValuesInOrderAndTheInsertionSortReversesThem) {
    // Answers 1 only if a belongs after b; equal tens give 0.
    const auto after = [](int a, int b) { return ByTens(a, b) > 0 ? 1 : 0; };
    const struct {
        Ints given, merged, inserted;
    } cases[] = {{}, {{1}, {1}, {1}}, {{30, 11, 20, 12, 13}, {11, 12, 13, 20, 30}, {13, 12, 11, 20, 30}}};
    for (const auto& [given, merged, inserted] : cases) {
        HashLinked<int, int> a, b;
        for (const int value : given) a.Add(value, value), b.Add(value, value);
        a.Sort(after);
        b.Sort_(after);
        EXPECT_EQ(ChainOf(a), merged);
        EXPECT_EQ(ChainOf(b), inserted);
    }
}

Ints ItemsOf(const CFastList<int>& list) {
    Ints items;
    for (const int item : list) items.push_back(item);
    EXPECT_EQ(std::ssize(items), list.size());
    // On an empty list front and back return 0 and do not throw.
    EXPECT_EQ(list.front(), items.empty() ? 0 : items.front());
    EXPECT_EQ(list.back(), items.empty() ? 0 : items.back());
    return items;
}

TEST(CFastListTest, ErasesAnywhereAndOnlyOnce) {
    CFastList<int> list;
    list.pop_front();
    list.pop_back();
    for (int i = 1; i <= 4; ++i) list.push_back(i);
    const auto second = ++list.begin();
    list.erase(second);
    // The iterator outlives the erasure, and erasing through it again, or erasing the end, changes
    // nothing.
    list.erase(second);
    list.erase(list.end());
    EXPECT_THAT(ItemsOf(list), ElementsAre(1, 3, 4));

    list.pop_back();
    list.pop_front();
    EXPECT_THAT(ItemsOf(list), ElementsAre(3));
    list.pop_back();
    EXPECT_THAT(ItemsOf(list), IsEmpty());
    // Puts the erased node itself back, still holding its 2. A node that is in a list is refused,
    // since linking it twice would break the chain.
    list.push_back(second.ptr());
    EXPECT_THAT(ItemsOf(list), ElementsAre(2));
    EXPECT_THROW(list.push_back(second.ptr()), std::invalid_argument);
}

TEST(CFastListTest, SwapMovesTheContentsBothWaysWithTheirEnds) {
    CFastList<int> one, other;
    one.push_back(1);
    const auto oldEnd = one.end();
    one.swap(other);
    EXPECT_THAT(ItemsOf(one), IsEmpty());
    EXPECT_THAT(ItemsOf(other), ElementsAre(1));
    // The end taken before the swap now closes the other list, so the end marker travels with the
    // items. The second swap covers two lists that both hold something.
    EXPECT_EQ(++other.begin(), oldEnd);
    one.push_back(2);
    other.swap(one);
    EXPECT_THAT(ItemsOf(one), ElementsAre(1));
    EXPECT_THAT(ItemsOf(other), ElementsAre(2));
}

TEST(CThreadFastListTest, HandsOverEveryValueInOrderUpToTheLimit) {
    CThreadFastList<int> queue;
    CFastList<int> batch;
    // With a limit of 2 the third value is dropped, and the two queued earlier stay.
    for (int i = 1; i <= 3; ++i) queue.push_back(i, 2);
    queue.pop_list(batch);
    EXPECT_THAT(ItemsOf(batch), ElementsAre(1, 2));

    constexpr int kCount = 200'000;
    // Declared after the queue, so it is joined before the queue is destroyed, even when a failed
    // assertion leaves the test early.
    const std::jthread producer([&] {
        for (int i = 0; i < kCount; ++i) queue.push_back(i);
    });
    for (int next = 0; next < kCount;) {
        // The batch may come back empty while the producer lags, and the loop then simply asks
        // again. Each call also replaces the previous batch, or old values would break the count.
        queue.pop_list(batch);
        for (const int value : batch) ASSERT_EQ(value, next++);
    }
}

TEST(CMyArrayTest, GrowsByItsRulesAndKeepsStaleSlots) {
    CMyArray<int> array;
    EXPECT_THROW(array.back(), std::out_of_range);
    array.pop_back();
    // Setting index 5 makes the size 6 with zeros in front, and the capacity exactly 6. The next
    // push then doubles it.
    array.GrowSet(5, 6);
    EXPECT_EQ(array.capacity(), 6);
    array.push_front(1);
    EXPECT_EQ(array.capacity(), 12);
    // Takes an index, not a value: the array 1, 0, 0, 0, 0, 0, 6 loses one zero.
    array.Remove(2);
    EXPECT_THAT(array.ToArray(), ElementsAre(1, 0, 0, 0, 0, 6));
    // Index 6 is past the size but within the capacity of 12, so it can be read; access throws
    // from the capacity on.
    EXPECT_EQ(array[6], 0);
    EXPECT_THROW(array[12], std::out_of_range);
    // Zeros in an array of int do not count as null, so the search runs on to the size.
    EXPECT_EQ(array.FindNextNull(0), 6);

    // FastClear resets just the size, so the old 1 reappears at index 0 once index 1 is set. Clear
    // gives up the storage too, and the next push starts with 16.
    array.FastClear();
    array.GrowSet(1, 2);
    EXPECT_THAT(array.ToArray(), ElementsAre(1, 2));
    array.Clear();
    array.push_back(1);
    EXPECT_EQ(array.capacity(), 16);
}

TEST(CMyArrayTest, AnIndexBeyondTheLongestArrayThrowsAndChangesNothing) {
    CMyArray<int> array;
    array.GrowSet(2, 7);
    // That index would need a size one greater than an int can hold, so it has to be refused
    // before anything is touched.
    EXPECT_THROW(array.GrowSet(std::numeric_limits<int>::max(), 1), std::out_of_range);
    EXPECT_EQ(array.size(), 3);
    EXPECT_EQ(array.capacity(), 3);
    EXPECT_THAT(array.ToArray(), ElementsAre(0, 0, 7));
}

TEST(ContainerGrowthTest, CapacitiesDoubleUpToWhatAnIntCounts) {
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Case {
        int capacity, fewest, grown;
    };
    // The result is twice the capacity but at least fewest: 5 gives 32 and 6 gives 12. kMost / 2
    // doubles to kMost - 1, one more would overflow and is capped at kMost, and a capacity of
    // kMost cannot grow.
    for (const Case growth : {Case{0, 32, 32}, Case{5, 32, 32}, Case{6, 0, 12}, Case{kMost / 2, 32, kMost - 1},
                              Case{kMost / 2 + 1, 32, kMost}, Case{kMost - 1, 32, kMost}}) {
        SCOPED_TRACE(growth.capacity);
        EXPECT_EQ(QelEngine::Detail::GrownCapacity(growth.capacity, growth.fewest), growth.grown);
    }
    EXPECT_THROW(QelEngine::Detail::GrownCapacity(kMost, 32), std::out_of_range);
}

TEST(CMyArrayTest, FindsFreeSlots) {
    CMyArray<const char*> array;
    array.GrowSet(0, "x");
    array.GrowSet(2, "y");
    EXPECT_EQ(array.FindNextNull(0), 1);
    EXPECT_EQ(array.FindNextNull(2), 3);
    EXPECT_EQ(array.FindNextNull(9), 3);
}

TEST(BetterListTest, GrowsByItsRulesAndClearsTheSlotsThatFallFree) {
    BetterList<int> list;
    EXPECT_EQ(list.Pop(), 0);
    EXPECT_THROW(list[0], std::out_of_range);
    list.PreAllocate(5);
    for (int i = 1; i <= 5; ++i) list.Add(i);
    EXPECT_EQ(list.buffer.size(), 5u);
    // An index beyond the end appends. The buffer of 5 is full, and since twice 5 is below 32 it
    // grows to 32.
    list.Insert(100, 6);
    list.Insert(1, 7);
    EXPECT_EQ(list.buffer.size(), 32u);
    EXPECT_THROW(list.Insert(-1, 0), std::out_of_range);

    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Contains(2));
    EXPECT_EQ(list.Pop(), 6);
    // The count of 10 is cut to the two items left from index 3, and their slots are reset to 0.
    list.RemoveAt(3, 10);
    EXPECT_THAT(std::span(list.buffer).first(7), ElementsAre(1, 7, 3, 0, 0, 0, 0));
    list.Reverse();
    EXPECT_THAT(list.ToArray(), ElementsAre(3, 7, 1));
    list.size = 9;
    EXPECT_THROW(list.Reverse(), std::out_of_range);
}

TEST(BetterListTest, ClosesNullSlotsInOrderAndIsWalkedWhileItGrows) {
    BetterList<const char*> list;
    const char *a = "a", *b = "b", *c = "c";
    for (const char* item : {a, b, c}) list.Add(item);
    EXPECT_TRUE(list.SetItemNull(b));
    list.ClearNullItem();
    EXPECT_THAT(std::span(list.buffer).first(3), ElementsAre(a, c, nullptr));

    int visited = 0;
    // Two items remain at the start and each visit adds one until there are 100, so the walk must
    // ask for the size anew at every step.
    for (auto walk = list.GetEnumerator(); walk.MoveNext(); ++visited) {
        if (list.size < 100) list.Add(walk.Current());
    }
    EXPECT_EQ(visited, 100);
}

TEST(BubbleSortTest, BothFormsAreStableAndTellWhetherAnythingMoved) {
    BetterList<int> list;
    CMyArray<int> array;
    for (const int value : {30, 12, 20, 11}) list.Add(value), array.push_back(value);
    const auto signedByTens = [](int a, int b, int sign) { return sign * ByTens(a, b); };
    // The second round meets sorted data and must report that nothing moved.
    for (const bool moves : {true, false}) {
        EXPECT_EQ(list.Sort(ByTens), moves);
        // The sign reaches the comparison, so -1 sorts downwards; 12 stays before 11 in both
        // directions.
        EXPECT_EQ(array.Sort(signedByTens, -1), moves);
    }
    EXPECT_THAT(list.ToArray(), ElementsAre(12, 11, 20, 30));
    EXPECT_THAT(array.ToArray(), ElementsAre(30, 20, 12, 11));
}

}  // namespace
