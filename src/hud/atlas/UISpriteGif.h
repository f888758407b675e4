#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLocal.h"
#include "serialization/CSerialize.h"

/// One frame of the animation table.
class UIGifXMLFrame : public ISerializable {
public:
    void Serialize(CSerialize& ar) override;

    std::string SpriteName;
    /// Seconds the frame stays.
    float fNextGapTime = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    int ScaleWidth = 0;
    int ScaleHeight = 0;
};

/// One animation of the table.
class UIGifXMLList : public ISerializable {
public:
    void Serialize(CSerialize& ar) override;

    int ID = 0;
    int Width = 0;
    int Height = 0;
    std::vector<UIGifXMLFrame> frame;
};

/// The animation table, as the gameplay code reads it from its binary record.
class UISpriteGifConfig : public ISerializable {
public:
    void Serialize(CSerialize& ar) override;

    std::vector<UIGifXMLList> gifList;
};

/// One frame of a sprite animation. Main thread only.
struct UISpriteGifFrame {
    void Set(const UIGifXMLFrame& record);

    /// Resolved once, through the atlas manager or else as a number; a frame that resolved to 0 stays 0.
    int m_nSpriteID();

    /// Decimal, with an optional sign and white space around it; 0 for anything else.
    static int IntParse(const std::string& text);

    float m_fNextGapTime = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nScaleWidth = 0;
    int m_nScaleHeight = 0;
    int m_nChangeSpriteID = 0;
    /// Until the sprite id is resolved.
    std::string m_SpriteName;

private:
    bool m_bResolved = false;
};

/// A numbered sequence of atlas sprites.
class UISpriteGif {
public:
    void Set(const UIGifXMLList& record);

    int m_nID = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    /// Shared with whoever steps through the animation, so that a resolved id is seen by all.
    std::shared_ptr<std::vector<UISpriteGifFrame>> m_FrameInfo = std::make_shared<std::vector<UISpriteGifFrame>>();
};

/// The sprite animations by id, from the last table that the gameplay code gave. Main thread only.
class UISpriteGifManager {
public:
    static UISpriteGifManager& Instance();

    /// Replaces the table; null leaves it empty. The largest id seen is never lowered.
    void SetSpriteCfgConfig(const UISpriteGifConfig* cfg);
    UISpriteGif* GetSpriteGif(int id);
    int GetSpriteGifWidth(int id);
    int GetSpriteGifHeight(int id);
    bool IsValidGif(int id) const { return m_SpriteGif.contains(id); }
    int GetMaxGifID() const { return m_nMaxID; }
    void LoadXmlEditorMode() {}

    std::map<int, UISpriteGif> m_SpriteGif;
    int m_nMaxID = 0;

private:
    static RunLocal<std::unique_ptr<UISpriteGifManager>> s_pGifManager;
};
