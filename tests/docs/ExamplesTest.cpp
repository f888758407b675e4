/*
 * Holds the documentation's examples to what the code does: the configuration, the serialized
 * hero, the manifest, the preferences and the example apps are loaded, published or run, and
 * compared with what the pages show. Some tests call the libraries directly, while the last ones
 * start the launcher and the content tool as child processes and judge them by exit status and
 * output. Everything written goes into the test's own folder, so the examples in the source tree
 * stay as they are. An edit to an example therefore usually needs its expectation here changed
 * too.
 */
#include <thread>

#include <nlohmann/json.hpp>

#include "Hero.h"
#include "WorkerResult.h"
#include "launcher/GameConfigFile.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Json.h"
#include "platform/assets/SceneAsset.h"
#include "platform/base/Files.h"
#include "platform/device/Preferences.h"
#include "qel-content/Publisher.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::HasSubstr;
namespace fs = std::filesystem;

const fs::path kExamples = fs::path(QEL_SOURCE_DIR) / "docs/examples";

using ExamplesTest = EngineTest;

TEST_F(ExamplesTest, TheConfigurationLoadsAndAnAbsentMemberKeepsItsDefault) {
    const auto config = QelEngine::LoadGameConfig(kExamples / "config.json");
    ASSERT_TRUE(config) << config.error();
    // Unwraps the result, then the configuration's channel; the reference is good only while
    // config lives.
    const GameKeyCfg& channel = *(*config)->GameKeyCfg;
    EXPECT_EQ((*config)->GameKey(), "99_99_1_100");
    EXPECT_EQ(channel.assetMode, PlayMode::Host);
    EXPECT_EQ((*config)->reqHotFixPathUrl(), "http://127.0.0.1:8470/accsvr/urlConfig/getConfig");

    // The defaults that the launcher's page gives.
    folder.Write("bare.json", R"({"GameKeyCfg": {}})");
    // The GameKeyCfg member is present but empty, so each value checked below is a default.
    const auto bare = QelEngine::LoadGameConfig(folder / "bare.json");
    ASSERT_TRUE(bare) << bare.error();
    const GameKeyCfg& defaults = *(*bare)->GameKeyCfg;
    EXPECT_EQ(defaults.assetMode, PlayMode::EditorSimulation);
    EXPECT_FALSE(defaults.useConfigAssetUrl);
    EXPECT_EQ(defaults.GameUrl, "http://127.0.0.1:8470");
    EXPECT_EQ(defaults.assetUrl, "http://127.0.0.1:8470");
    EXPECT_TRUE(defaults.UseSubPack);

    folder.Write("empty.json", "{}");
    const auto empty = QelEngine::LoadGameConfig(folder / "empty.json");
    // Leaving out GameKeyCfg itself is an error that names the member, unlike leaving out
    // something inside it.
    ASSERT_FALSE(empty);
    EXPECT_THAT(empty.error(), HasSubstr("GameKeyCfg"));
}

TEST_F(ExamplesTest, AWorkersResultIsShownOnTheMainThread) {
    // Shared ownership keeps the number alive for both the task and the worker, whichever ends
    // last, and the atomic lets another thread write it without a data race.
    const auto score = std::make_shared<std::atomic<int>>(-1);
    const Task<> showing = ShowTheScore(score);
    // Joined at once, so 42 is in place before Await begins.
    std::thread([score] { *score = 42; }).join();
    Await(showing);
    EXPECT_TRUE(SceneObject::Find("Score 42"));
}

TEST_F(ExamplesTest, TheHeroReadsBackFromBothFormatsAndItsTextIsTheDocumentedOne) {
    const Hero aria{.version = 2, .name = "Aria", .items = {{.id = 7, .count = 3}, {.id = 12, .count = 1}}};

    // Serialize serves both directions and so needs an object it may change; the copy leaves aria
    // as the constant to compare with.
    Hero hero = aria;
    CSerialize writer(SerializeType::write);
    hero.Serialize(writer);
    // The writer must outlive the reader, since no copy of the bytes is made.
    CSerialize reader(SerializeType::read, writer.written());  // reads the writer's bytes where they lie
    Hero copy;
    copy.Serialize(reader);
    EXPECT_EQ(copy, aria);

    Hero text = aria;
    SerializeText textWriter(SerializeType::write);
    text.Serialize(textWriter);
    std::string documented(AsText(*ReadFile(kExamples / "Hero.txt")));
    // The text format ends its lines with a carriage return and a line feed, while the example
    // file has line feeds alone. After an insertion the line feed stands at at + 1, so the search
    // goes on from at + 2; a step of one would find the same line feed for ever.
    for (std::size_t at = 0; (at = documented.find('\n', at)) != std::string::npos; at += 2)
        documented.insert(at, "\r");
    EXPECT_EQ(AsText(textWriter.written()), documented);
    // Starting from version 0 shows that the 2 in the result was read from the text.
    Hero fromText{.version = 0};
    SerializeText textReader(SerializeType::read, AsBytes(documented));
    fromText.Serialize(textReader);
    EXPECT_EQ(fromText, aria);
}

