/*
 * Checks the base layer piece by piece: delegates and events, text conversion, buffers, aligned
 * allocation, angles, curves, file replacement, values bound to a run, and preferences. Most tests
 * stand alone and need no engine; the file tests make their own temporary folder. Those built on
 * RunTest have a running engine and use Restart or Quit to end the run, then look at what was
 * cleared and what survived.
 */
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "platform/base/Curve.h"
#include "platform/base/Event.h"
#include "platform/base/Files.h"
#include "platform/base/MainThread.h"
#include "platform/base/Math.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Storage.h"
#include "platform/base/Text.h"
#include "platform/device/Preferences.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

// The two methods add different amounts, so the total tells which of them ran: 1, 10 or 11.
struct Counter : Mortal {
    void AddOne() { count += 1; }
    void AddTen() { count += 10; }
    int count = 0;
};

TEST(DelegateTest, ComparesByFunctionAndTarget) {
    Counter a, b;
    EXPECT_EQ(Action(&a, &Counter::AddOne), Action(&a, &Counter::AddOne));
    EXPECT_NE(Action(&a, &Counter::AddOne), Action(&b, &Counter::AddOne));
    EXPECT_NE(Action(&a, &Counter::AddOne), Action(&a, &Counter::AddTen));
    const auto lambda = [&] { a.AddOne(); };
    // A lambda cannot be compared, so equality holds between copies of one wrapped action but not
    // between two separate wrappings of the same lambda.
    const Action wrapped = lambda;
    EXPECT_EQ(wrapped, Action(wrapped));
    EXPECT_NE(wrapped, Action(lambda));
}

// The first handler changes everything during the call: it swaps an entry, ends a target and
// destroys the event. The call must go on with the list it began with, so AddOne still runs on
// kept, the new AddTen does not, and the ended counter is passed over. The event sits in a
// unique_ptr so that the handler can destroy it.
TEST(EventTest, ACallRunsTheListAsItStoodButSkipsEndedTargets) {
    auto event = std::make_unique<Event<>>();
    Counter kept;
    auto ended = std::make_unique<Counter>();
    // This subscription is destroyed when the test returns, long after its event, and must cope
    // with that.
    const Subscription outlivesTheEvent = event->Subscribe([&] {
        event->Remove({&kept, &Counter::AddOne});
        event->Add({&kept, &Counter::AddTen});
        ended.reset();
        event.reset();
    });
    event->Add({ended.get(), &Counter::AddOne});
    event->Add({&kept, &Counter::AddOne});
    (*event)();
    EXPECT_EQ(kept.count, 1);
}

TEST(EventTest, RemoveAndASubscriptionEachTakeOutOneEntry) {
    Event<> event;
    Counter counter;
    const Action addOne(&counter, &Counter::AddOne);
    event.Add(addOne);
    event.Add(addOne);
    // Of three equal entries, Reset takes out the subscribed one and Remove one more, which leaves
    // a single call.
    event.Subscribe(addOne).Reset();
    event.Remove(addOne);
    event();
    EXPECT_EQ(counter.count, 1);
}

TEST(TextTest, InvalidTextBecomesReplacementCharacters) {
    EXPECT_EQ(ToUtf16("a中\xF0\x9F\x98\x80"), u"a中\U0001F600");
    // A stray byte gives one replacement character. So does a three-byte sequence cut off after
    // two bytes, not one for each byte.
    EXPECT_EQ(ToUtf16("\xFF-\xE4\xB8"), u"\uFFFD-\uFFFD");
    // The high surrogate lacks its partner and is replaced, while the hyphen after it is kept.
    EXPECT_EQ(ToUtf8(u"中\U0001F600\xD800-"), "中\U0001F600\uFFFD-");
}

/// An item whose copies throw once a number of them has been made.
struct Fragile {
    explicit Fragile(int value) : value(value) {}
    Fragile(const Fragile& other) : value(other.value) {
        // With copiesLeft at 2, two copies succeed and the third throws. The counter is then -1,
        // so later copies, such as those in the checks, pass again. Declaring the copy constructor
        // also suppresses the move constructor, so a growing vector has to copy.
        if (copiesLeft-- == 0) throw std::runtime_error("no more copies");
    }
    Fragile& operator=(const Fragile& other) = default;
    bool operator==(const Fragile&) const = default;

    int value;
    static inline int copiesLeft = 0;
};

