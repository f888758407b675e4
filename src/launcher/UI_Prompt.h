#pragma once

#include "launcher/I18nTextValue.h"
#include "platform/base/RunLocal.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"

namespace Platform {
class Fields;
}

namespace QelEngine {

/// The launcher's one prompt: a tip by id and up to two buttons that run the caller's actions. It is made from the
/// built-in template "HotUpdate/Prefab/UI_Prompt" on first use and shown again until its object is destroyed, so the
/// actions of every show stay on its buttons. Needs the hub. Main thread only.
class UI_Prompt final : public Platform::Component {
public:
    static constexpr const char* kTemplate = "HotUpdate/Prefab/UI_Prompt";

    /// The instance, made anew when there is none. Throws when the template is missing.
    static Ref<UI_Prompt> GetUI();

    /// Plays "NoBtn".
    static Ref<UI_Prompt> ShowText(int desI18nId, TipArgs args = {});
    /// Plays "OneBtn"; the confirm button runs the action.
    static Ref<UI_Prompt> ShowText(int desI18nId, Platform::Action sureAction, TipArgs args = {});
    /// Plays "TwoBtn".
    static Ref<UI_Prompt> ShowText(int desI18nId, Platform::Action sureAction, Platform::Action cancelAction,
                                   TipArgs args = {});

    /// For the template's buttons: the next GetUI makes a new instance.
    void DestroyGo();

    Ref<Platform::Text> u_textDes;
    Ref<Platform::Text> u_textTitle;
    Ref<Platform::Button> u_btnSure;
    Ref<Platform::Text> u_btnSureTitle;
    Ref<Platform::Button> u_btnCancel;
    Ref<Platform::Text> u_btnCancelTitle;
    Ref<Platform::Animator> animatorController;

    static inline RunLocal<Ref<UI_Prompt>> ui;

    void Read(Platform::Fields& fields);

private:
    static Ref<UI_Prompt> Show(int desI18nId, TipArgs args, const char* layout);
    static bool IsOpen(const Ref<UI_Prompt>& prompt) { return prompt && !prompt->m_closing; }
    static void AddListener(const Ref<Platform::Button>& button, Platform::Action action);
    /// Writes "prompt N: <text>" when the prompt shows a text that it has not written yet, so that a log or a run
    /// without a display tells what the player saw.
    void TellConsole(int desI18nId);

    /// Destroyed at the end of the frame, so a show before then needs a new instance.
    bool m_closing = false;
    std::string m_toldConsole;
};

/// An older prompt with free titles and texts, offered to the gameplay code. Each of its buttons closes it.
class UIPrompt final : public Platform::Component {
public:
    void ShowPrompt(const std::string& title, const std::string& prompt);
    void ShowPrompt(const std::string& title, const std::string& prompt, const std::string& btnName1,
                    Platform::Action btnAction1);
    /// Stays after the click.
    void ShowPrompt_Hold(const std::string& title, const std::string& prompt, const std::string& btnName1,
                         Platform::Action btnAction1);
    void ShowPrompt(const std::string& title, const std::string& prompt, const std::string& btnName1,
                    Platform::Action btnAction1, const std::string& btnName2, Platform::Action btnAction2);

    void Read(Platform::Fields& fields);

private:
    void OnClickSure();
    void OnClickCancel();
    /// For the template's close button.
    void OnClickClose();

    void SetOneButton(const std::string& title, const std::string& prompt, const std::string& btnName1,
                      Platform::Action btnAction1);

    /// With the integer parameter "BtnCnt".
    Ref<Platform::Animator> uState;
    Ref<Platform::Text> uTextTitle;
    Ref<Platform::Text> uTextPrompt;
    Ref<Platform::Button> uBtnSure;
    Ref<Platform::Text> uBtnSureText;
    Ref<Platform::Button> uBtnCancel;
    Ref<Platform::Text> uBtnCancelText;
    Ref<Platform::Button> uBtnClose;

    friend void AddAuthoredTypes();
};

}  // namespace QelEngine