// What the serialization page says of input that has run out, in each format.
TEST_F(ExamplesTest, MissingInputKeepsTheFieldInTheBinaryFormatAndIsZeroInTheText) {
    // No field starts at zero or empty, so a value that was kept can be told from one that was
    // reset.
    struct Preset {
        int number = -1;
        short small = 9;
        bool flag = true;
        Vector3 where{1, 2, 3};
        std::string name = "old";
        std::vector<int> counts{4};
        Rect area{1, 2, 3, 4};
    };
    Preset binary;
    CSerialize reader(SerializeType::read, Bytes{});
    reader.ReadWriteValue(binary.number);
    reader.ReadWriteValue(binary.small);
    reader.ReadWriteValue(binary.flag);
    reader.ReadWriteValue(binary.where);
    reader.ReadWriteValue(binary.name);
    reader.ReadWriteValue(binary.counts);
    reader.ReadWriteValue(binary.area);
    // The numbers, the flag and the vector keep what they held when the binary input runs out.
    EXPECT_EQ(std::tuple(binary.number, binary.small, binary.flag, binary.where),
              std::tuple(-1, 9, true, Vector3(1, 2, 3)));
    // The string, the list and the rectangle do not follow that rule: even in the binary format
    // they come back empty or zero.
    EXPECT_EQ(std::tuple(binary.name, binary.counts, binary.area), std::tuple("", std::vector<int>{}, Rect{}));

    Preset text;
    SerializeText textReader(SerializeType::read, Bytes{});
    textReader.ReadWriteValue("number", text.number);
    textReader.ReadWriteValue("small", text.small);
    textReader.ReadWriteValue("flag", text.flag);
    textReader.ReadWriteValue("where", text.where);
    textReader.ReadWriteValue("name", text.name);
    textReader.ReadWriteValue("counts", text.counts);
    textReader.ReadWriteValue("area", text.area);
    // In the text format a missing value resets the field whatever its type, so a preset default
    // does not survive.
    EXPECT_EQ(std::tuple(text.number, text.small, text.flag, text.where), std::tuple(0, 0, false, Vector3()));
    EXPECT_EQ(std::tuple(text.name, text.counts, text.area), std::tuple("", std::vector<int>{}, Rect{}));
}

// The manifest on the content page shows what a publication of the example's source holds, with the digests cut short.
TEST_F(ExamplesTest, TheExampleSourcePublishesTheDocumentedManifest) {
    // Publish signs with keys/signing.pem, which this call creates, so it has to come first.
    Content::MakeKeys(folder / "keys");
    Content::Publish({.source = kExamples / "content",
                      .version = "2",
                      .signingKey = folder / "keys/signing.pem",
                      .folder = folder / "cdn/CDN/PC"});
    const auto published = nlohmann::json::parse(folder.Read("cdn/CDN/PC/Brume_2.manifest"));
    const auto documented = nlohmann::json::parse(AsText(*ReadFile(kExamples / "Brume_2.manifest")));

    // Compares names without values, since the page shortens the digests and shows one bundle as a
    // sample.
    const auto membersOf = [](const nlohmann::json& object) {
        std::set<std::string> members;
        for (const auto& [name, value] : object.items()) members.insert(name);
        return members;
    };
    EXPECT_EQ(membersOf(published), membersOf(documented));
    EXPECT_EQ(published["package"], documented["package"]);
    EXPECT_EQ(published["version"], documented["version"]);
    const nlohmann::json& shown = documented["bundles"][0];
    // The bundle is found by its list of addresses, so its position in the published manifest does
    // not matter.
    const auto same = std::ranges::find(published["bundles"], shown["addresses"],
                                        [](const auto& bundle) { return bundle["addresses"]; });
    // Must stop the test here, because the iterator is dereferenced below.
    ASSERT_NE(same, published["bundles"].end());
    EXPECT_EQ(membersOf(*same), membersOf(shown));
    for (const char* member : {"size", "crc", "tags"}) EXPECT_EQ((*same)[member], shown[member]) << member;
    // "9c…cd" stands for a digest that begins with 9c and ends with cd.
    for (const char* member : {"file", "sha256"}) {
        const std::string cut = shown[member], whole = (*same)[member];
        const std::size_t ellipsis = cut.find("…");
        ASSERT_NE(ellipsis, std::string::npos) << member;
        // The ellipsis is one character but three bytes in UTF-8, hence the + 3: in "9c…cd" it
        // stands at 2 and the ending starts at 5.
        EXPECT_TRUE(whole.starts_with(cut.substr(0, ellipsis)) && whole.ends_with(cut.substr(ellipsis + 3)))
            << member << ": " << whole << " is not " << cut;
    }

    // The code is signed, as package.json asks, and so are the metadata records that pack adds beside it; all go with
    // the code's tag.
    for (const char* address : {"Assets/ResOnline/HotUpdate/HotFixCode.bytes.sig",
                                "Assets/ResOnline/HotUpdate/PatchedAssembly/QelEngine.bytes",
                                "Assets/ResOnline/HotUpdate/PatchedAssembly/QelEngine.bytes.sig"}) {
        SCOPED_TRACE(address);
        // The braces make a JSON array of one string, to match the bundle's list of addresses; a
        // plain string would equal none of them. The same holds for the tags below.
        const auto bundle = std::ranges::find(published["bundles"], nlohmann::json{address},
                                              [](const auto& each) { return each["addresses"]; });
        ASSERT_NE(bundle, published["bundles"].end());
        EXPECT_EQ((*bundle)["tags"], nlohmann::json{"main"});
    }
}

