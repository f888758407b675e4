#pragma once

// The entries of the native SDK library "zarncore", in C.
//
// Texts are null-terminated UTF-8, and any may be null. A `const char*` is lent for the length of the call. A `char*`
// result comes from malloc, and the caller frees it. Truth is 1. A `void*` is a handle that the library owns.
// Callbacks may come on any thread.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*ZarnPlainCallback)(void);
typedef void (*ZarnCodeCallback)(int32_t code);
typedef void (*ZarnOutcomeCallback)(int32_t errorCode, const char* error);
typedef void (*ZarnBindingCallback)(const char* result, int32_t code);

void CAccountInit(void);
void CAccountSetCallback(ZarnOutcomeCallback loginFinished, ZarnPlainCallback loginCancel,
                         ZarnCodeCallback logoutFinished, ZarnBindingCallback bindingFinished,
                         ZarnCodeCallback initFinished, ZarnCodeCallback commentFinished,
                         ZarnCodeCallback shareFinished);
void CAccountSetDefaultAccountSDKByClassName(const char* className);
void CAccountPrepare(void);
void CAccountClean(void);
int32_t CAccountIsDefault(void);
int32_t CAccountHasUserCenter(void);
int32_t CAccountHasServiceCenter(void);
int32_t CAccountHasExitWindow(void);
char* CAccountGetName(void);
char* CAccountGetId(void);
char* CAccountGetSessionId(void);
char* CAccountGetGender(void);
char* CAccountGetLocale(void);
char* CAccountGetEmail(void);
char* CAccountGetProfileImage(void);
char* CAccountGetChannelId(void);
char* CAccountGetChannelName(void);
char* CAccountGetAppId(void);
char* CAccountGetAppKey(void);
void CAccountLogin(void);
void CAccountLogout(void);
void CAccountSwtichAccount(void);
void CAccountBindingAccount(void);
void CAccountGotoUserCenter(void);
void CAccountGotoServiceCenter(void);
void CAccountGotoBBS(void);
void CAccountGotoComment(void);
void CAccountGotoEnterAPPCetner(void);
void CAccountShowDealView(void);
void CAccountUseSDKExitWindow(void);
void CAccountShowToolbar(int32_t visible);
void CAccountShowToolbarWithPlace(int32_t visible, int32_t place);
char* CAccountGetOtherInfo(const char* key);
void CAccountSetOtherInfo(const char* key, const char* value);
void CAccountCallFuntionBegin(void);
void CAccountAddFunctionParam(const char* key, const char* value);
void CAccountCallFunction(const char* name);
void CAccountCallFunctionEnd(void);
void CAccountSetSyncParam(const char* key, const char* value);
char* CAccountGetSyncParam(const char* key);
void CAccountCleanSyncParam(void);
void* CAccountGetAllSyncParam(void);

void CPurchaseInit(void);
void CPurchaseSetCallback(ZarnOutcomeCallback purchaseFinished, ZarnPlainCallback purchaseCancel);
void CPurchaseSetDefaultPurchaseSDKByClassName(const char* className);
void CPurchasePrepare(void);
void CPurchaseClean(void);
int32_t CPurchaseIsDefault(void);
void CPurchaseStartPurchase(void);
void CPurchaseRequestLocalPrice(const char* key);
char* CPurchaseGetOtherInfo(const char* key);
void CPurchaseSetOtherInfo(const char* key, const char* value);
void CPurchaseCallFuntionBegin(void);
void CPurchaseAddFunctionParam(const char* key, const char* value);
void CPurchaseCallFunction(const char* name);
void CPurchaseCallFunctionEnd(void);
void CPurchaseSetSyncParam(const char* key, const char* value);
char* CPurchaseGetSyncParam(const char* key);
void CPurchaseCleanSyncParam(void);

char* CGameAnalysisPrepare(void);
char* CGameAnalysisGetOtherInfo(const char* key);
void CGameAnalysisSetOtherInfo(const char* key, const char* value);
void CGameAnalysisCommit(void);

/// Any value but 0 is true.
int32_t CDeviceHasNotchInScreen(void);
int32_t CDeviceGetNotchWidth(void);
int32_t CDeviceGetNotchHeight(void);
char* CDeviceGetAppVersion(void);
char* CDeviceGetAppBuild(void);
char* CDeviceGetObbPath(void);
char* CDeviceGetAndroidId(void);

void* CDictionaryMake(void);
void* CDictionaryAdd(void* dict, const char* key, const char* value);
/// An iterator over the keys, for the next four.
void* CDictionayAllKeys(void* dict);
int32_t CDictionayHasNext(void* dict, void* allKeys);
void* CDictionayNextKey(void* dict, void* allKeys);
void* CDictionayNextValue(void* dict, void* allKeys, void* key);
char* CDictionayNextStringValue(void* dict, void* allKeys, void* key);
/// The text of a key or a value.
char* Safe2String(void* value);

#ifdef __cplusplus
}
#endif