TEST(StorageTest, ABufferThatMustGrowKeepsItsItemsWhenACopyThrows) {
    Fragile::copiesLeft = 100;
    std::vector<Fragile> buffer{Fragile(1), Fragile(2)};
    // Asks for a capacity of just two items, so that taking four must grow the buffer.
    buffer.shrink_to_fit();
    const std::vector<Fragile> values{Fragile(3), Fragile(4), Fragile(5), Fragile(6)};
    // Four copies are needed and the third fails, partway through filling the new storage. The old
    // items must still be there afterwards.
    Fragile::copiesLeft = 2;
    EXPECT_THROW(Platform::AssignGrowing(buffer, values), std::runtime_error);
    EXPECT_EQ(buffer, (std::vector{Fragile(1), Fragile(2)}));

    Fragile::copiesLeft = 100;
    Platform::AssignGrowing(buffer, values);
    EXPECT_EQ(buffer, values);
    EXPECT_GE(buffer.capacity(), 4);
}

// The tests' heap meter stands in for the C library's allocation functions in a build without a sanitizer, and answers
// as they do.
TEST(HeapMeterTest, AnAlignmentThatIsNoPowerOfTwoTimesAPointerIsRefused) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator answers, and ends the program on a wrong alignment";
#endif
    // With 8-byte pointers, 0, 1 and 4 are too small, 9 is no multiple of the pointer size, and 24
    // is a multiple but no power of two.
    for (const std::size_t alignment : {0UL, 1UL, 4UL, sizeof(void*) + 1, 3 * sizeof(void*)}) {
        int untouched = 0;
        void* block = &untouched;
        EXPECT_EQ(posix_memalign(&block, alignment, 16), EINVAL) << alignment;
        EXPECT_EQ(block, &untouched) << "the block is left as it was";
    }
    void* block = nullptr;
    ASSERT_EQ(posix_memalign(&block, 4 * sizeof(void*), 16), 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (4 * sizeof(void*)), 0);
    std::free(block);
}

TEST(MathTest, EulerAnglesComeBackAsTheyWereGiven) {
    // The second set shows that angles come back within 0 to 360, as 300 and not -60. In the
    // third, x is 90, where y and z turn about the same axis and only their combination can be
    // recovered; it must come back as y 40 and z 0.
    for (const Vector3& angles : {Vector3(10, 20, 30), Vector3(300, 200, 100), Vector3(90, 40, 0)}) {
        const Vector3 back = ToEuler(FromEuler(angles));
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(back[axis], angles[axis], 0.05f);
    }
}

TEST(CurveTest, FollowsItsTangentsAndIsLevelOutside) {
    // The keys are given out of order and must be sorted by time. Each holds time, value, and the
    // slopes before and after it. Slopes 0 at time 0 and 4 at time 2 match those of t squared, so
    // the cubic between them gives 1.5 * 1.5 = 2.25, where a straight line would give 3.
    const Curve square({{2, 4, 4, 0}, {0, 0, 0, 0}});
    EXPECT_FLOAT_EQ(square.Evaluate(1.5f), 2.25f);
    EXPECT_EQ(square.Evaluate(-1), 0);
    EXPECT_EQ(square.Evaluate(3), 4);
}

TEST(FilesTest, AFileIsReplacedWholeOrNotAtAll) {
    const Testing::TempFolder folder;
    ASSERT_TRUE(ReplaceFile(folder / "new/file", AsBytes("old")));
    // The pending file is destroyed without being put in place, so its text is lost and the old
    // file stays.
    ASSERT_TRUE(PendingFile::Create(folder / "new/file")->Write(AsBytes("dropped")));
    EXPECT_EQ(folder.Read("new/file"), "old");
    EXPECT_THAT(ReplaceFile(folder / "new", AsBytes("a folder")).error(), HasSubstr("new: Is a directory"));
    // Just the folder "new" and its file are left, with no temporary file from the dropped or the
    // failed write.
    EXPECT_EQ(std::ranges::distance(std::filesystem::recursive_directory_iterator(folder.path())), 2);

    // The temporary name of a file whose own name is as long as a name may be is shortened to fit.
    const std::string longest(255, 'n');
    ASSERT_TRUE(ReplaceFile(folder / "new" / longest, AsBytes("long")));
    EXPECT_EQ(folder.Read("new/" + longest), "long");
}

