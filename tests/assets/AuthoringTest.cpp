/*
 * Tests how hand-written JSON files become data assets, templates and scenes. Each test writes
 * files into the fixture's folder, loads them by address and checks the objects or the error text
 * that come back. Stats stands for a data asset and Guard for a component; each names its members
 * in Read, and the fixture registers both before a file can mention them. Their references to one
 * another let the tests build circles, long chains and links within a template, and so check
 * instantiation, failed loads and unloading.
 */
#include <fmt/core.h>

#include "platform/assets/AppDescription.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TypeTable.h"
#include "platform/scene/World.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;

// The numbers behind the names matter, because Loot reads a mood as a number, where 1 is Alert,
// while Stats reads it as a word.
enum class Mood { Calm, Alert, Angry };

struct Loot {
    void Read(Fields& fields) {
        fields.Read("count", count);
        // Calm and Angry are the bounds of the accepted number, so a mood of 9 is refused with
        // "must be 0 to 2".
        fields.Read("mood", mood, Mood::Calm, Mood::Angry);
    }

    // A count in a file has to fit eight bits: 256 is an error and does not wrap to 0.
    std::uint8_t count = 1;
    Mood mood = Mood::Calm;
};

struct Stats : Object {
    void Read(Fields& fields) {
        fields.Read("speed", speed);
        fields.Read("flies", flies);
        fields.Read("size", size);
        fields.Read("tint", tint);
        fields.Read("fade", fade);
        // Words match the enumerators by position, so this list must keep the order of Mood:
        // "angry" is the third word and gives Angry.
        fields.Read("mood", mood, {"calm", "alert", "angry"});
        fields.Read("loot", loot);
        fields.Read("notes", notes);
        fields.Read("next", next);
    }

    // A member that the file leaves out keeps the value set here, so a Stats without "speed" has
    // 7.
    float speed = 7;
    bool flies = false;
    Vector2 size;
    Color32 tint;
    Curve fade;
    Mood mood = Mood::Calm;
    std::vector<Loot> loot;
    Ref<TextAsset> notes;
    // A reference to its own type lets files form the circles and the chain of 100 used below.
    Ref<Stats> next;
};

struct Guard : Component {
    void Read(Fields& fields) {
        fields.Read("partner", partner);
        fields.Read("squad", squad);
        fields.Read("post", post);
        fields.Read("spawns", spawns);
        fields.Read("stats", stats);
        fields.Read("alarm", alarm);
    }

    // Runs while an instance is being created, and records whether the reference to another object
    // of the same template was filled in by then.
    void OnCreate() override { partnerKnownAtCreation = static_cast<bool>(partner); }
    void Wake() { ++wakes; }

    Ref<Guard> partner;
    std::vector<Ref<Guard>> squad;
    Weak<Transform> post;
    Ref<SceneObject> spawns;
    Ref<Stats> stats;
    Event<> alarm;
    bool partnerKnownAtCreation = false;
    int wakes = 0;
};

// Has no Read, yet a file can still set "enabled" on it, as kPatrol does.
struct Marker : Component {};

class AuthoringTest : public Testing::EngineTest {
protected:
    // The names given here are the ones a file uses in "type". An event can call Wake as
    // "Guard.Wake" because it is registered as an operation of Guard.
    AuthoringTest() {
        TypeTable& types = TypeTable::Current();
        types.Add<Stats>("Stats");
        types.Add<Guard>("Guard").Operation("Wake", &Guard::Wake);
        types.Add<Marker>("Marker");
    }

    // Addresses count from app/Resources, so a file written here as "Units/Bat.asset" loads as
    // "Units/Bat".
    void Write(const std::string& address, std::string_view content) {
        folder.Write("app/Resources/" + address, content);
    }
};

// The root has no name of its own and takes it from the file, so "#Patrol" resolves only if this
// text is saved as Patrol.prefab. The two Guards name each other as partners, which makes a circle
// inside the template.
constexpr std::string_view kPatrol = R"({
    "components": [{"type": "Guard", "partner": "#Second", "squad": ["#Patrol", "#Second"], "spawns": "#Patrol",
                    "alarm": [{"target": "#Second", "call": "Guard.Wake"}]}],
    "children": [{"name": "Second", "position": [1, 2, 3], "components": [
        {"type": "Marker", "enabled": false}, {"type": "Guard", "partner": "#Patrol", "post": "#Patrol"}]}]})";

