#include "launcher/UpdateWnd.h"

#include "platform/assets/Fields.h"

namespace QelEngine {

void UpdateWnd::SetTips(const std::string& strTips) {
    if (Text_LoadingTips) Text_LoadingTips->text = strTips;
}

void UpdateWnd::ShowWnd() {
    if (LoadUI) LoadUI->active(true);
}

void UpdateWnd::HideWnd() {
    if (LoadUI) LoadUI->active(false);
}

void UpdateWnd::UpdateProgress(float progress) {
    if (!Slider_Loading) return;
    if (progress <= 0) {
        m_monotonicMaxProgress = 0;
        Slider_Loading->targetValue = 0;
        return;
    }
    progress = std::min(progress, 1.0f);
    if (progress <= m_monotonicMaxProgress) return;
    m_monotonicMaxProgress = progress;
    Slider_Loading->targetValue = progress;
}

void UpdateWnd::ShowPrompt(const std::string& /*strText*/, bool /*isSure*/, bool /*isCancle*/) {}

void UpdateWnd::Read(Platform::Fields& fields) {
    fields.Read("LoadUI", LoadUI);
    fields.Read("Text_LoadingTips", Text_LoadingTips);
    fields.Read("Slider_Loading", Slider_Loading);
    fields.Read("Prefab_Prompt", Prefab_Prompt);
}

}  // namespace QelEngine
