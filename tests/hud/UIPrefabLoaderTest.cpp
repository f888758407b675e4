/*
 * Tests the registry that finds UI templates and fonts by file name. Given a bundle, it first only
 * lists the templates by lower-case name and loads each one when asked for or in a later step,
 * moving it from the delay list to the loaded ones. Fonts are looked up through static calls,
 * which use the current registry if one is set and the built-in templates otherwise. The last test
 * covers the text records of the registry and of the parent and child panel list.
 */
#include "hud/render/HUDAsset.h"
#include "hud/text/UIFont.h"
#include "hud/text/UIPrefabLoader.h"
#include "platform/assets/BundleWriter.h"
#include "serialization/SerializeText.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::Pair;

// The size of 22 marks fonts that were made from this template.
constexpr std::string_view kFontTemplate = R"({"components": [{"type": "UIFont", "dynamicFontSize": 22}]})";

class UIPrefabLoaderTest : public Testing::EngineTest {
protected:
    // The templates name their component type as text, so the HUD's types have to be registered
    // before one is read.
    UIPrefabLoaderTest() { AddHudAuthoredTypes(); }
    // The registry is a member that dies after this body, so the static pointer to it is cleared
    // first.
    ~UIPrefabLoaderTest() override { UIPrefabLoader::instance(nullptr); }

    /// A UI bundle with the default font, a panel below a folder and the empty template.
    Ref<Bundle> UiBundle() const {
        folder.Write("ui/Assets/UIPrefabs/DFont.prefab", kFontTemplate);
        folder.Write("ui/Assets/UIPrefabs/Panels/MainPanel.prefab", "{}");
        folder.Write("ui/empty_ui", "");
        // The template named empty_ui is packed as well, so that the tests can check it is left
        // out of both lists.
        const std::vector<std::string> addresses = {"Assets/UIPrefabs/DFont.prefab",
                                                    "Assets/UIPrefabs/Panels/MainPanel.prefab", "empty_ui"};
        return *Bundle::Open(BundleOrigin::Memory(*PackBundle(folder / "ui", {.addresses = addresses})));
    }

    UIPrefabLoader registry;
};

TEST_F(UIPrefabLoaderTest, WithoutARegistryTheFontIsTheBuiltInTemplatesAndAMissOfItIsRetried) {
    EXPECT_FALSE(UIPrefabLoader::LoadFont("HUD/DFont.prefab"));
    // The miss leaves an entry under the path, but an empty one does not stop the next call from
    // looking again.
    EXPECT_EQ(UIPrefabLoader::s_FontList->count("HUD/DFont.prefab"), 1);

    // The next call looks again: here it finds the registry's default font.
    UIPrefabLoader::instance(&registry);
    const Ref<UIFont> fallback = SceneObject::Create("DFont")->AddComponent<UIFont>();
    UIPrefabLoader::RegisterFont(fallback.get());
    // The path matches through its file name: HUD/DFont.prefab stands for the font registered from
    // the object DFont.
    EXPECT_EQ(UIPrefabLoader::LoadFont("HUD/DFont.prefab"), fallback);

    folder.Write("app/Resources/HUD/Title.prefab", kFontTemplate);
    const Ref<UIFont> builtIn = UIPrefabLoader::LoadFont("HUD/Title.prefab").As<UIFont>();
    ASSERT_TRUE(builtIn) << "a built-in template answers its font, as the registry's do";
    EXPECT_EQ(builtIn->dynamicFontSize(), 22);
    // The second call must give the very same font, not another one made from the template.
    EXPECT_EQ(UIPrefabLoader::LoadFont("HUD/Title.prefab"), builtIn);
}

TEST_F(UIPrefabLoaderTest, TheRegistryIndexesItsBundleAndAnswersACopyOfTheDefaultFont) {
    UIPrefabLoader::instance(&registry);
    registry.SetPackResBundle(UiBundle());
    // Only listed so far, nothing loaded. Keys are file names in lower case, without folder or
    // extension.
    EXPECT_THAT(registry.m_DelayLoad, ElementsAre(Pair("dfont", "Assets/UIPrefabs/DFont.prefab"),
                                                  Pair("mainpanel", "Assets/UIPrefabs/Panels/MainPanel.prefab")));
    // A template counts as known while it is still waiting in the delay list, and the case of the
    // name does not matter.
    EXPECT_TRUE(UIPrefabLoader::IsUIPrefab("MainPanel"));
    EXPECT_TRUE(registry.IsInDelayList("mainpanel"));

    const Ref<UIFont> font = UIPrefabLoader::LoadFont("HUD/DFont.prefab").As<UIFont>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->dynamicFontSize(), 22);
    const Ref<SceneObject> copy = font->sceneObject();
    // The answer is a live copy and not the template itself. It sits under an inactive root, which
    // keeps it from being active in the scene.
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_EQ(copy->name(), "DFont");
    EXPECT_EQ(copy->transform()->parent(), registry.m_uiResRoot->transform());
    EXPECT_FALSE(registry.m_uiResRoot->active());
    EXPECT_EQ(registry.m_uiResRoot->name(), "_ui_res_root");
    EXPECT_EQ(UIPrefabLoader::LoadFont("HUD/DFont.prefab"), font);
    // Asking for the font loaded its template, so it no longer waits to be loaded.
    EXPECT_FALSE(registry.IsInDelayList("dfont"));

    // Only the panel is left by now, so one step loads it and the next finds nothing to do.
    EXPECT_TRUE(registry.DoNextDelayLoad());
    EXPECT_FALSE(registry.DoNextDelayLoad());
    EXPECT_TRUE(UIPrefabLoader::IsUIPrefab("MAINPANEL"));
    // Load hands out the template itself, unlike LoadFont, which answers a copy.
    EXPECT_TRUE(UIPrefabLoader::Load("mainpanel").As<SceneObject>()->isTemplate());
    EXPECT_FALSE(UIPrefabLoader::Load("nothing"));

    const Ref<SceneObject> root = registry.m_uiResRoot;
    registry.ReleaseUIResource();
    EXPECT_EQ(UIPrefabLoader::instance(), nullptr);
    // The root is held from before the release, and a frame is stepped before it is expected to be
    // destroyed.
    StepFrames(1);
    EXPECT_FALSE(root);
    EXPECT_FALSE(UIPrefabLoader::IsUIPrefab("MainPanel"));
}

