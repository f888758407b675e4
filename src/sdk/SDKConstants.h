/*
 * Gives names to the fixed texts and codes that pass between a game and the platform's services.
 * All of it is constexpr, so it needs no set-up and can be used before the native library is
 * loaded.
 */
#pragma once

#include <cstdint>

// Lies in the global namespace, unlike the structs below, so it is reached without Zarn::.
struct GALoginType {
    static constexpr const char* Login = "login";
    static constexpr const char* Logout = "logout";
    static constexpr const char* Register = "register";
};

namespace Zarn {

// Constants of a plain struct rather than an enum, so they compare with an int32_t code without a
// cast.
struct SDKEnum {
    static constexpr std::int32_t Func_Ad_Success = 1;
    static constexpr std::int32_t Func_Ad_Fail = 2;
    static constexpr std::int32_t Func_XX_Exit = 3000;
};

/// The keys of the other-info and sync-parameter calls. Each is the text of its own name.
struct GAOtherInfo {
// The # operator makes the text from the name: ZARN_KEY(Info_RoleId) declares Info_RoleId with the
// value "Info_RoleId". Renaming a constant therefore also changes the key that reaches the
// library.
#define ZARN_KEY(name) static constexpr const char* name = #name
    ZARN_KEY(Func_ShowAd);
    ZARN_KEY(Info_RoleId);
    ZARN_KEY(Info_RoleName);
    ZARN_KEY(Info_RoleServerId);
    ZARN_KEY(Info_RoleServerName);
    ZARN_KEY(Info_RoleLevel);
    ZARN_KEY(Info_RoleDiamond);
    ZARN_KEY(Info_RoleGold);
    ZARN_KEY(Info_RoleVipExp);
    ZARN_KEY(Info_RoleVipLevel);
    ZARN_KEY(Info_CreateTime);
    ZARN_KEY(Info_ChangeTime);
    ZARN_KEY(Info_RoleJob);
    ZARN_KEY(Info_RoleSex);
    ZARN_KEY(Info_RoleCurPower);
    ZARN_KEY(Info_RoleGuildID);
    ZARN_KEY(Info_RoleGuildName);
    ZARN_KEY(Info_RolePayDiamond);
    ZARN_KEY(Info_RoleOnlineTime);
    ZARN_KEY(Info_RoleMainChapter);
    // Set these through Purchase::SetOtherInfo before StartPurchase.
    ZARN_KEY(Purchase_Param_GameOrderStr);
    ZARN_KEY(Purchase_Param_GameServerId);
    ZARN_KEY(Purchase_Param_GameServerName);
    ZARN_KEY(Purchase_Param_GameUserId);
    ZARN_KEY(Purchase_Param_GameUserName);
    ZARN_KEY(Purchase_Param_GameUserLv);
    ZARN_KEY(Purchase_Param_GameUserVipLv);
    ZARN_KEY(Purchase_Param_GameProductPrice);
    ZARN_KEY(Purchase_Param_GameProductId);
    ZARN_KEY(Purchase_Param_GameProductNum);
    ZARN_KEY(Purchase_Param_GameProductName);
    ZARN_KEY(Purchase_Param_GameProductDes);
    ZARN_KEY(Analysis_Param_CommitType);
    ZARN_KEY(Analysis_Type_Login);
    ZARN_KEY(Analysis_Type_Register);
    ZARN_KEY(Analysis_Type_RoleLvUp);
    ZARN_KEY(Analysis_Type_VipLvUp);
    ZARN_KEY(Analysis_Type_Logout);
    // No underscore follows Analysis in these two, and their texts lack it as well.
    ZARN_KEY(AnalysisXX_EnterGame);
    ZARN_KEY(AnalysisXX_RoleInfo);
    ZARN_KEY(Analysis_Param_GameUserId);
    ZARN_KEY(Analysis_Param_GameUserName);
    ZARN_KEY(Analysis_Param_GameUserLv);
    ZARN_KEY(Analysis_Param_GameServerId);
    ZARN_KEY(Analysis_Param_GameServerName);
    ZARN_KEY(Analysis_Param_AdsId);
#undef ZARN_KEY
};

}  // namespace Zarn
