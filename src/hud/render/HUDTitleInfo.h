#pragma once

#include <array>
#include <memory>
#include <string>

#include <tsl/ordered_map.h>

#include "hud/render/HUDTitleBase.h"
#include "platform/scene/Transform.h"

/// One line of a head title: a text, an icon, the health bar or the counter, with its range of the title's quads.
class HUDTilteLine {
public:
    std::string m_szText;
    /// The text without markup.
    std::string m_szValidText;
    float m_fWidth = 0;
    int m_nHeight = 0;
    /// Blood for a health bar, HeadIcon for the counter.
    HUDTilteType m_nType = HUDTilteType::PlayerName;
    int m_nColorIndex = 0;
    /// The sprite of an icon line; 0 for the others.
    int m_nSpriteID = 0;
    /// The line's quads are m_aSprite[m_nStart] up to, not including, m_nEnd.
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nLine = 0;
};

/// The name plate over one unit: up to ten lines in rows, each row centred on the unit and the rows stacked upwards
/// in the order they are closed. The gameplay code fills it row by row (BeginTitle, pushes, EndTitle) after Clear.
/// Titles are made, moved between batchers and drawn by HUDTitleRender. Main thread only.
class HUDTitleInfo : public HUDTitleBase {
public:
    class HUDTitleBatcher;
    class HUDTitleRender;

    static constexpr int kMaxLines = 10;
    /// The most 16-bit units of text, markup included, that one line shows; a longer text is cut with a warning.
    static constexpr int kMaxLineText = 256;
    static constexpr float kMainTitleLead = 1000;

    void BeginTitle();
    void PushTitle(const std::string& szText, HUDTilteType titleType, int nColorIndex);
    void PushIcon(HUDTilteType titleType, int nSpriteID);
    /// The health bar, filled from 0 to 1.
    void PushBlood(HUDBloodType nType, float fBloodPos);
    void EndTitle();
    void SetBloodPos(float fBloodPos);
    HUDBloodType GetBloodType() const { return m_nBloodType; }

    /// The counter of digit sprites, as the title's last line.
    void PushMeridianNumber(int value);
    void ShowMeridianNumber(int value);
    void UpdateMeridianNumber(int value);
    void HideMeridianNumber();

    void ShowTitle(bool bShow);
    void SetOffsetY(float fOffsetY);
    void OnScale() { m_bDirty = true; }
    /// Empties the title for a new fill; the line objects stay for reuse.
    void Clear();
    void OnRelease();
    void EraseSpriteFromMesh();
    /// Follows the unit; answers nothing, but tells the batcher when the title moved.
    void ApplyMove(bool bCameraChanged, Platform::Vector3 cameraPos);
    void RebuildCharUV(Platform::GlyphInfo& scratch);
    void RebuildFontUI();
    /// Lays every line out again from its record, after the settings changed.
    void RebuildForEditor();

    void Align();
    void PushSliceTitle(int nSpriteID, int nWidth, int nHeight, float fx, float fy, float fBloodPos);

    Platform::Weak<Platform::Transform> m_tf;
    float m_fDistToCamera = 0;
    bool m_bInitHUDMesh = false;
    bool m_bNeedHide = false;
    bool m_bDirty = false;
    bool m_bIsMain = false;
    std::array<std::unique_ptr<HUDTilteLine>, kMaxLines> m_TitleLine;
    int m_nTitleNumb = 0;
    float m_fLineOffsetY = 0;
    float m_fCurLineHeight = 0;
    float m_fCurLineWidth = 0;
    int m_nStartLineIndex = 0;
    int m_nBloodIndex = 0;
    int m_nBloodSpriteID = 0;
    HUDBloodType m_nBloodType = HUDBloodType::Blood_None;
    int m_nLines = 0;
    /// The counter's line, 0 for none.
    int m_nMeridianIndex = 0;
    int m_nMeridianNumb = 0;
    HUDTitleBatcher* m_pBatcher = nullptr;
    int m_nBatcherIndex = 0;
    float m_fLastMoveTime = 0;
    int m_nTitleID = 0;

private:
    HUDTilteLine& LineAt(int index);
    /// Whether one more line fits; a title that is full warns that the line is dropped.
    bool HasRoomForALine() const;
    /// The next line's record, of the quads from nStart to the last.
    HUDTilteLine& NewLine(HUDTilteType type, int nColorIndex, int nSpriteID, int nStart);
    bool HasCounter() const;
    /// Resets the layout bookkeeping, keeping the unit, the anchor and the bar's colour.
    void ResetLines();
};

