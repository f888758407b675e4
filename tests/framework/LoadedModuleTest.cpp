/*
 * Tests code that comes from separately built modules: one is loaded from its bytes and started
 * through the launcher's entry names, the other is opened with dlopen and called through a
 * function found by name. The tests check that state starts afresh between runs and that types are
 * matched correctly across the module boundary.
 */
#include <dlfcn.h>

#include "launcher/HotFixMgr.h"
#include "platform/base/Files.h"
#include "platform/code/CodeModule.h"
#include "plugin/Plugin.h"
#include "support/EngineTest.h"

using namespace Mosk::Framework;

namespace {

using LoadedModuleTest = Testing::EngineTest;

// The module has a type of this name too.
struct Private {};

// As with gameplay code, the module is never unloaded.
template <class Signature>
Signature* Load(const char* module, const char* function) {
    // RTLD_NOW makes an unresolved symbol fail here and not at a later call; RTLD_LOCAL keeps the
    // module's symbols out of the lookups of others.
    void* handle = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    // With no handle, dlsym is skipped, so that dlerror still describes the failed dlopen.
    void* symbol = handle ? dlsym(handle, function) : nullptr;
    if (!symbol) throw std::runtime_error(dlerror());
    return reinterpret_cast<Signature*>(symbol);
}

// The example is gameplay code: loaded from its bytes and entered as the launcher does it.
TEST_F(LoadedModuleTest, TheDocumentedExampleRunsAndStartsAfreshInTheNextRun) {
    const auto arena = Platform::CodeModule::Load("Arena", *Platform::ReadFile(ARENA_MODULE));
    ASSERT_TRUE(arena) << arena.error();
    const auto main = (*arena)->FindStaticMethod(QelEngine::HotFixMgr::ENTRY_TYPE, QelEngine::HotFixMgr::ENTRY_METHOD);
    ASSERT_TRUE(main);
    // The module is loaded once but entered twice. The second run must print the same lines, so
    // nothing of the first fight may remain.
    for (int run = 0; run < 2; ++run) {
        main();
        StepFrames(2, 0.25);
        EXPECT_THAT(console.TakeInfos(), testing::ElementsAre("slime: 20", "slime: 10"));
        StepFrames(2, 0.25);
        EXPECT_THAT(console.TakeInfos(), testing::ElementsAre("slime: 0", "looted 7 coins", "victory"));
        // Removed first, so that the "0" read below can only have been written while the run was
        // ending.
        std::filesystem::remove(folder / "data/arena.txt");
        Restart();
        EXPECT_EQ(folder.Read("data/arena.txt"), "0") << "kept when the run ended";
    }
}

TEST_F(LoadedModuleTest, SharedTypesMeetAcrossTheBoundaryAndPrivateNamesakesDoNot) {
    IArchitecture* game = Load<IArchitecture*()>(PLUGIN_MODULE, "PluginArchitecture")();
    const auto score = game->GetModel<Plugin::IScore>();
    ASSERT_TRUE(score);

    game->SendEvent(Plugin::Scored{3});
    // This Private belongs to the test, so the module's handlers must not take it for their own;
    // the points stay at 3.
    game->SendEvent<Private>();
    EXPECT_EQ(score->points, 3);

    game->Deinit();
    // The test's own pointer keeps the model usable after the shutdown.
    EXPECT_TRUE(score->deinitialized);
}

}  // namespace
