#include <gmock/gmock.h>

#include "LauncherTest.h"
#include "launcher/AuthoredTypes.h"
#include "launcher/GameConfigFile.h"
#include "launcher/UI_BottomGameInfo.h"
#include "launcher/UpdateWnd.h"
#include "platform/assets/Resources.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

namespace {

using namespace Platform;
using namespace QelEngine;
using testing::ElementsAre;

/// The launcher scene with its hub held before its first frame, so that no update starts.
class WindowTest : public Testing::LauncherTest {
protected:
    WindowTest() {
        AddAuthoredTypes();
        const auto scene = Resources::OpenScene("ScGameInit", SceneMode::Single);
        if (!scene) throw std::runtime_error(scene.error());
        GameManager::Behaviour()->enabled(false);
        Step();
        window = SceneObject::Find("UpdateWnd")->GetComponent<UpdateWnd>();
    }

    Ref<UpdateWnd> window;
};

TEST_F(WindowTest, TheBarOnlyMovesForwardUntilItIsReset) {
    std::vector<float> shown;
    for (const float progress : {0.3f, 0.2f, 0.5f, 0.0f, 0.1f, 1.7f}) {
        window->UpdateProgress(progress);
        shown.push_back(window->Slider_Loading->targetValue);
    }
    EXPECT_THAT(shown, ElementsAre(0.3f, 0.3f, 0.5f, 0.0f, 0.1f, 1.0f));
    StepFrames(240);
    EXPECT_NEAR(window->Slider_Loading->value(), 1.0f, 0.01f);
}

TEST_F(WindowTest, TipsAreLookedUpInTheHubsLanguageWithTheirLineBreaks) {
    const HotFixLanguageCfg& tips = *GameManager::hotFixLanguage();
    EXPECT_EQ(window->Text_LoadingTips->text, tips.GetTip(11));
    EXPECT_EQ(TipText(4), "无法连接服务器。\n请检查网络后重试。");
    EXPECT_EQ(tips.GetTip(99), "Not Found");
    EXPECT_EQ(tips.GetTipCN(99), "Not Found");

    GameManager::Envir()->SetLanguage(LanguageType::EN);
    const auto prompt = UI_Prompt::ShowText(4);
    EXPECT_EQ(prompt->u_textDes->text, "The server cannot be reached.\nPlease check your connection and try again.");
}

TEST_F(WindowTest, OnePromptKeepsItsFirstTextAndEveryAction) {
    std::vector<std::string> pressed;
    const auto first = UI_Prompt::ShowText(6, [&] { pressed.push_back("first"); }, {"2.00MB"});
    const auto second = UI_Prompt::ShowText(6, [&] { pressed.push_back("second"); }, {"3.00MB"});
    EXPECT_EQ(first, second);
    EXPECT_THAT(first->u_textDes->text, testing::HasSubstr("2.00MB"));
    Step();
    EXPECT_EQ(first->animatorController->state(), "OneBtn");
    PressSure();
    EXPECT_THAT(pressed, ElementsAre("first", "second"));
    EXPECT_FALSE(first);

    const auto fresh = UI_Prompt::ShowText(6);
    EXPECT_NE(fresh, first);
    EXPECT_THAT(fresh->u_textDes->text, testing::HasSubstr("{0}"));
    EXPECT_EQ(fresh->animatorController->state(), "NoBtn");
}

TEST_F(WindowTest, TheOlderPromptClosesOnItsButtonsUnlessItHolds) {
    folder.Write("app/Resources/OldPrompt.prefab", R"({
        "name": "OldPrompt",
        "components": [
            {"type": "Canvas"},
            {"type": "UIPrompt", "uState": "#OldPrompt", "uTextTitle": "#OldTitle", "uTextPrompt": "#OldText",
             "uBtnSure": "#OldSure", "uBtnSureText": "#OldSureText",
             "uBtnCancel": "#OldCancel", "uBtnCancelText": "#OldCancelText"},
            {"type": "Animator", "states": [{"name": "None"},
                                            {"name": "One", "parameter": "BtnCnt", "equals": 1},
                                            {"name": "Two", "parameter": "BtnCnt", "equals": 2}]}],
        "children": [
            {"name": "OldTitle", "components": [{"type": "Text"}]},
            {"name": "OldText", "components": [{"type": "Text"}]},
            {"name": "OldSure", "components": [{"type": "Button"}],
             "children": [{"name": "OldSureText", "components": [{"type": "Text"}]}]},
            {"name": "OldCancel", "components": [{"type": "Button"}],
             "children": [{"name": "OldCancelText", "components": [{"type": "Text"}]}]}]})");
    const auto open = [] { return Resources::Load<SceneObject>("OldPrompt")->Instantiate()->GetComponent<UIPrompt>(); };
    const auto text = [](const char* name) { return SceneObject::Find(name)->GetComponent<Text>()->text; };
    const auto press = [&](const char* button) {
        SceneObject::Find(button)->GetComponent<Button>()->onClick();
        Step();
    };
    std::vector<std::string> pressed;

