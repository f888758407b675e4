#pragma once

#include "sdk/NativeTypes.h"

namespace Zarn {

/// Reports to the platform's analytics: set the values under the keys of GAOtherInfo, then commit them. A game may
/// derive its own and hand it to SDKCenter::SetGameAnalysis.
class GameAnalysis : public CoreDLLName {
public:
    virtual ~GameAnalysis() = default;

    virtual void Prepare() {}
    virtual Text GetOtherInfo(TextView key) const;
    virtual void SetOtherInfo(TextView key, TextView value);
    virtual void Commit();
};

}  // namespace Zarn
