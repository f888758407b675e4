/*
 * Turns each shop operation into one call of a native entry. Keys, function parameters and sync
 * parameters gather in the library, not in this object, so whatever StartPurchase is to use must
 * be set before it, as it takes no arguments.
 */
#include "sdk/Purchase.h"

#include "sdk/Entry.h"

namespace Zarn {

void Purchase::Prepare() {
    ZARN_CALL(CPurchasePrepare);
}

bool Purchase::IsDefault() const {
    // Just 1 counts as true: an answer of 2 or -1 gives false.
    return IsTrue(ZARN_CALL(CPurchaseIsDefault));
}

void Purchase::SetDefaultPurchaseSDKByClassName(TextView className) {
    ZARN_CALL(CPurchaseSetDefaultPurchaseSDKByClassName, className);
}

void Purchase::RequestLocalPrice(TextView key) {
    ZARN_CALL(CPurchaseRequestLocalPrice, key);
}

void Purchase::StartPurchase() {
    ZARN_CALL(CPurchaseStartPurchase);
}

Text Purchase::GetOtherInfo(TextView key) const {
    return ZARN_CALL(CPurchaseGetOtherInfo, key);
}

void Purchase::SetOtherInfo(TextView key, TextView value) {
    ZARN_CALL(CPurchaseSetOtherInfo, key, value);
}

void Purchase::CallFuntionBegin() {
    // This spelling must match both the declaration in ZarnCore.h, which gives the signature, and
    // the library's entry, which is searched by the same text.
    ZARN_CALL(CPurchaseCallFuntionBegin);
}

void Purchase::AddFunctionParam(TextView key, TextView value) {
    ZARN_CALL(CPurchaseAddFunctionParam, key, value);
}

void Purchase::CallFunction(TextView name) {
    ZARN_CALL(CPurchaseCallFunction, name);
}

void Purchase::CallFunctionEnd() {
    ZARN_CALL(CPurchaseCallFunctionEnd);
}

void Purchase::SetSyncParam(TextView key, TextView value) {
    ZARN_CALL(CPurchaseSetSyncParam, key, value);
}

Text Purchase::GetSyncParam(TextView key) const {
    return ZARN_CALL(CPurchaseGetSyncParam, key);
}

void Purchase::CleanSyncParam() {
    ZARN_CALL(CPurchaseCleanSyncParam);
}

}  // namespace Zarn
