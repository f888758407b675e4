#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace Platform {
class Fields;
}

namespace QelEngine {

/// What a tip's placeholders {0}, {1}, ... stand for.
using TipArgs = std::vector<std::string>;

/// Shows a launcher tip by id in a text widget, in the hub's language. Needs the hub. Main thread only.
class I18nTextValue final : public Platform::Component {
public:
    /// Through the widget's I18nTextValue, which is added when there is none.
    static void BindText(const Ref<Platform::Text>& text, int i18nId, TipArgs args = {});

    /// Does nothing when the id is bound already, so new arguments for the same id are not shown.
    void SetI18nText(int i18nID, TipArgs args = {});
    /// A "\n" in the tip becomes a line break. Without arguments the placeholders are shown as they stand.
    void Refresh(const TipArgs& args = {});

    int i18nId() const { return m_i18nId; }
    /// Shows a different id at once, without arguments.
    void i18nId(int id);

    /// When not set, the one on its own object.
    Ref<Platform::Text> m_textI18N;

    void Read(Platform::Fields& fields);

private:
    void OnFirstFrame() override;
    bool FindText();

    /// None.
    int m_i18nId = -1;
};

}  // namespace QelEngine