TEST_F(AuthoringTest, ADataAssetTakesItsMembersAndKeepsItsDefaults) {
    // The three bytes in front are the UTF-8 byte order mark, which must not show up in the text.
    Write("Notes.txt", "\xEF\xBB\xBFhello");
    Write("Units/Bat.asset", R"({"type": "Stats", "flies": true, "size": [2, 0.5], "tint": "#FF8001", // a comment
        "fade": [[0, 1], [2, 5, 0, 0]], "mood": "angry", "loot": [{"count": 3, "mood": 1}, {}],
        "notes": {"asset": "Notes.txt"}})");

    const auto bat = Await(Resources::LoadAsync<Stats>("Units/Bat"));
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->name(), "Bat");
    EXPECT_EQ(bat->speed, 7);
    EXPECT_TRUE(bat->flies);
    EXPECT_EQ(bat->size, Vector2(2, 0.5f));
    EXPECT_EQ(bat->tint, (Color32{255, 128, 1, 255}));
    // Time 1 lies halfway between the keys (0, 1) and (2, 5), and the value halfway between 1 and
    // 5 is 3.
    EXPECT_FLOAT_EQ(bat->fade.Evaluate(1), 3);
    EXPECT_EQ(bat->mood, Mood::Angry);
    // The first entry sets both members; the empty record still makes an entry, with the defaults
    // 1 and Calm.
    EXPECT_THAT(bat->loot, ElementsAre(testing::FieldsAre(3, Mood::Alert), testing::FieldsAre(1, Mood::Calm)));
    EXPECT_EQ(bat->notes->text(), "hello");
    // With or without the extension, an address leads to the one loaded object. The same holds for
    // Notes, which came in through the reference in Bat.
    EXPECT_EQ(Resources::Load<Stats>("Units/Bat.asset"), bat);
    EXPECT_EQ(Resources::Load("Notes"), bat->notes);
}

TEST_F(AuthoringTest, WhatIsMissingOrOutsideTheFolderIsQuietlyNull) {
    Write("Notes.txt", "hello");
    const std::string secret = folder.Write("app/secret.txt", "secret");
    // The four paths are an unknown name, a climb out of Resources, the path that writing the file
    // returned, and an empty string. The secret file does exist, so null shows that it was refused
    // and not merely absent.
    for (const std::string& path : {std::string("Nothing"), std::string("../secret.txt"), secret, std::string()}) {
        EXPECT_FALSE(Resources::Load(path)) << path;
        EXPECT_FALSE(Await(Resources::LoadAsync(path))) << path;
    }
    // The file exists but holds a text, and asking for another type gives null as well.
    EXPECT_FALSE(Resources::Load<Stats>("Notes"));
}