// What the content page says that pack checks, and what it leaves to the app: the types and members of authored files,
// which the gameplay code may add to, and text assets, .json ones included.
TEST_F(ExamplesTest, PackRefusesBrokenJsonAndMissingReferencesAndLeavesTypesAndTextToTheApp) {
    Content::MakeKeys(folder / "keys");
    // One level more than the 512 that are allowed.
    const std::string deep = std::string(513, '[') + std::string(513, ']');
    // Publishes a source of just one file in a folder that is removed on return, so no case sees
    // another's file. Attempt turns an exception into a failed result.
    const auto publish = [&](const std::string& address, const std::string& content) {
        const TempFolder source;
        source.Write("Assets/ResOnline/" + address, content);
        return Attempt([&] { Content::Publish({.source = source.path(), .version = "1", .folder = folder / "cdn"}); });
    };
    // Each row pairs the file's name and content with the file name and complaint that the error
    // must contain. For "{} {}" the complaint is at column 4, where the second object starts.
    const std::pair<std::string, std::string> refused[][2] = {
        {{"Deep.scene", deep}, {"Deep.scene", "nested deeper than 512 levels"}},
        {{"Trailing.prefab", "{} {}"}, {"Trailing.prefab", "line 1, column 4"}},
        {{"Icon.asset", R"({"type": "Tip", "icon": {"asset": "Assets/ResOnline/None.png"}})"},
         {"Icon.asset", "refers to Assets/ResOnline/None.png, which is missing"}},
        {{"Plain.mat", "{\"shader\": "}, {"Plain.mat", "line 1"}},
        {{"Twice.prefab", R"({"name": "a", "name": "b"})"}, {"Twice.prefab", R"(the member "name" is given twice)"}},
    };
    for (const auto& [file, complaint] : refused) {
        const Result<> published = publish(file.first, file.second);
        ASSERT_FALSE(published) << file.first;
        EXPECT_THAT(published.error(), testing::AllOf(HasSubstr(complaint.first), HasSubstr(complaint.second)));
    }

    // The same nesting and the same kind of trailing text pass here, because a .json file is a
    // text asset that pack does not parse. The other three are well-formed JSON whose types or
    // members are wrong.
    const std::pair<std::string, std::string> left[] = {
        {"Deep.json", deep},
        {"Trailing.json", "{} trailing"},
        {"Typo.scene", R"({"objects": [{"components": [{"type": "Camera", "typo": 1}]}]})"},
        {"Unknown.asset", R"({"type": "NoSuchType"})"},
        {"NoShader.mat", R"({"color": [1, 0, 0, 1]})"},
    };
    for (const auto& [address, content] : left) EXPECT_TRUE(publish(address, content)) << address;

    // The app refuses the authored ones when it loads them, with a line that names the file and the member.
    const TempFolder source;
    for (const auto& [address, content] : left) source.Write(address, content);
    const auto store = Make<AssetStore>(std::make_shared<FolderSource>(source.path()));
    // Loading the scene succeeds; its components are checked when it is opened, and the error
    // comes back in the result.
    const auto scene = store->Load<SceneAsset>("Typo.scene");
    ASSERT_TRUE(scene);
    const auto opened = scene->Open(SceneMode::Additive);
    ASSERT_FALSE(opened);
    EXPECT_THAT(opened.error(), HasSubstr("Typo.scene: objects[0].components[0].typo"));
    // The asset and the material already fail on loading. They return nothing and log the reason,
    // so the console holds two errors and none for the scene.
    EXPECT_FALSE(store->Load("Unknown.asset"));
    EXPECT_FALSE(store->Load("NoShader.mat"));
    EXPECT_THAT(console.TakeErrors(),
                testing::ElementsAre(HasSubstr("Unknown.asset: type must be a known type"),
                                     HasSubstr(R"(NoShader.mat: the file needs the member "shader")")));
}

