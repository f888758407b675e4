/*
 * Turns the animation table of the configuration into animations that are looked up by id.
 * SetSpriteCfgConfig copies each record into a UISpriteGif with its frames, and a frame turns its
 * sprite name into an id on first use. The frame lists are shared, so whoever is stepping through
 * one keeps it when the table is replaced.
 */
#include "hud/atlas/UISpriteGif.h"

#include "hud/atlas/CAtlasMng.h"
#include "platform/base/Text.h"

RunLocal<std::unique_ptr<UISpriteGifManager>> UISpriteGifManager::s_pGifManager;

void UIGifXMLFrame::Serialize(CSerialize& ar) {
    // The order of these calls is the layout of the binary record, so moving one breaks records
    // already written.
    ar.ReadWriteValue(SpriteName);
    ar.ReadWriteValue(fNextGapTime);
    ar.ReadWriteValue(OffsetX);
    ar.ReadWriteValue(OffsetY);
    ar.ReadWriteValue(ScaleWidth);
    ar.ReadWriteValue(ScaleHeight);
}

void UIGifXMLList::Serialize(CSerialize& ar) {
    ar.ReadWriteValue(ID);
    ar.ReadWriteValue(Width);
    ar.ReadWriteValue(Height);
    ar.SerializeStructArray(frame);
}

void UISpriteGifConfig::Serialize(CSerialize& ar) {
    ar.SerializeStructArray(gifList);
}

void UISpriteGifFrame::Set(const UIGifXMLFrame& record) {
    m_fNextGapTime = record.fNextGapTime;
    m_nOffsetX = record.OffsetX;
    m_nOffsetY = record.OffsetY;
    m_nScaleWidth = record.ScaleWidth;
    m_nScaleHeight = record.ScaleHeight;
    m_SpriteName = record.SpriteName;
    m_nChangeSpriteID = 0;
    m_bResolved = false;
}

int UISpriteGifFrame::m_nSpriteID() {
    if (m_nChangeSpriteID != 0 || m_bResolved) return m_nChangeSpriteID;
    const CAtlasMng* atlases = CAtlasMng::instance();
    int id = atlases ? atlases->SpriteNameToID(m_SpriteName) : 0;
    // A name that the atlas manager does not know is read as a number: "120" gives 120 and "abc"
    // gives 0. The result is kept even when it is 0, as the name is dropped after this one
    // attempt.
    if (id == 0) id = IntParse(m_SpriteName);
    m_nChangeSpriteID = id;
    m_SpriteName.clear();
    m_bResolved = true;
    return id;
}

int UISpriteGifFrame::IntParse(const std::string& text) {
    return Platform::ParseNumber<int>(text).value_or(0);
}

void UISpriteGif::Set(const UIGifXMLList& record) {
    m_nID = record.ID;
    m_nWidth = record.Width;
    m_nHeight = record.Height;
    // A new list, not a refill of the old one, which others may still be stepping through.
    m_FrameInfo = std::make_shared<std::vector<UISpriteGifFrame>>(record.frame.size());
    for (std::size_t i = 0; i < record.frame.size(); ++i) (*m_FrameInfo)[i].Set(record.frame[i]);
}

UISpriteGifManager& UISpriteGifManager::Instance() {
    if (!*s_pGifManager) *s_pGifManager = std::make_unique<UISpriteGifManager>();
    return **s_pGifManager;
}

void UISpriteGifManager::SetSpriteCfgConfig(const UISpriteGifConfig* cfg) {
    m_SpriteGif.clear();
    if (!cfg) return;
    for (const UIGifXMLList& record : cfg->gifList) {
        // Of two records with the same id, the later one replaces the earlier.
        m_SpriteGif[record.ID].Set(record);
        if (m_nMaxID == 0 || m_nMaxID < record.ID) m_nMaxID = record.ID;
    }
}

UISpriteGif* UISpriteGifManager::GetSpriteGif(int id) {
    const auto found = m_SpriteGif.find(id);
    return found != m_SpriteGif.end() ? &found->second : nullptr;
}

int UISpriteGifManager::GetSpriteGifWidth(int id) {
    const UISpriteGif* gif = GetSpriteGif(id);
    return gif ? gif->m_nWidth : 0;
}

int UISpriteGifManager::GetSpriteGifHeight(int id) {
    const UISpriteGif* gif = GetSpriteGif(id);
    return gif ? gif->m_nHeight : 0;
}
