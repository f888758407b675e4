#pragma once

#include <string>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "widgets/SmoothSlider.h"

namespace Platform {
class Fields;
}

namespace QelEngine {

/// The update window of the launcher scene, on the object named "UpdateWnd": a tip line and a bar that only moves
/// forward. What it lacks makes the matching operation do nothing. Main thread only.
class UpdateWnd final : public Platform::Component {
public:
    void SetTips(const std::string& strTips);
    void ShowWnd();
    void HideWnd();
    /// From 0 to 1; a value not above the highest since the last reset is ignored, and 0 or less resets the bar.
    void UpdateProgress(float progress);
    /// The update's prompts are UI_Prompt; this does nothing.
    void ShowPrompt(const std::string& strText, bool isSure, bool isCancle);

    /// Shown and hidden as a whole.
    Ref<Platform::SceneObject> LoadUI;
    Ref<Platform::Text> Text_LoadingTips;
    Ref<SmoothSlider> Slider_Loading;
    /// Carried for the gameplay code.
    Ref<Platform::SceneObject> Prefab_Prompt;

    void Read(Platform::Fields& fields);

private:
    float m_monotonicMaxProgress = 0;
};

}  // namespace QelEngine
