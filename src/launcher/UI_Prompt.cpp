#include "launcher/UI_Prompt.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "launcher/GameManager.h"
#include "launcher/HotFixLanguageCfg.h"
#include "platform/assets/Fields.h"
#include "platform/assets/Resources.h"
#include "platform/base/Console.h"

namespace QelEngine {

using namespace Platform;

Ref<UI_Prompt> UI_Prompt::GetUI() {
    if (IsOpen(*ui)) return *ui;
    const Ref<SceneObject> prompt = Resources::Load<SceneObject>(kTemplate);
    if (!prompt || !prompt->isTemplate())
        throw std::runtime_error(std::string("the prompt template ") + kTemplate +
                                 " is missing from the built-in resources");
    ui = prompt->Instantiate()->GetComponent<UI_Prompt>();
    if (!*ui) throw std::runtime_error(std::string(kTemplate) + " has no UI_Prompt at its root");
    return *ui;
}

Ref<UI_Prompt> UI_Prompt::ShowText(int desI18nId, TipArgs args) {
    return Show(desI18nId, std::move(args), "NoBtn");
}

Ref<UI_Prompt> UI_Prompt::ShowText(int desI18nId, Action sureAction, TipArgs args) {
    const Ref<UI_Prompt> prompt = Show(desI18nId, std::move(args), "OneBtn");
    AddListener(prompt->u_btnSure, std::move(sureAction));
    return prompt;
}

Ref<UI_Prompt> UI_Prompt::ShowText(int desI18nId, Action sureAction, Action cancelAction, TipArgs args) {
    const Ref<UI_Prompt> prompt = Show(desI18nId, std::move(args), "TwoBtn");
    AddListener(prompt->u_btnSure, std::move(sureAction));
    AddListener(prompt->u_btnCancel, std::move(cancelAction));
    return prompt;
}

Ref<UI_Prompt> UI_Prompt::Show(int desI18nId, TipArgs args, const char* layout) {
    const Ref<UI_Prompt> prompt = GetUI();
    if (prompt->u_textDes) I18nTextValue::BindText(prompt->u_textDes, desI18nId, std::move(args));
    if (prompt->animatorController) prompt->animatorController->Play(layout);
    prompt->TellConsole(desI18nId);
    return prompt;
}

void UI_Prompt::TellConsole(int desI18nId) {
    // The prompt keeps its first text, so the line names the tip that it shows, once as long as it shows it.
    std::string text;
    if (u_textDes) {
        if (const auto bound = u_textDes->sceneObject()->GetComponent<I18nTextValue>()) desI18nId = bound->i18nId();
        text = u_textDes->text;
    } else if (const HotFixLanguageCfg* table = GameManager::hotFixLanguage()) {
        text = table->GetTip(desI18nId);
    }
    std::ranges::replace(text, '\n', ' ');
    std::string line = fmt::format("prompt {}: {}", desI18nId, text);
    if (line == m_toldConsole) return;
    Console::Info(line);
    m_toldConsole = std::move(line);
}

void UI_Prompt::AddListener(const Ref<Button>& button, Action action) {
    if (button) button->onClick.Add(std::move(action));
}

void UI_Prompt::DestroyGo() {
    m_closing = true;
    Destroy(sceneObject());
}

void UI_Prompt::Read(Fields& fields) {
    fields.Read("u_textDes", u_textDes);
    fields.Read("u_textTitle", u_textTitle);
    fields.Read("u_btnSure", u_btnSure);
    fields.Read("u_btnSureTitle", u_btnSureTitle);
    fields.Read("u_btnCancel", u_btnCancel);
    fields.Read("u_btnCancelTitle", u_btnCancelTitle);
    fields.Read("animatorController", animatorController);
}

void UIPrompt::ShowPrompt(const std::string& title, const std::string& prompt) {
    if (uTextTitle) uTextTitle->text = title;
    if (uTextPrompt) uTextPrompt->text = prompt;
}

void UIPrompt::SetOneButton(const std::string& title, const std::string& prompt, const std::string& btnName1,
                            Action btnAction1) {
    ShowPrompt(title, prompt);
    if (uBtnSureText) uBtnSureText->text = btnName1;
    if (uBtnSure) uBtnSure->onClick.Add(std::move(btnAction1));
}

void UIPrompt::ShowPrompt(const std::string& title, const std::string& prompt, const std::string& btnName1,
                          Action btnAction1) {
    SetOneButton(title, prompt, btnName1, std::move(btnAction1));
    if (uBtnSure) uBtnSure->onClick.Add({this, &UIPrompt::OnClickSure});
    if (uState) uState->SetInteger("BtnCnt", 1);
}

void UIPrompt::ShowPrompt_Hold(const std::string& title, const std::string& prompt, const std::string& btnName1,
                               Action btnAction1) {
    SetOneButton(title, prompt, btnName1, std::move(btnAction1));
    if (uState) uState->SetInteger("BtnCnt", 1);
}

void UIPrompt::ShowPrompt(const std::string& title, const std::string& prompt, const std::string& btnName1,
                          Action btnAction1, const std::string& btnName2, Action btnAction2) {
    ShowPrompt(title, prompt, btnName1, std::move(btnAction1));
    if (uBtnCancelText) uBtnCancelText->text = btnName2;
    if (uBtnCancel) {
        uBtnCancel->onClick.Add(std::move(btnAction2));
        uBtnCancel->onClick.Add({this, &UIPrompt::OnClickCancel});
    }
    if (uState) uState->SetInteger("BtnCnt", 2);
}

void UIPrompt::OnClickSure() {
    Destroy(sceneObject());
}

void UIPrompt::OnClickCancel() {
    Destroy(sceneObject());
}

void UIPrompt::OnClickClose() {
    Destroy(sceneObject());
}

void UIPrompt::Read(Fields& fields) {
    fields.Read("uState", uState);
    fields.Read("uTextTitle", uTextTitle);
    fields.Read("uTextPrompt", uTextPrompt);
    fields.Read("uBtnSure", uBtnSure);
    fields.Read("uBtnSureText", uBtnSureText);
    fields.Read("uBtnCancel", uBtnCancel);
    fields.Read("uBtnCancelText", uBtnCancelText);
    fields.Read("uBtnClose", uBtnClose);
}

}  // namespace QelEngine