TEST_F(AuthoringTest, AnErrorNamesTheFileAndTheMember) {
    Write("Notes.txt", "hello");
    // Doubled braces come out as single ones and {} takes the member, so "sped": 1 becomes
    // {"type": "Stats", "sped": 1}.
    const auto stats = [](std::string_view member) { return fmt::format(R"({{"type": "Stats", {}}})", member); };
    // The children serve the failing references: "#Twin" fits two objects, and "#bare" finds an
    // object by its id that has no Guard.
    const auto guard = [](std::string_view member) {
        return fmt::format(R"({{"components": [{{"type": "Guard", {}}}],
                               "children": [{{"name": "Twin"}}, {{"name": "Twin"}}, {{"id": "bare"}}]}})",
                           member);
    };
    // Each case holds the address, the content and the start of the message that must follow
    // "address: ".
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"x.asset", "{", "line 1, column 2: syntax error"},
        {"x.asset", "[]", "the file must be a record, not a list of 0"},
        {"x.asset", "{}", R"(the file needs the member "type")"},
        {"x.asset", R"({"type": "Nope"})", R"(type must be a known type, not "Nope")"},
        {"x.asset", R"({"type": "Guard"})", "the file must be a data asset"},
        {"x.asset", stats(R"("sped": 1)"), "sped is not a known member"},
        {"x.asset", stats(R"("speed": "fast")"), R"(speed must be a number, not "fast")"},
        {"x.asset", stats(R"("speed": 1e99)"), "speed must be -3.4"},
        {"x.asset", stats(R"("size": [1])"), "size must be a list of 2 numbers, not a list of 1"},
        {"x.asset", stats(R"("tint": "#12345G")"), R"(tint must be "#RRGGBB")"},
        {"x.asset", stats(R"("mood": 1)"), R"(mood must be one of "calm", "alert", "angry", not 1)"},
        {"x.asset", stats(R"("loot": [{}, {"mood": 9}])"), "loot[1].mood must be 0 to 2, not 9"},
        {"x.asset", stats(R"("loot": [{"count": 256}])"), "loot[0].count must be 0 to 255, not 256"},
        {"x.asset", stats(R"("notes": "Notes.txt")"), R"(notes must be "#name", {"asset")"},
        {"x.asset", stats(R"("notes": {"asset": "../x"})"), "notes refers to ../x: not an address"},
        {"x.asset", stats(R"("notes": {"asset": "Notes\u0000.txt"})"),
         R"(notes refers to Notes\x00.txt: not an address)"},
        {"x.asset", stats(R"("next": {"builtIn": "Notes"})"), R"(next refers to "Notes", which has no Stats)"},
        {"x.prefab", R"({"components": [{"type": "Stats"}]})", "components[0] must be a component"},
        {"x.prefab", guard(R"("partner": "#Nobody")"), R"(components[0].partner refers to "#Nobody", which is no)"},
        {"x.prefab", guard(R"("post": "#Twin")"), R"(components[0].post refers to "#Twin", which several)"},
        {"x.prefab", guard(R"("alarm": [{"target": "#x", "call": "Wake"}])"), "components[0].alarm[0].call must be"},
        {"x.prefab", guard(R"("alarm": [{"target": "#bare", "call": "Guard.Wake"}])"),
         "components[0].alarm[0].call needs a target that has a Guard"},
    };
    for (const auto& [address, content, error] : cases) {
        // Most cases reuse the same address, so each load must read the new content; a failure
        // remembered from the case before would give the wrong message.
        Write(address, content);
        EXPECT_FALSE(Resources::Load(address));
        // ElementsAre with one matcher demands exactly one error for each failed load.
        EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr(fmt::format("{}: {}", address, error))));
    }
}

// The leak checker judges the cycles in this test and the next.
TEST_F(AuthoringTest, EachInstanceRefersToItsOwnObjects) {
    Write("Patrol.prefab", kPatrol);
    const auto patrol = Resources::Load<SceneObject>("Patrol");
    const auto guards = patrol->Instantiate()->GetComponentsInChildren<Guard>();
    const auto others = patrol->Instantiate()->GetComponentsInChildren<Guard>();

    ASSERT_EQ(guards.size(), 2u);
    EXPECT_EQ(guards[0]->partner, guards[1]);
    EXPECT_EQ(guards[1]->partner, guards[0]);
    EXPECT_EQ(guards[0]->squad, guards);
    // The file names an object, and a member of type Transform receives the transform of that
    // object.
    EXPECT_EQ(guards[1]->post.get(), guards[0]->transform().get());
    // The partner sits on a child, so references must be filled in across the whole instance
    // before OnCreate runs on the root.
    EXPECT_TRUE(guards[0]->partnerKnownAtCreation);
    EXPECT_EQ(guards[1]->transform()->localPosition, Vector3(1, 2, 3));
    EXPECT_FALSE(guards[1]->sceneObject()->GetComponent<Marker>()->enabled());
    // The loaded template is only a pattern: its own components do not run.
    EXPECT_FALSE(patrol->GetComponent<Guard>()->running());

    // The alarm reaches the Guard of its own instance, and the second instance stays at 0. Once
    // the target is destroyed the call is skipped, so the count stays at 1.
    guards[0]->alarm();
    EXPECT_EQ(guards[1]->wakes, 1);
    EXPECT_EQ(others[1]->wakes, 0);
    DestroyNow(guards[1]);
    guards[0]->alarm();
    EXPECT_EQ(guards[1]->wakes, 1);
}

TEST_F(AuthoringTest, FilesMayReferToEachOtherInACircle) {
    Write("A.asset", R"({"type": "Stats", "next": {"asset": "B.asset"}})");
    Write("B.asset", R"({"type": "Stats", "next": {"builtIn": "A"}})");
    Write("Cell.prefab", R"({"components": [{"type": "Guard", "spawns": {"asset": "Cell.prefab"},
                                             "partner": {"asset": "Cell.prefab"}}]})");

    // Only B stays held after this statement. A must survive the unloading because B refers to it,
    // and the circle must lead back to the same B.
    const auto b = Await(Resources::LoadAsync<Stats>("A"))->next;
    UnloadUnusedAssets();
    EXPECT_EQ(b->next->next, b);
    EXPECT_TRUE(b->next);
    const auto cell = Resources::Load<SceneObject>("Cell");
    // A reference by "asset" to the file's own address means the template, so the instance still
    // points to cell and not to itself.
    EXPECT_EQ(cell->Instantiate()->GetComponent<Guard>()->spawns, cell);
}

TEST_F(AuthoringTest, AFailedFileLeavesNoHalfOfItsCircleBehind) {
    Write("A.asset", R"({"type": "Stats", "next": {"asset": "B.asset"}, "typo": 1})");
    Write("B.asset", R"({"type": "Stats", "next": {"asset": "A.asset"}})");
    // Loading A also loads B, which points back to A. If B stayed behind when A fails on "typo",
    // the next load would hand out B with a broken A instead of repeating the error.
    EXPECT_FALSE(Resources::LoadObjects("A"));
    EXPECT_THAT(Resources::LoadObjects("B").error(), HasSubstr("A.asset: typo"));
}

TEST_F(AuthoringTest, EndlessNestingAndEndlessChainsAreRefused) {
    std::string deep;
    // All the openings come first and then all the closings, which makes one record nested 50,000
    // deep. The load must end in an error, not exhaust the stack.
    for (int i = 0; i < 50'000; ++i) deep += R"({"children": [)";
    for (int i = 0; i < 50'000; ++i) deep += "]}";
    Write("Deep.prefab", deep);
    EXPECT_THAT(Await(Resources::Store().LoadObjectsAsync("Deep.prefab")).error(), HasSubstr("nested deeper than"));
    // Shallow enough for the parse, and still too deep a hierarchy for what walks it.
    std::string tall;
    for (int i = 0; i < 150; ++i) tall += R"({"children": [)";
    for (int i = 0; i < 150; ++i) tall += "]}";
    Write("Tall.prefab", tall);
    EXPECT_THAT(Await(Resources::Store().LoadObjectsAsync("Tall.prefab")).error(), HasSubstr("nested too deeply"));

    // File 0 refers to 1, 1 to 2 and so on up to 99, which refers to a file that was never
    // written. The error must be about the length, so the limit has to strike before that end is
    // reached.
    for (int i = 0; i < 100; ++i)
        Write(fmt::format("{}.asset", i),
              fmt::format(R"({{"type": "Stats", "next": {{"asset": "{}.asset"}}}})", i + 1));
    EXPECT_THAT(Resources::LoadObjects("0").error(), HasSubstr("the chain of references is too long"));
}

TEST_F(AuthoringTest, OnlyAssetsThatNobodyHoldsAreUnloadedAsUnused) {
    Write("Notes.txt", "hello");
    Write("Bat.asset", R"({"type": "Stats", "notes": {"asset": "Notes.txt"}})");
    Write("Patrol.prefab", kPatrol);
    auto bat = Resources::Load<Stats>("Bat");
    // The weak references watch the two assets without keeping them loaded.
    const Weak<TextAsset> notes = bat->notes.get();
    // Holds only a component on a child of the template, which must be enough to keep the whole
    // template.
    auto guard = Resources::Load<SceneObject>("Patrol")->GetComponent<Guard>()->partner;
    const Weak<SceneObject> patrol = Resources::Load<SceneObject>("Patrol").get();

    UnloadUnusedAssets();
    EXPECT_TRUE(bat && notes && guard && patrol);
    bat = nullptr;
    guard = nullptr;
    UnloadUnusedAssets();
    EXPECT_FALSE(notes || patrol);

    const auto again = Resources::Load<TextAsset>("Notes");
    // Unlike UnloadUnusedAssets, this destroys the asset although a reference is held. That
    // reference turns null, and the next load reads the file afresh.
    UnloadAsset(again);
    EXPECT_FALSE(again);
    EXPECT_EQ(Resources::Load<TextAsset>("Notes")->text(), "hello");
}

TEST_F(AuthoringTest, TheAppStartsInItsStartSceneAndABadSceneReplacesNothing) {
    folder.Write("app/app.json", R"({"identifier": "org.example.bats", "version": "2.0", "startScene": "Start"})");
    Write("Scenes/Start.scene", R"({"objects": [
        {"name": "Left", "components": [{"type": "Guard", "partner": "#Right"}]},
        {"name": "Right", "active": false, "components": [{"type": "Guard", "partner": "#Left"}]}]})");
    Write("Scenes/Bad.scene",
          R"({"objects": [{"name": "A", "components": [{"type": "Guard", "spawns": "#A", "x": 1}]}]})");
    // Every member of an object is optional.
    Write("Scenes/Next.scene", R"({"objects": [{"name": "Bat"}, {}]})");

    ASSERT_EQ(AppDescription::Load(folder / "app")->Start().error(), "");
    EXPECT_EQ(Device::Current().appVersion, "2.0");
    EXPECT_EQ(Scene::Active()->name(), "Start");
    // Two Guards were loaded, but Right is inactive and the search leaves it out.
    EXPECT_EQ(World::Current().FindAll<Guard>().size(), 1u);

    // Opening in Single mode would replace Start, so the failure must show before anything is
    // taken down. Finding Left further below proves that Start is still there.
    EXPECT_THAT(Resources::OpenScene("Bad", SceneMode::Single).error(), HasSubstr("objects[0].components[0].x"));
    EXPECT_THAT(Await(Resources::OpenSceneAsync("Gone", SceneMode::Single)).error(), HasSubstr("Gone.scene"));
    EXPECT_EQ(Await(Resources::OpenSceneAsync("Next", SceneMode::Additive)).error(), "");
    EXPECT_TRUE(SceneObject::Find("Left") && SceneObject::Find("Bat"));
    // The empty record counts as a root too, so Next has two.
    EXPECT_EQ(SceneObject::Find("Bat")->scene()->roots().size(), 2u);
}

}  // namespace
