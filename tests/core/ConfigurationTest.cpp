/*
 * Checks the settings of a game from their source to their effect: configuration, stored
 * preferences, the override file, the registry of singletons, section timers and small helpers.
 * Code under test finds its configuration or registry through Hub, so a test registers the object
 * there first and keeps it alive itself. Files are written to and read from the fixture's folder,
 * and messages are taken from its console. Taking messages also empties the list, so each
 * expectation covers what was logged since the last one.
 */
#include "core/BaseSingleton.h"
#include "core/EngineLayer.h"
#include "core/EnvirConfig.h"
#include "core/ExpendTimer.h"
#include "core/Extensions.h"
#include "core/GameKeyOverrideLoader.h"
#include "core/Hub.h"
#include "core/SingletonsMgr.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Preferences.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using testing::ElementsAre;

class ConfigurationTest : public Testing::EngineTest {
protected:
    ConfigurationTest() {
        config->GameKeyCfg = Make<GameKeyCfg>();
        // Hub gets a plain pointer, and the fixture remains the owner. The members below have
        // their initial values before this body runs, so config is already set here.
        Hub::Set(config.get());
    }

    Ref<BaseGameCfg> config = Make<BaseGameCfg>();
    Ref<Manager::EnvirConfig> envir = Make<Manager::EnvirConfig>();
};

TEST_F(ConfigurationTest, InitAppliesTheSettingsAndMendsAStoredLanguage) {
    config->NoSleepTimeout = true;
    config->GameKeyCfg->assetUrl = "http://127.0.0.1:1/cdn//";
    // Only the stored 2 is kept here; 3, 0 and 7 all turn into 1. Reading the preferences file
    // shows that the mended number is also written back, not just held in memory.
    for (const auto& [stored, chosen] : {std::pair{2, 2}, {3, 1}, {0, 1}, {7, 1}}) {
        Preferences::SetInt("99Language", stored);
        envir->InitByGameKeyConfig(*config);
        EXPECT_EQ(static_cast<int>(envir->Language()), chosen);
        EXPECT_THAT(folder.Read("data/preferences.json"), testing::HasSubstr(": " + std::to_string(chosen)));
    }
    // The two slashes at the end of assetUrl have become one.
    EXPECT_EQ(*QelConst::Net::Fallback_Host_Server, "http://127.0.0.1:1/cdn/");
    EXPECT_EQ(AppSettings::Current().targetFrameRate, 120);
    EXPECT_TRUE(AppSettings::Current().neverSleep);
}

TEST_F(ConfigurationTest, TheGameKeyJoinsTheChannelIdsOrAsksForAChannel) {
    EXPECT_EQ(config->GameKey(), "99_99_1_100");
    // Source joins its ids without a separator, whereas GameKey puts underscores between them.
    EXPECT_EQ(config->GameKeyCfg->Source(), "99100");
    config->GameKeyCfg = nullptr;
    EXPECT_EQ(config->GameKey(), "请指定渠道配置");
}

TEST_F(ConfigurationTest, OnlyAChangeOfLanguageIsAnnounced) {
    envir->SetLanguage(LanguageType::CN);
    std::vector<LanguageType> announced;
    // The callback asks envir for the language, so the list also proves that the new value is in
    // place before the announcement. Two steps from CN lead back to CN, and setting CN again
    // announces nothing.
    envir->OnLanguageChanged.Add([&] { announced.push_back(envir->Language()); });
    envir->SetLanguage(LanguageType::CN);
    envir->ToNextLanguage();
    envir->ToNextLanguage();
    EXPECT_THAT(announced, ElementsAre(LanguageType::EN, LanguageType::CN));
}

TEST_F(ConfigurationTest, TheOverrideFileReplacesTheIdsOnlyWithFourNumbers) {
    // No file exists yet. The first row's count of 0 warnings covers this call too, so a missing
    // file passes silently.
    GameKeyOverrideLoader::Apply(config);
    const struct {
        const char* file;
        const char* key;
        std::size_t warnings;
    } cases[] = {
        {R"({"Other": "1_2_3_4", "GameKey": ""})", "99_99_1_100", 0},
        {R"({"GameKey": "1_2_3"})", "99_99_1_100", 1},
        {R"({"GameKey": "1_2_x_4"})", "99_99_1_100", 1},
        {R"({"GameKey": "1_2_3_2147483648"})", "99_99_1_100", 1},
        {R"({"GameKey": 5, "gamekey" : " 1_+2_ -3 _4 " and no JSON)", "1_2_-3_4", 0},
    };
    // The same config goes through all the rows, so the one accepted key has to come last; after
    // it the ids would no longer be 99_99_1_100. 2147483648 is refused because it is one more than
    // an int holds. The last row shows that the file is searched rather than parsed: a GameKey
    // that is no string is passed over, the name matches in any case, and spaces and a plus sign
    // around the numbers are allowed.
    for (const auto& [file, key, warnings] : cases) {
        folder.Write("app/StreamingAssets/GameKeyOverride/GameKeyOverride.json", file);
        GameKeyOverrideLoader::Apply(config);
        EXPECT_EQ(config->GameKey(), key) << file;
        EXPECT_EQ(console.TakeWarnings().size(), warnings) << file;
    }
    // One message for all the rows: refused keys report no success. The outer spaces are trimmed
    // from the logged text, the inner ones are kept.
    EXPECT_THAT(console.TakeInfos(), ElementsAre("GameKeyOverrideLoader: 已应用 GameKey=1_+2_ -3 _4"));
}