/// A group of titles sorted far to near, whose quads share one mesh set, so that nearer plates cover farther ones.
class HUDTitleInfo::HUDTitleBatcher {
public:
    void PushTitle(HUDTitleInfo* title);
    void SwitchPushTitle(HUDTitleInfo* title);
    void EraseTitle(HUDTitleInfo* title);
    void InitTitleHUDMesh(HUDTitleInfo* title);
    void UpdateLogic(bool bCameraChanged, Platform::Vector3 cameraPos);
    void CompareTitleByDist();
    void PrepareRebuild();
    void OnAllFontChanged(UIFont* font);

    BetterList<HUDTitleInfo*> m_ValidTitles;
    HUDRender m_MeshRender;
    bool m_bNeedSort = false;
    bool m_bTitleMove = false;
    bool m_bRebuildMesh = false;
    bool m_bHaveNullTitle = false;
    int m_nSortVeresion = 0;
};

/// Owns the head titles: registers units, follows the camera and the units each late frame, keeps moving titles and
/// titles at rest in two batchers, and records one command buffer with the titles and then the talk bubbles, which
/// the HUD render pass executes. Main thread only.
class HUDTitleInfo::HUDTitleRender : public Platform::Mortal {
public:
    static HUDTitleRender& Instance();
    static HUDTitleRender* instance_ptr();

    /// Answers the new title's id; ids start at 1 and are never reused.
    int RegisterTitle(const Ref<Platform::Transform>& tf, float fOffsetY, bool bIsMain);
    HUDTitleInfo* GetTitle(int id) const;
    void ReleaseTitle(int id);
    void SetMainPlayer(const Ref<Platform::Transform>& tf) { m_tfMain = tf.get(); }

    /// The gameplay code's call after it moved the camera; with the late-frame step, the update runs once a frame.
    void OnUpdateCameara();
    void UpdateLogic(float delta);

    void OnOpenUI();
    void OnCloseUI();
    void OnStartScreenDark(float fTime);
    void OnEndScreenDark();
    void OnEndMovie();
    void ShowAllTitle(bool bShowAllTitle);
    void OnEnterGame();
    void OnLeaveGame();
    void ReleaseCmmmandBuffer();
    void ApplySetting(const HudAniSetting* setting);
    void OnAllFontChanged(Ref<Platform::Font> font);
    /// Gives every title, bubble and glyph mesh the title font's glyphs again.
    void OnTitleFontChanged(UIFont* font);
    /// Null before the first recording.
    Platform::CommandBuffer* GetCmdBuffer() { return m_cmdBuffer.get(); }

    void SwitchDynamieStatic();
    void BaseUpdateLogic(float delta);
    void CaleNumberScale(Platform::Vector3 cameraPos);
    void FillMeshRender();

    tsl::ordered_map<int, std::unique_ptr<HUDTitleInfo>> m_HudTitles;
    BetterList<int> m_DelayReleaseTitles;
    int m_nHudID = 0;
    HUDTitleBatcher m_StaticBatcher;
    HUDTitleBatcher m_DynamicBatcher;
    bool m_bAddUpdate = false;
    Platform::Vector3 m_vLastCameraPos;
    Platform::Vector3 m_vLastEulerAngles;
    std::unique_ptr<Platform::CommandBuffer> m_cmdBuffer;
    Platform::Weak<Platform::Transform> m_tfMain;
    Platform::Weak<Platform::Camera> m_oldCamera;
    bool m_bHideAllTitle = false;
    float m_fLastCheckMoveTime = 0;
    bool m_bInitFontCallback = false;
    bool m_bOpenUI = false;
    bool m_bOldOpenUI = false;
    bool m_bStartDark = false;
    bool m_bOldStartDark = false;
    float m_fStartDarkTime = 0;
    float m_fDarkTime = 0;
    int m_nUpdateVer = 0;
    int m_nCameraUpdateVer = 0;
    int m_nBaseUpdateVer = 0;
    bool m_bMeshDirty = false;

private:
    static RunLocal<std::unique_ptr<HUDTitleRender>> s_HUDTitleRenderIns;

    void StartUpdates();
    void MarkDirty() { m_bMeshDirty = true; }
    void ClearCommands();
};
