#include "launcher/I18nTextValue.h"

#include <stdexcept>

#include <fmt/args.h>
#include <fmt/format.h>

#include "launcher/GameManager.h"
#include "launcher/HotFixLanguageCfg.h"
#include "platform/assets/Fields.h"
#include "platform/base/Text.h"

namespace QelEngine {
namespace {

std::string WithLineBreaks(std::string text) {
    // Once more after each pass: "\\nn" holds a new "\n" when the first has gone.
    while (Platform::Contains(text, "\\n")) text = Platform::ReplaceAll(text, "\\n", "\n");
    return text;
}

/// A tip whose placeholders do not match the arguments is shown as it stands.
std::string Formatted(const std::string& tip, const TipArgs& args) {
    if (args.empty()) return tip;
    fmt::dynamic_format_arg_store<fmt::format_context> store;
    for (const std::string& arg : args) store.push_back(arg);
    try {
        return fmt::vformat(tip, store);
    } catch (const fmt::format_error&) {
        return tip;
    }
}

}  // namespace

void I18nTextValue::BindText(const Ref<Platform::Text>& text, int i18nId, TipArgs args) {
    text->sceneObject()->GetOrAddComponent<I18nTextValue>()->SetI18nText(i18nId, std::move(args));
}

void I18nTextValue::SetI18nText(int i18nID, TipArgs args) {
    if (i18nID == m_i18nId) return;
    m_i18nId = i18nID;
    if (m_textI18N || FindText()) Refresh(args);
}

void I18nTextValue::Refresh(const TipArgs& args) {
    if (!m_textI18N) return;
    const HotFixLanguageCfg* table = GameManager::hotFixLanguage();
    if (!table) throw std::logic_error("I18nTextValue needs a GameManager with a tip table");
    m_textI18N->text = Formatted(WithLineBreaks(table->GetTip(m_i18nId)), args);
}

void I18nTextValue::i18nId(int id) {
    if (id == m_i18nId) return;
    m_i18nId = id;
    Refresh();
}

void I18nTextValue::Read(Platform::Fields& fields) {
    fields.Read("m_textI18N", m_textI18N);
    fields.Read("m_i18nId", m_i18nId);
}

void I18nTextValue::OnFirstFrame() {
    // A widget that was bound already shows its tip from SetI18nText, with the arguments that it was given.
    if (!m_textI18N && FindText() && m_i18nId != -1) Refresh();
}

bool I18nTextValue::FindText() {
    if (const auto object = sceneObject()) m_textI18N = object->GetComponent<Platform::Text>();
    return static_cast<bool>(m_textI18N);
}

}  // namespace QelEngine
