/*
 * Fills the current type table with the names that authored files may use, first group by group,
 * then one by one for the types listed here. The ReadFields overloads give the field names of the
 * language table and its tips.
 */
#include "launcher/AuthoredTypes.h"

#include "camera/CameraTypes.h"
#include "core/EnvirConfig.h"
#include "diagnostics/DiagnosticsTypes.h"
#include "hud/render/HUDAsset.h"
#include "input/InputTypes.h"
#include "launcher/GameManager.h"
#include "launcher/HotFixLanguageCfg.h"
#include "launcher/I18nTextValue.h"
#include "launcher/StartUp.h"
#include "launcher/UI_BottomGameInfo.h"
#include "launcher/UI_Prompt.h"
#include "launcher/UpdateWnd.h"
#include "platform/assets/Fields.h"
#include "platform/assets/TypeTable.h"
#include "resources/ResourceTypes.h"
#include "widgets/WidgetTypes.h"

namespace QelEngine {

static void ReadFields(Platform::Fields& fields, Tip& tip) {
    // A tip must have its ID, while the three texts are read without being required.
    fields.Require("ID").Into(tip.ID);
    fields.Read("CN", tip.CN);
    fields.Read("EN", tip.EN);
    fields.Read("TW", tip.TW);
}

static void ReadFields(Platform::Fields& fields, HotFixLanguageCfg& table) {
    fields.Read("BaseTips", table.BaseTips);
}

void AddAuthoredTypes() {
    Platform::TypeTable& types = Platform::TypeTable::Current();
    AddWidgetTypes(types);
    AddCameraTypes(types);
    AddInputTypes(types);
    AddDiagnosticsTypes(types);
    AddResourceTypes(types);
    AddHudAuthoredTypes();
    types.Add<Manager::EnvirConfig>("EnvirConfig");
    types.Add<HotFixLanguageCfg>("HotFixLanguageCfg");
    types.Add<GameManager>("GameManager");
    types.Add<StartUp>("StartUp");
    types.Add<UpdateWnd>("UpdateWnd");
    types.Add<I18nTextValue>("I18nTextValue");
    // The operation is bound under a string of its own, so renaming the method in C++ must leave
    // the string as authored files spell it.
    types.Add<UI_Prompt>("UI_Prompt").Operation("DestroyGo", &UI_Prompt::DestroyGo);
    types.Add<UIPrompt>("UIPrompt").Operation("OnClickClose", &UIPrompt::OnClickClose);
    types.Add<UI_BottomGameInfo>("UI_BottomGameInfo");
}

}  // namespace QelEngine
