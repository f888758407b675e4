/*
 * Exercises the manager that opens, toggles and disposes of the debug overlays, with the sample's
 * real templates copied into the test's folder. The fixture publishes a configuration through the
 * hub, and a test sets its channel flags before calling Init, which opens the overlays asked for.
 * The Show, Hide and Switch calls then work on at most one object per overlay. Two tests go on to
 * check what the log console and the hierarchy viewer write.
 */
#include <filesystem>
#include <thread>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "diagnostics/DebugMgr.h"
#include "diagnostics/DebugPanels.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "platform/assets/TypeTable.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using QelEngine::Hub;
using QelEngine::Manager::DebugMgr;
using QelEngine::Manager::DebugResources;
using testing::HasSubstr;

/// The sample's debug templates among the built-in resources, and a hub whose channel configuration the test sets.
class DebugMgrTest : public Testing::EngineTest {
protected:
    DebugMgrTest() {
        Testing::InstallDefaultFont();
        QelEngine::AddDiagnosticsTypes(TypeTable::Current());
        const auto resources = folder / "app/Resources/Debug";
        std::filesystem::create_directories(resources);
        // Without the recursive option this copies the files directly in the sample's folder and
        // nothing from folders nested in it.
        std::filesystem::copy(QEL_SAMPLE_DEBUG, resources);
        config->GameKeyCfg = channel;
        Hub::Set(config.get());
    }
    // The hub was given a plain pointer, so it is cleared before the members, config among them,
    // are destroyed.
    ~DebugMgrTest() override { Hub::Set<BaseGameCfg>(nullptr); }

    Ref<BaseGameCfg> config = Make<BaseGameCfg>();
    Ref<GameKeyCfg> channel = Make<GameKeyCfg>();
    DebugMgr debug;
};

TEST_F(DebugMgrTest, InitOpensTheOverlaysThatTheChannelAsksForThroughTheUiCamera) {
    // Init looks the camera up by this object name, so the object has to exist first.
    const auto uiCamera = SceneObject::Create(std::string(DebugMgr::kUiCameraObject))->AddComponent<Camera>();
    channel->openDebugConsole = true;
    debug.Init();

    EXPECT_EQ(debug.uiCamera(), uiCamera);
    ASSERT_TRUE(debug.debugConsole());
    EXPECT_TRUE(debug.debugConsole()->GetComponent<LogConsole>());
    EXPECT_EQ(debug.debugConsole()->GetComponent<Canvas>()->camera.get(), uiCamera.get());
    EXPECT_FALSE(debug.hierarchyViewer());
    EXPECT_FALSE(debug.batteryReport());
    // The shared resources hold the template of the battery report even though that overlay was
    // not asked for.
    EXPECT_TRUE(DebugResources::Instance()->BatteryReport);
}

TEST_F(DebugMgrTest, OverlaysAreMadeOnceAndThenOnlyShownAndHidden) {
    debug.Init();
    // The channel's flags are off by default, so Init alone opens nothing.
    EXPECT_FALSE(debug.debugConsole());
    debug.ShowHierarchyViewer();
    const auto viewer = debug.hierarchyViewer();
    ASSERT_TRUE(viewer && viewer->activeInHierarchy());

    debug.HierarchyViewerSwitch();
    EXPECT_FALSE(viewer->active());
    debug.HierarchyViewerSwitch();
    EXPECT_TRUE(viewer->active());
    // Hiding keeps the object. Showing it again must return the same one, and the world must still
    // hold just one viewer.
    debug.HideHierarchyViewer();
    debug.ShowHierarchyViewer();
    EXPECT_EQ(debug.hierarchyViewer(), viewer);
    EXPECT_EQ(World::Current().FindAll<HierarchyViewer>().size(), 1u);

    // Switching an overlay that does not exist yet creates it visible, whereas hiding one that was
    // never made creates nothing.
    debug.DebugConsoleSwitch();
    EXPECT_TRUE(debug.debugConsole()->activeInHierarchy());
    debug.HideBatteryReport();
    EXPECT_FALSE(debug.batteryReport());
}

TEST_F(DebugMgrTest, TheBatteryReportOutlivesSceneLoadsAndDispose) {
    debug.BatteryReportSwitch();
    debug.ShowDebugConsole();
    debug.ShowHierarchyViewer();
    const auto report = debug.batteryReport();
    ASSERT_TRUE(report && report->activeInHierarchy());

    Scene::Open("Battle", SceneMode::Single);
    Step();
    EXPECT_TRUE(report);
    debug.BatteryReportSwitch();
    EXPECT_FALSE(report->active());

    debug.ShowDebugConsole();
    debug.ShowHierarchyViewer();
    // The handles are copied before Dispose so that the objects themselves can be asked
    // afterwards: a handle tests false once its object is destroyed. The local console hides the
    // fixture's member of that name.
    const auto console = debug.debugConsole(), viewer = debug.hierarchyViewer();
    debug.Dispose();
    Step();
    EXPECT_FALSE(console || viewer);
    EXPECT_TRUE(report);
}

TEST_F(DebugMgrTest, WithoutItsResourcesNothingOpens) {
    // The fixture has already copied the templates, so they are removed before anything loads
    // them. Init must then cope with flags that ask for two overlays it cannot make.
    std::filesystem::remove_all(folder / "app/Resources/Debug");
    channel->openDebugConsole = channel->openHierarchyViewer = true;
    debug.Init();
    debug.ShowBatteryReport();
    EXPECT_FALSE(debug.debugConsole() || debug.hierarchyViewer() || debug.batteryReport());
    EXPECT_FALSE(DebugResources::Instance());
}

TEST_F(DebugMgrTest, TheLogConsoleShowsTheNewestLinesFromEveryThread) {
    debug.ShowDebugConsole();
    const auto panel = debug.debugConsole()->GetComponent<LogConsole>();
    // Four messages follow, so the limit of three drops "first".
    panel->maxLines = 3;
    Console::Info("first");
    Console::Warning("running low");
    // Joining at once fixes the order: the worker's line falls between the warning and the error.
    std::thread([] { Console::Info("from a worker"); }).join();
    Console::Error("it broke");
    console.TakeErrors();
    Step();
    EXPECT_EQ(panel->text->text, "[warning] running low\nfrom a worker\n[error] it broke\n");

    // Nothing is expected of the last two calls except that they run: a message logged after the
    // panel's destruction must not reach it.
    DestroyNow(debug.debugConsole());
    Console::Info("after the console");
    Step();
}

TEST_F(DebugMgrTest, TheHierarchyViewerShowsTheLoadedScenesAsATree) {
    const auto unit = SceneObject::Create("Unit");
    SceneObject::Create("Weapon", unit->transform());
    const auto hidden = SceneObject::Create("Shadow", unit->transform());
    SceneObject::Create("Blob", hidden->transform());
    hidden->active(false);
    debug.ShowHierarchyViewer();
    Step();

    const std::string tree = debug.hierarchyViewer()->GetComponent<HierarchyViewer>()->text->text;
    // Each level indents by two spaces below the scene's own line. An inactive object is listed
    // with a mark, but its children are left out, which is why Blob must not appear.
    EXPECT_THAT(tree, HasSubstr("  Unit\n    Weapon\n    Shadow (inactive)\n"));
    EXPECT_THAT(tree, testing::Not(HasSubstr("Blob")));
    EXPECT_THAT(tree, HasSubstr("  HierarchyViewer"));
}

}  // namespace
