#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hud/render/HUDMesh.h"
#include "hud/render/HudSetting.h"

/// One number on screen: its row of sprite quads and where its animation stands. Pooled by HUDNumberRender.
class HUDNumberEntry {
public:
    void reset();
    /// Takes the quads out of their meshes and back to the pool.
    void ReleaseVertex();
    /// Follows m_tfPos, which the gameplay code may move; answers whether the anchor moved.
    bool UpdateScreenPos(const HudAnimAttibute& preset);
    void PushSprite(float y, int nSpriteID, int nGap);
    void PushHeadSprite(int nSpriteID);
    void MoveAll(float fMoveX);
    void MakeLeft();
    void MakeCenter();
    void MakeRight();

    HUDNumberEntry* m_pNext = nullptr;
    HUDNumberRenderType m_nType = HUDNumberRenderType::HUD_CRIT_CRIT_PHYSICDAMAGE;
    Platform::Vector3 m_tfPos;
    Platform::Vector3 m_vPos;
    Platform::Vector2 m_vScreenPos;
    /// Screen pixels.
    Platform::Vector2 m_vMove;
    float m_fAniScale = 1;
    float m_fScale = 1;
    float m_fAlpha = 1;
    BetterList<HUDVertex*> m_aSprite;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nSpriteGap = 0;
    /// The frame ticker's passed time at the start.
    float m_fStartTime = 0;
    float m_fDuration = 0;
    bool m_bStop = false;
    Platform::Vector2 m_headOffset;
    float flipX = 0;
    float flipY = 0;
};

/// Which kinds of number show what.
struct HUDNumberExtensions {
    /// The kinds that show only their head icon: dodges, immunity, absorption and parry.
    static bool NoHaveNumber(HUDNumberRenderType type);
    static bool IsBracket(HUDNumberRenderType type);
    static bool IsTower(HUDNumberRenderType type);
};

/// The floating combat numbers: rows of digit sprites that pop out over a unit, animate along the curves of their
/// kind's preset on the frame ticker's time and go after the preset's duration. All numbers share one mesh set and
/// one command buffer, which the HUD render pass executes after the titles. Numbers are held back while a UI window
/// is open, the screen is dark or a movie plays. Main thread only.
///
/// Kinds 0 to 35 have presets and sprite styles; a number of any other kind, HUD_SHOW_NUMBER included, is ignored.
class HUDNumberRender : public Platform::Mortal {
public:
    static constexpr int kStyles = HudSetting::kNumberTypes;
    static constexpr float kDegrees = 0.017453292f;

    static HUDNumberRender& Instance();
    static HUDNumberRender* instance_ptr();

    HUDNumberRender();
    HUDNumberRender(const HUDNumberRender&) = delete;

    /// Shows a number at world x and y. bShowHeadOrEnd 1 shows the head icon; an extraNumber above 0 follows in
    /// yellow with a plus sign.
    void AddHudNumber(Platform::Vector2 tfPos, HUDNumberRenderType nType, std::int64_t nNumber, int bShowHeadOrEnd = 0,
                      std::int64_t extraNumber = 0);
    void PreInit();
    void InitHUD();
    void InitHUDSetting(const HudSetting& setting);
    static void ApplySetting(const HudAniSetting* setting);
    Platform::CommandBuffer& GetCmdBuffer() { return s_cmdBuffer; }
    void UpdateLogic(float delta);

    void OnOpenUI();
    void OnCloseUI();
    void OnStartScreenDark(float fTime);
    void OnEndScreenDark();
    void OnBeginMovie();
    void OnEndMovie();
    void CleanCurrentNumber();
    void OnLeaveGame();

    /// 1,000 and more as one decimal and a K, M or B; the unit names are not read.
    static std::string NumberToString(double value, const std::string& k = "K", const std::string& m = "M",
                                      const std::string& b = "B", const std::string& t = "T");
    static std::string NumberValueToString(double value, const std::string& k = "K", const std::string& m = "M",
                                           const std::string& b = "B", const std::string& t = "T");
    static std::string KeepTwoAfterPoint(double value);
    static std::string KeepString(const std::string& str, int num) {
        (void)num;
        return str;
    }

    HUDNumberEntry* QueryHudNumber(HUDNumberRenderType type);
    void ReleaseHudNumber(HUDNumberEntry* entry);
    void OnErase(HUDNumberEntry* entry);
    void OnPush(HUDNumberEntry* entry);
    void PlayAnimation(HUDNumberEntry* entry, bool bFirst);
    void FillMeshRender();
    void CaleScreenScale();
    void CleanAllMeshRender();
    void ReleaseCmmmandBuffer();
    void InitRandomRatioPos();
    float GetRandomRatioPos();
    /// Appends the quads of one number to the entry.
    void AddNumber(int style, std::uint64_t value, HUDNumberEntry* entry, bool bShowHead, bool bHaveNumber,
                   bool showAdd, bool bracket);

    bool m_bInit = false;
    bool m_bAddCommandBuffer = false;
    std::vector<HudAnimAttibute> m_aTtribute;
    HUDNumberEntry* m_aInvalid = nullptr;
    std::array<HUDSprtieSetting, kStyles> m_Settings;
    float m_fDurationTime = 0.5f;
    HUDNumberEntry* m_ValidList = nullptr;
    BetterList<int> m_tempNumb;
    HUDRender m_MeshRender;
    bool m_bMeshDirty = false;
    bool m_bCaleScreenScale = false;
    float m_fScreenScaleX = 1;
    float m_fScreenScaleY = 1;
    bool m_bOpenUI = false;
    bool m_bOldOpenUI = false;
    bool m_bStartDark = false;
    bool m_bStartMovie = false;
    bool m_bOldStartDark = false;
    float m_fStartDarkTime = 0;
    float m_fDarkTime = 0;
    Platform::Weak<Platform::Camera> m_oldCamera;
    Platform::CommandBuffer s_cmdBuffer;
    float m_screenWidth = 1080;
    float m_screenRate = 1;
    std::vector<float> OriRandomRatioPosList{135, 180, 0, 45, 90, -135, -180, -45, -90};
    std::vector<float> RandomRatioPosList;
    int RndIndex = 0;

    /// The frame ticker's passed time, or the engine's time without a hub.
    static float PassTime();

private:
    const HudAnimAttibute& Preset(HUDNumberRenderType type) const;
    void StartUpdates();
    /// Every active number off the list and back to the pools.
    void EraseAll();

    /// The values of one preset's curves at one age. Numbers added in the same frame lie together in the active list
    /// and have the same age in every later frame, so the walk of a frame evaluates the curves once for each of them.
    /// Held for one walk only, as the presets may change between frames.
    struct CurveValues {
        const HudAnimAttibute* preset = nullptr;
        float t = 0;
        float alpha = 0, scale = 0, moveX = 0, moveY = 0;
    };
    CurveValues m_walkCurves;
    bool m_bWalking = false;

    std::vector<std::unique_ptr<HUDNumberEntry>> m_entries;
    bool m_bAddUpdate = false;

    static RunLocal<std::unique_ptr<HUDNumberRender>> s_pHUDNumberRenderIns;
};
