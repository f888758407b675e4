/*
 * Each method is a single call of a native entry, so nothing is cached here and GetOtherInfo asks
 * the library anew.
 */
#include "sdk/GameAnalysis.h"

#include "sdk/Entry.h"

namespace Zarn {

Text GameAnalysis::GetOtherInfo(TextView key) const {
    return ZARN_CALL(CGameAnalysisGetOtherInfo, key);
}

void GameAnalysis::SetOtherInfo(TextView key, TextView value) {
    ZARN_CALL(CGameAnalysisSetOtherInfo, key, value);
}

void GameAnalysis::Commit() {
    ZARN_CALL(CGameAnalysisCommit);
}

}  // namespace Zarn
