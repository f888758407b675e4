#pragma once

#include <string>
#include <string_view>

#include "core/BaseGameCfg.h"
#include "platform/base/Event.h"
#include "platform/scene/Component.h"

namespace QelEngine::Manager {

/// The environment of this run, on the hub's object: play mode, asset host and language.
class EnvirConfig final : public Platform::Component {
public:
    static constexpr const char* LANGUAGE_KEY = "Language";
    static constexpr LanguageType MAX_LANGUAGE_TYPE = LanguageType::EN;
    static constexpr int kFrameRate = 120;

    /// Takes the stored language, the play mode and the asset host, and applies the app's settings. Needs the hub.
    void InitByGameKeyConfig(const BaseGameCfg& gameCfg);

    /// Sets and stores the language; one above MAX_LANGUAGE_TYPE becomes CN. Needs the hub.
    void SetLanguage(LanguageType language);
    void ToNextLanguage();

    /// Sets the asset host, here and in QelConst::Net, less one "/" at its end.
    void SetHostUrl(std::string_view hostUrl);

    /// Has no effect in the runtime.
    void FixMaterialInEditor() {}

    Platform::PlayMode PlayMode() const { return m_playMode; }
    const std::string& m_hostUrl() const { return m_host; }
    LanguageType Language() const { return m_language; }
    /// The configuration's figure, which the runtime does not apply.
    int TargetFrame() const { return m_targetFrame; }

    /// The flag of that name in the account server's last answer.
    bool isss = false;
    Platform::Event<> OnLanguageChanged;

private:
    Platform::PlayMode m_playMode{};
    std::string m_host;
    LanguageType m_language{};
    int m_targetFrame = 0;
};

}  // namespace QelEngine::Manager