TEST_F(UIPrefabLoaderTest, LoadingAllTemplatesSkipsTheEmptyOne) {
    registry.LoadAllUI(UiBundle());
    EXPECT_THAT(registry.m_AllObj, ElementsAre(Pair("dfont", testing::_), Pair("mainpanel", testing::_)));
    EXPECT_TRUE(registry.m_uiResRoot);

    registry.OnBeginAsyncLoadUI();
    EXPECT_TRUE(registry.m_bAsyncPreLoad);
    // The entry is put in by hand as a template still waiting. The finished load arrives as "Late"
    // and must be matched to the lower-case key, then move from the waiting list to the loaded
    // ones.
    registry.m_DelayLoad["late"] = "Late.prefab";
    registry.OnAsyncLoadUI("Late", SceneObject::CreateDormant("Late"));
    EXPECT_TRUE(registry.m_AllObj.contains("late"));
    EXPECT_FALSE(registry.IsInDelayList("late"));
    registry.OnEndAsyncLoadUI();
    EXPECT_FALSE(registry.m_bAsyncPreLoad);
}

TEST_F(UIPrefabLoaderTest, OnlyTheFirstFontNamedDFontBecomesTheDefault) {
    UIPrefabLoader::instance(&registry);
    // A null font is accepted and ignored, and so is Arial below because of its name.
    UIPrefabLoader::RegisterFont(nullptr);
    const Ref<UIFont> arial = SceneObject::Create("Arial")->AddComponent<UIFont>();
    UIPrefabLoader::RegisterFont(arial.get());
    EXPECT_FALSE(registry.m_dfFont);
    const Ref<UIFont> first = SceneObject::Create("DFont")->AddComponent<UIFont>();
    const Ref<UIFont> second = SceneObject::Create("DFont")->AddComponent<UIFont>();
    UIPrefabLoader::RegisterFont(first.get());
    UIPrefabLoader::RegisterFont(second.get());
    // The second DFont does not displace the first, so fonts already using the default keep
    // matching it.
    EXPECT_EQ(registry.m_dfFont.get(), first.get());
}

TEST_F(UIPrefabLoaderTest, FileNamesAndTheTextRecords) {
    EXPECT_EQ(UIPrefabLoader::GetFileName("HUD/DFont.prefab"), "DFont");
    // The dot belongs to the folder, so the name has to be cut at the slash before an extension is
    // looked for.
    EXPECT_EQ(UIPrefabLoader::GetFileName("a.b/c"), "c");
    EXPECT_EQ(UIPrefabLoader::GetFileName("plain"), "plain");

    SerializeText empty(SerializeType::write);
    registry.Serialize(empty);
    const ByteView none = empty.written();
    // Each count is written even when it is zero, and lines end in a carriage return and a line
    // feed.
    EXPECT_EQ(std::string(none.begin(), none.end()), "Version:0\r\nChildCount:0\r\nDependCount:0\r\nFontCount:0\r\n");

    // The empty name checks that a blank entry survives the round trip and does not shift the font
    // list behind it.
    registry.m_UIPrefabName = {"Main", ""};
    registry.m_FontPrefabName = {"DFont"};
    SerializeText writer(SerializeType::write);
    registry.Serialize(writer);
    UIPrefabLoader back;
    back.ReadFrom(writer.written());
    EXPECT_THAT(back.m_UIPrefabName, ElementsAre("Main", ""));
    EXPECT_THAT(back.m_FontPrefabName, ElementsAre("DFont"));

    UIRootLoader panels;
    // The parent comes first and the child second, as the ParentName and ChildName lines below
    // confirm.
    panels.PushChiid("Main", "Bag");
    SerializeText panelWriter(SerializeType::write);
    panels.Serialize(panelWriter);
    const ByteView panelText = panelWriter.written();
    EXPECT_EQ(std::string(panelText.begin(), panelText.end()),
              "Version:0\r\nChildCount:1\r\nParentName:Main\r\nChildName:Bag\r\n");
    UIRootLoader panelsBack;
    panelsBack.ReadFrom(panelText);
    // The assertion stops the test here if nothing was read, before the first element is used.
    ASSERT_EQ(panelsBack.m_AllChild.size(), 1);
    EXPECT_EQ(panelsBack.m_AllChild[0]->m_szChildName, "Bag");
}

}  // namespace