TEST(FilesTest, AReplaceRemovesTheTemporaryFilesThatKilledProcessesLeftInItsFolder) {
    const Testing::TempFolder folder;
    folder.Write("save.dat.4000001-7.part", "killed while saving");
    folder.Write("other.json.4000002-0.part", "killed while saving another file");
    // Not names that this system gives, as another program may write them.
    folder.Write("download.part", "a browser's");
    folder.Write("save.dat.part", "a browser's");
    folder.Write("save.dat.12-x.part", "a browser's");
    // A temporary file that is still in use, for the very file replaced below. The clean-up must
    // tell it from the leftovers and spare it.
    Result<PendingFile> live = PendingFile::Create(folder / "save.dat");
    ASSERT_TRUE(live);

    ASSERT_TRUE(ReplaceFile(folder / "save.dat", AsBytes("saved")));
    std::vector<std::string> names;
    for (const auto& path : ListFolder(folder.path())) names.push_back(path.filename().string());
    const std::string writing = std::filesystem::path(live->temporaryPath()).filename().string();
    // The leftover of other.json is gone too, although save.dat was the file replaced: the
    // clean-up covers the folder, not one name.
    EXPECT_THAT(names, testing::UnorderedElementsAre("download.part", "save.dat", "save.dat.12-x.part", "save.dat.part",
                                                     writing));
}

using RunTest = Testing::EngineTest;

TEST_F(RunTest, RunLocalsEndYoungestFirstAndStartClean) {
    struct Loud {
        ~Loud() { Console::Info(name); }
        std::string name = "fresh";
    };
    static RunLocal<Loud> a, b;
    // A value is made at its first use, so b is the older one although a is declared first. The
    // end of the run destroys them in reverse of that order.
    b->name = "older";
    a->name = "younger";
    Restart();
    EXPECT_THAT(console.TakeInfos(), ElementsAre("younger", "older"));
    EXPECT_EQ(a->name, "fresh");
}

TEST_F(RunTest, TheMainThreadIsTheEnginesAndAnyThreadPassesWithoutOne) {
    const auto fromAnotherThread = [] {
        bool admitted = false;
        // Joining before the result is read keeps the two threads from racing on it.
        std::thread([&] { admitted = CalledOnMainThread("Work"); }).join();
        return admitted;
    };
    EXPECT_TRUE(CalledOnMainThread("Work"));
    EXPECT_FALSE(fromAnotherThread());
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Work called off the main thread"));
    Quit();
    EXPECT_TRUE(fromAnotherThread());
}

TEST_F(RunTest, PreferencesOutliveTheRunAndKeepTheirTypes) {
    Preferences::SetInt("int", -3);
    Preferences::SetFloat("float", 2);
    Preferences::SetString("text", "中");
    Restart();
    EXPECT_EQ(Preferences::GetInt("int"), -3);
    EXPECT_EQ(Preferences::GetFloat("float"), 2);
    EXPECT_EQ(Preferences::GetString("text"), "中");
    // A value of another type is not converted; the caller's default comes back.
    EXPECT_EQ(Preferences::GetInt("text", 7), 7);
}

TEST_F(RunTest, UnreadablePreferencesAreKeptAsideWithOneWarning) {
    // Columns count from 1, and \r\n is one line break. In the deep entry the brackets start at
    // column 20 and the object around them is already level 1, so the 512th bracket, at column 20
    // + 511 = 531, is the first beyond 512 levels. The NUL is appended as a character because a
    // literal would end there.
    const std::pair<std::string, std::string> unreadable[] = {
        {"{\"int\": 4", "preferences.json: line 1, column 10: "},
        {std::string("{\"int\": 4}") + '\0' + "]]]", "preferences.json: line 1, column 11: a NUL byte"},
        {"{\"int\": 4}\r\n {}", "preferences.json: line 2, column 2: "},
        {"{\"int\": 4, \"deep\": " + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "preferences.json: line 1, column 531: nested deeper than 512 levels"},
        {"{\"int\": 4, \"int\": 5}", "the member \"int\" is given twice"},
        {"{\"int\": 4, \"list\": []}", "preferences.json: must be an object whose members are"},
        {"[]", "preferences.json: must be an object whose members are"},
    };
    for (const auto& [content, cause] : unreadable) {
        folder.Write("data/preferences.json", content);
        Restart();
        // No part of a damaged file is used: most entries contain a readable 4, yet the default 1
        // comes back.
        EXPECT_EQ(Preferences::GetInt("int", 1), 1) << content.substr(0, 20);
        EXPECT_THAT(console.TakeWarnings(),
                    ElementsAre(AllOf(HasSubstr(cause), HasSubstr("preferences.json.damaged"))));
        // The copy set aside holds the exact bytes, and each round replaces that of the round
        // before.
        EXPECT_EQ(folder.Read("data/preferences.json.damaged"), content);
    }
}

}  // namespace