using SingletonTest = Testing::EngineTest;

// Each number makes a distinct type, so two types can compete for one key.
template <int>
struct Counting : Base::BaseSingleton {
    static auto At(const std::string& key) { return GetInstance<Counting>(key); }
    void Init() override { ++inits; }
    void Dispose() override { ++disposals; }
    int inits = 0, disposals = 0;
};

TEST_F(SingletonTest, AKeyHoldsOneObjectUntilTheRegistryIsDisposed) {
    EXPECT_EQ(Counting<1>::At("key"), nullptr);
    Manager::SingletonsMgr registry;
    Hub::Set(&registry);
    const auto first = Counting<1>::At("key");
    // The key is already taken by an object of another type, so the answer is null, and the first
    // object stays registered.
    EXPECT_EQ(Counting<2>::At("key"), nullptr);
    EXPECT_EQ(Counting<1>::At("key"), first);
    EngineLayer::Dispose(registry);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(first->disposals, 1);
    EXPECT_NE(Counting<1>::At("key"), first);
}

using ExpendTimerTest = Testing::EngineTest;

TEST_F(ExpendTimerTest, SectionsSumTheirRunsAndLastOneFrame) {
    ExpendTimer::InitializeOnLoad();
    // Ending a section that was never started adds no entry, which is why the count below is 1.
    ExpendTimer::E("never started");
    std::int64_t ticks = 0;
    for (int run = 0; run < 2; ++run) {
        ExpendTimer::S("ai");
        ExpendTimer::E("ai");
        // Stopwatch holds just the latest run, so the test adds up the runs itself to compare them
        // with ElapsedTicks.
        ticks += ExpendTimer::_timers->Get("ai").Stopwatch.elapsedTicks();
    }
    EXPECT_EQ(ExpendTimer::_timers->Count(), 1);
    EXPECT_EQ(ExpendTimer::_timers->Get("ai").ElapsedTicks, ticks);
    Step();
    EXPECT_EQ(ExpendTimer::_timers->Count(), 0);
}

TEST(ConstantsTest, SizesRoundToHundredthsWithTiesToEven) {
    // 1152 / 1024 is 1.125 and 1408 / 1024 is 1.375, both exact ties: the first goes down to the
    // even 1.12, the second up to the even 1.38. The two functions differ in that one drops
    // trailing zeros and the other keeps two decimals.
    const std::tuple<std::int64_t, const char*, const char*> cases[] = {
        {1023, "1023B", "1023B"},     {1024, "1KB", "1.00KB"},    {1536, "1.5KB", "1.50KB"},
        {1152, "1.12KB", "1.12KB"},   {1408, "1.38KB", "1.38KB"}, {1 << 20, "1MB", "1.00MB"},
        {5LL << 30, "5GB", "5.00GB"},
    };
    for (const auto& [size, fewest, two] : cases) {
        EXPECT_EQ(QelConst::Net::ToReadableSize(size), fewest);
        EXPECT_EQ(LongExtensions::ToReadableSize(size), two);
    }
    // A negative size stays in bytes, however large its magnitude.
    EXPECT_EQ(LongExtensions::ToReadableSize(-5000), "-5000B");
}

TEST(ConstantsTest, ATextureIsKnownByItsExactExtension) {
    EXPECT_TRUE(QelConst::Paths::IsTextureFile("a.b/c.PNG"));
    // Mixed case, an extension in a folder's name and a name without a dot are all refused.
    for (const char* path : {"c.Png", "a.png/c", "png"}) EXPECT_FALSE(QelConst::Paths::IsTextureFile(path)) << path;
}

TEST(ConstantsTest, GetOrAddMakesAValueOnce) {
    std::map<std::string, int> map;
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, "a", [] { return 1; }), 1);
    // The key exists, so the stored 1 comes back and not the 2 of the second factory.
    EXPECT_EQ(DictionaryExtensions::GetOrAdd(map, "a", [] { return 2; }), 1);
}

}  // namespace
