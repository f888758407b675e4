#include "launcher/AuthoredTypes.h"

#include "core/EnvirConfig.h"
#include "launcher/GameManager.h"
#include "launcher/HotFixLanguageCfg.h"
#include "launcher/I18nTextValue.h"
#include "launcher/StartUp.h"
#include "launcher/UI_BottomGameInfo.h"
#include "launcher/UI_Prompt.h"
#include "launcher/UpdateWnd.h"
#include "platform/assets/Fields.h"
#include "platform/assets/TypeTable.h"
#include "widgets/SmoothSlider.h"

// The readers of types that keep their fields public stand here, outside every namespace, where the table's lookup
// finds them beside the types.
static void ReadFields(Platform::Fields& fields, SmoothSlider& slider) {
    fields.Read("mSlider", slider.mSlider);
    fields.Read("speed", slider.speed);
    fields.Read("targetValue", slider.targetValue, 0.0f, 1.0f);
}

namespace QelEngine {

static void ReadFields(Platform::Fields& fields, Tip& tip) {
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
    types.Add<SmoothSlider>("SmoothSlider");
    types.Add<Manager::EnvirConfig>("EnvirConfig");
    types.Add<HotFixLanguageCfg>("HotFixLanguageCfg");
    types.Add<GameManager>("GameManager");
    types.Add<StartUp>("StartUp");
    types.Add<UpdateWnd>("UpdateWnd");
    types.Add<I18nTextValue>("I18nTextValue");
    types.Add<UI_Prompt>("UI_Prompt").Operation("DestroyGo", &UI_Prompt::DestroyGo);
    types.Add<UIPrompt>("UIPrompt").Operation("OnClickClose", &UIPrompt::OnClickClose);
    types.Add<UI_BottomGameInfo>("UI_BottomGameInfo");
}

}  // namespace QelEngine
