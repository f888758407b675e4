#include "launcher/HotFixLanguageCfg.h"

#include "core/EnvirConfig.h"
#include "core/Hub.h"

namespace QelEngine {

std::string HotFixLanguageCfg::GetTip(int id) const {
    const Tip* tip = Find(id);
    if (!tip) return kNotFound;
    switch (Hub::Require<Manager::EnvirConfig>("HotFixLanguageCfg::GetTip").Language()) {
        case LanguageType::CN: return tip->CN;
        case LanguageType::EN: return tip->EN;
        case LanguageType::TW: return tip->TW;
    }
    return kNoLanguage;
}

std::string HotFixLanguageCfg::GetTipCN(int id) const {
    const Tip* tip = Find(id);
    return tip ? tip->CN : kNotFound;
}

const Tip* HotFixLanguageCfg::Find(int id) const {
    for (const Tip& tip : BaseTips) {
        if (tip.ID == id) return &tip;
    }
    return nullptr;
}

}  // namespace QelEngine