    Ref<UIPrompt> prompt = open();
    prompt->ShowPrompt("标题", "内容", "好", [&] { pressed.emplace_back("sure"); });
    EXPECT_EQ(text("OldTitle"), "标题");
    EXPECT_EQ(text("OldText"), "内容");
    EXPECT_EQ(text("OldSureText"), "好");
    EXPECT_EQ(prompt->sceneObject()->GetComponent<Animator>()->state(), "One");
    press("OldSure");
    EXPECT_FALSE(prompt);

    prompt = open();
    prompt->ShowPrompt_Hold("标题", "内容", "好", [&] { pressed.emplace_back("held"); });
    press("OldSure");
    ASSERT_TRUE(prompt);
    DestroyNow(prompt->sceneObject());

    prompt = open();
    prompt->ShowPrompt("标题", "内容", "好", nullptr, "不", [&] { pressed.emplace_back("cancel"); });
    EXPECT_EQ(text("OldCancelText"), "不");
    EXPECT_EQ(prompt->sceneObject()->GetComponent<Animator>()->state(), "Two");
    press("OldCancel");
    EXPECT_FALSE(prompt);
    EXPECT_THAT(pressed, ElementsAre("sure", "held", "cancel"));
}

TEST_F(WindowTest, TheBottomBarShowsOnlyAReadableVersionLine) {
    // Hidden from its first frame until the line has been read.
    StepUntil([] { return SceneObject::Find("BottomBar") != nullptr; });
    const auto bar = SceneObject::Find("BottomBar")->GetComponent<UI_BottomGameInfo>();
    EXPECT_EQ(bar->ui_textGameVersionInfo->text, "QelEngine 示例游戏  版本 1.0.0  开发版");
    EXPECT_EQ(bar->ui_textHealthGameTip->text, UI_BottomGameInfo::kHealthGameTip);

    const std::string file = "app/StreamingAssets/GameKeyOverride/channelBaseInfo.json";
    const struct {
        std::string content;
        const char* line;
    } cases[] = {
        {R"({"gameVersionNumberInfo": "v2", "other": 1})", "v2"},
        {"{}", ""},
        {R"({"gameVersionNumberInfo": ""})", ""},
        {"", ""},
        {"not JSON", "解析失败"},
        {R"({"gameVersionNumberInfo": 5})", "解析失败"},
        {R"(["gameVersionNumberInfo"])", "解析失败"},
        {"null", "解析失败"},
        {std::string(R"({"gameVersionNumberInfo": "v2"})") + '\0' + " garbage ]]]", "解析失败"},
        {R"({"gameVersionNumberInfo": "v2"} {})", "解析失败"},
    };
    for (const auto& [content, line] : cases) {
        folder.Write(file, content);
        EXPECT_EQ(Await(UI_BottomGameInfo::GetChannelBaseInfo()).GetGameVersionNumberInfo(), line) << content;
    }
    std::filesystem::remove(folder / file);
    EXPECT_FALSE(Await(UI_BottomGameInfo::GetChannelBaseInfo()).IsGameVersionNumberInfoValid());

    EXPECT_EQ(UI_BottomGameInfo::ConvertToWWWPath("/data/app"), "jar:file:///data/app");
    EXPECT_EQ(UI_BottomGameInfo::ConvertToWWWPath("jar:file:///base.apk!/assets"), "jar:file:///base.apk!/assets");
}

