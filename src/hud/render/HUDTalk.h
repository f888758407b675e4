#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hud/render/HUDTitleBase.h"
#include "platform/scene/Transform.h"

/// A talk bubble: a short rich text on a 9-slice background above a unit, for a few seconds, with inline icons and
/// animated sprites. Each bubble draws from meshes of its own. Main thread only.
class HUDTalk : public HUDTitleBase {
public:
    class HUDTalkRender;

    /// The registry releases a bubble before it lets it go; at the end of the run the pool takes its quads back.
    HUDTalk() = default;

    /// The most 16-bit units of text, markup included, that a bubble shows; a longer text is cut with a warning.
    static constexpr int kMaxText = 512;

    /// Lays the text out in the talk style of the colour index, wrapped at the settings' width.
    void ShowTalk(const std::string& text, int nColorIndex);
    void CheckPos(bool bCameraDirty, Platform::Vector3 vCameraPos);
    void UpdateGif(bool& bMeshDirty, float deltaTime);
    void RebuildCharUV(UIFont* font);
    void FillMesh() { m_MeshRender.FillMesh(); }
    void Render(Platform::CommandBuffer& cmdBuffer) { m_MeshRender.RenderTo(cmdBuffer); }
    void ReleaseTalk();

    Platform::Weak<Platform::Transform> m_tf;
    HUDRender m_MeshRender;
    BetterList<HUDVertex*> m_HyperlinkNode;
    float m_fStartTime = 0;
    float m_fEndTime = 0;
    std::u16string m_szTalk;
    bool m_bHaveHyperlink = false;

private:
    /// Writes the measured size into each unit of the parse.
    static void Measure(UIFont& font, int fontHeight);
    /// Places the units in rows; answers the content width and height.
    static Platform::Vector2 PlaceInRows(int width, int fontHeight, const HudTitleAttribute& style);
    void EmitUnits(UIFont& font, const HudTitleAttribute& style);
};

/// The registry of all talk bubbles. The gameplay code shows and erases them; the head-title renderer updates them
/// each frame and draws them after the titles. Main thread only.
class HUDTalk::HUDTalkRender {
public:
    static HUDTalkRender& Instance();

    /// Replaces the unit's bubble. A show time below 1 takes the settings'.
    void ShowTalk(const Ref<Platform::Transform>& tf, const std::string& text, float fOffsetY, float fShowTime,
                  int nColorIndex);
    /// The unit's bubbles lose their quads and expire at once; they are removed at the next draw.
    void EraseTalk(const Ref<Platform::Transform>& tf);
    /// Hidden bubbles keep running; the next update records without them.
    void HideAllTalk();
    void ShowAllTalk();
    bool IsHideAllTalk() const { return m_bHideAllTalk; }
    bool IsMeshDirty() const { return m_bMeshDirty; }
    void OnAllFontChanged(UIFont* font);
    void UpdateLogic(bool bCameraDirty, Platform::Vector3 vCameraPos);
    /// Answers whether the buffer grew.
    bool TryRenderTalk(Platform::CommandBuffer& cmdBuffer);

    std::vector<std::unique_ptr<HUDTalk>> m_TalkList;
    bool m_bMeshDirty = false;
    bool m_bHideAllTalk = false;

private:
    static RunLocal<std::unique_ptr<HUDTalkRender>> s_HUDTalkRenderIns;
};
