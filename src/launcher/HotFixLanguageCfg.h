#pragma once

#include <string>
#include <vector>

#include "platform/base/Object.h"

namespace QelEngine {

/// One launcher text in the three languages that the launcher speaks.
struct Tip {
    int ID = 0;
    std::string CN;
    std::string EN;
    std::string TW;
};

/// The launcher's texts by id, a data asset authored with the build. Offered as GameManager::hotFixLanguage().
class HotFixLanguageCfg final : public Platform::Object {
public:
    static constexpr const char* kNoLanguage = "No Language Config";
    static constexpr const char* kNotFound = "Not Found";

    /// The first tip with that id, in the language of GameManager::Envir(); needs the hub.
    std::string GetTip(int id) const;
    std::string GetTipCN(int id) const;

    std::vector<Tip> BaseTips;

private:
    const Tip* Find(int id) const;
};

}  // namespace QelEngine