TEST_F(WindowTest, TheHubOffersItsManagersAndTheWebTable) {
    EXPECT_EQ(GameManager::CodeVersion(), "1.0.0");
    EXPECT_EQ(GameManager::Quality(), QelConst::eQuality::medium);
    EXPECT_EQ(GameManager::hotFixLanguage(), GameManager::Behaviour()->m_hotFixLanguage.get());
    const auto web = Make<HotFixLanguageCfg>();
    GameManager::Behaviour()->m_webHotFixLanguage = web;
    Device::Current().platform = PlatformId::Web;
    EXPECT_EQ(GameManager::hotFixLanguage(), web.get());
    GameManager::Behaviour()->m_codeVersion = nullptr;
    EXPECT_EQ(GameManager::CodeVersion(), "0");

    Destroy(GameManager::Behaviour()->sceneObject());
    Step();
    EXPECT_EQ(GameManager::Res(), nullptr);
    EXPECT_EQ(GameManager::State(), GameManager::eGameState::dispose);
    EXPECT_EQ(GameManager::CodeVersion(), "0");
}

TEST_F(WindowTest, AnErrorThatNoStepExpectsEndsTheRunInTheRetryPrompt) {
    // The hub has not initialized its managers, so the run finds no package front.
    Await(GameManager::UpdateMgr()->Star());
    EXPECT_THAT(console.TakeErrors(), ElementsAre(testing::StartsWith("UpdateMgr: the update has stopped: ")));
    const auto prompt = StepUntilPrompt(UpdateMgr::kTipRequestFailed);
    EXPECT_EQ(prompt->u_btnSureTitle->text, "重试");
    EXPECT_FALSE(GameManager::UpdateMgr()->m_bUpdateSuccess);
}

using NoHubTest = Testing::EngineTest;

TEST_F(NoHubTest, TheAccessorsAnswerTheirDefaults) {
    EXPECT_EQ(GameManager::Res(), nullptr);
    EXPECT_EQ(GameManager::Envir(), nullptr);
    EXPECT_EQ(GameManager::Input(), nullptr);
    EXPECT_EQ(GameManager::Debug(), nullptr);
    EXPECT_EQ(GameManager::TimeLine(), nullptr);
    EXPECT_EQ(GameManager::UpdateMgr(), nullptr);
    EXPECT_EQ(GameManager::Singleton(), nullptr);
    EXPECT_EQ(GameManager::GameCfg(), nullptr);
    EXPECT_EQ(GameManager::hudAsset(), nullptr);
    EXPECT_EQ(GameManager::hotFixLanguage(), nullptr);
    EXPECT_EQ(GameManager::Behaviour(), nullptr);
    EXPECT_EQ(GameManager::Quality(), QelConst::eQuality::medium);
    EXPECT_EQ(GameManager::State(), GameManager::eGameState::dispose);
    EXPECT_EQ(GameManager::CodeVersion(), "0");
    EXPECT_THROW(GameManager::AddGameStateListener([] {}), std::logic_error);
    EXPECT_THROW(GameManager::RemoveGameStateListener([] {}), std::logic_error);
}

TEST_F(NoHubTest, TheConfigurationFileNamesWhatIsWrongWithIt) {
    const auto file = folder.Write("app/config.json", R"({"TargetFrame": 30, "GameKeyCfg": {"assetMode": 9}})");
    EXPECT_THAT(LoadGameConfig(file).error(), testing::HasSubstr("GameKeyCfg.assetMode must be 0 to 4, not 9"));
    folder.Write("app/config.json", R"({"GameKeyCfg": {"GameUrl": "http://127.0.0.1:9"}, "Typo": 1})");
    EXPECT_THAT(LoadGameConfig(file).error(), testing::HasSubstr("Typo"));

    folder.Write("app/config.json",
                 R"({"GameKeyCfg": {"GameUrl": "http://127.0.0.1:9", "fallbackCDN": [], "assetMode": 3}})");
    const auto config = LoadGameConfig(file);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ((*config)->reqHotFixPathUrl(), "http://127.0.0.1:9/accsvr/urlConfig/getConfig");
    EXPECT_EQ((*config)->assetMode(), PlayMode::Web);
    EXPECT_TRUE((*config)->GameKeyCfg->fallbackCDN.empty());
}

TEST(UpdateBar, EachStepHasItsBand) {
    using Step = UpdateMgr::eResStep;
    const struct {
        Step step;
        float progress;
        float mapped;
    } cases[] = {{Step::Init, 0.5f, 0.06f},     {Step::Init, -1, 0},        {Step::Version, 1, 0.18f},
                 {Step::Manifest, 0.5f, 0.21f}, {Step::Download, 2, 0.45f}, {Step::Succeed, 1, 0}};
    for (const auto& [step, progress, mapped] : cases)
        EXPECT_FLOAT_EQ(UpdateMgr::MapVersionProgress(step, progress), mapped);
}

}  // namespace