TEST_F(ExamplesTest, TheDocumentedPreferencesAreReadFromTheDataFolder) {
    // The engine is stopped while the file is put in place, and Restart then brings it up with
    // that file in its data folder.
    Quit();
    fs::create_directories(folder / "data");
    fs::copy_file(kExamples / "preferences.json", folder / "data/preferences.json");
    Restart();
    EXPECT_EQ(Preferences::GetInt("PlatformTracking_IsOver"), 1);
}

// A failed update keeps the launcher on its prompt until the time is up, and the run then ends as any other.
TEST_F(ExamplesTest, WithoutAnAccountServerTheLauncherRetriesAndEndsWithZero) {
    // Works on a copy, because the configuration is rewritten below.
    fs::copy(QEL_SAMPLE_APP, folder / "sample", fs::copy_options::recursive);
    std::string config = folder.Read("sample/config.json");
    // The text searched for has 13 characters and 14 are replaced, which takes in the port's last
    // digit whatever it is. The replacement does not contain the search text, so the loop moves on
    // and ends.
    for (std::size_t at = 0; (at = config.find("127.0.0.1:847", at)) != std::string::npos;)
        config.replace(at, 14, "127.0.0.1:1");
    folder.Write("sample/config.json", config);

    // Three seconds leave room for the first retry after one second and for the notice of the
    // second. Leak detection is turned off in the child, as a leak report would change its exit
    // status and error output.
    ChildProcess launcher({QEL_LAUNCHER, "--app", (folder / "sample").string(), "--data", (folder / "run").string(),
                           "--display", "none", "--seconds", "3"},
                          folder.path(), {{"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(launcher.Wait(), 0);
    EXPECT_THAT(launcher.errors(),
                HasSubstr("POST请求失败，1秒后第1次重试: http://127.0.0.1:1/accsvr/urlConfig/getConfig"));
    EXPECT_THAT(launcher.errors(), HasSubstr("POST请求失败，2秒后第2次重试"));
}

// The commands of the content page, as a release engineer types them, on the example's source.
TEST_F(ExamplesTest, TheContentCommandsMakeKeysOnceAndPublishBelowEachPlatformsFolder) {
    // Puts the tool's path before the arguments, waits for it to end, and returns its exit status
    // with what it wrote to the error stream.
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), QEL_CONTENT);
        ChildProcess content(arguments, folder.path());
        const int status = content.Wait();
        return std::pair(status, content.errors());
    };
    const std::string keys = (folder / "keys").string(), out = (folder / "out").string();
    EXPECT_EQ(run({"keygen", keys}).first, 0);
    const std::string signingKey = folder.Read("keys/signing.pem");
    // A second keygen must refuse and leave the key untouched; a replaced key would no longer
    // match content signed with the old one.
    const auto again = run({"keygen", keys});
    EXPECT_NE(again.first, 0);
    EXPECT_THAT(again.second, HasSubstr("signing.pem: exists already"));
    EXPECT_EQ(folder.Read("keys/signing.pem"), signingKey);

    // Extra arguments and the folder they lead to. Without a platform the output goes to PC, and
    // WebGL is the one placed under Res instead of CDN.
    const std::pair<std::vector<std::string>, std::string> platforms[] = {{{}, "CDN/PC"},
                                                                          {{"--platform", "Android"}, "CDN/Android"},
                                                                          {{"--platform", "IPhone"}, "CDN/IPhone"},
                                                                          {{"--platform", "WebGL"}, "Res/WebGL"}};
    for (const auto& [platform, published] : platforms) {
        std::vector<std::string> pack{
            "pack", (kExamples / "content").string(), "--version", "2", "--key", keys + "/signing.pem", "--out", out};
        pack.insert(pack.end(), platform.begin(), platform.end());
        // Success means exit status 0 and nothing at all on the error stream.
        EXPECT_EQ(run(pack), std::pair(0, std::string())) << published;
        // The version file holds the bare version text, with no line end after it.
        EXPECT_EQ(folder.Read("out/" + published + "/Brume.version"), "2");
    }
}

// The command of the authoring page, on the copy that the build lays out with the default font.
TEST_F(ExamplesTest, TheLauncherOpensTheExampleAppWithoutAComplaint) {
    ChildProcess launcher({QEL_LAUNCHER, "--app", QEL_EXAMPLE_APP, "--data", (folder / "run").string(), "--display",
                           "none", "--seconds", "0.5"},
                          folder.path());
    EXPECT_EQ(launcher.Wait(), 0);
    EXPECT_THAT(launcher.output(), HasSubstr("org.example.screen 1.0.0 runs from"));
    // Even a warning on the error stream fails this test, so the example app has to load without
    // any.
    EXPECT_EQ(launcher.errors(), "");
}

}  // namespace
