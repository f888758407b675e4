/*
 * Reads and writes the atlas and sprite records in a binary and a text form, and derives an
 * atlas's size, shader name and alpha mode from its material or texture. In each form one method
 * serves both directions, and the serializer's version decides which fields take part. The binary
 * and the text method of a type list the same fields in the same order, so a new field belongs in
 * both.
 */
#include "hud/atlas/UITexAtlas.h"

#include "platform/base/Text.h"
#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"

using namespace Platform;

namespace {

// The configuration stores the unit of the rectangles as an integer: 0 for pixels, anything else for texture
// coordinates.
int StoredCoordinates(UITexAtlas::Coordinates coordinates) {
    return coordinates == UITexAtlas::Coordinates::Pixels ? 0 : 1;
}

UITexAtlas::Coordinates ReadCoordinates(int stored) {
    // Any stored value but 0 counts as texture coordinates, so a 5 that is read is written back as
    // 1.
    return stored == 0 ? UITexAtlas::Coordinates::Pixels : UITexAtlas::Coordinates::TexCoords;
}

}  // namespace

Ref<Texture> UITexAtlas::mainTexture() const {
    return m_material ? m_material->mainTexture() : nullptr;
}

Ref<Texture> UITexAtlas::MainAlphaTexture() const {
    return m_MainAlpha ? m_MainAlpha : mainTexture();
}

bool UITexAtlas::premultipliedAlpha() {
    if (m_PMA == -1) {
        // The answer is settled on the first call: a shader name with "Premultiplied" in it gives
        // 1, and no material or shader gives 0. A later change of material does not reopen it
        // unless m_PMA goes back to -1.
        const bool premultiplied =
            m_material && m_material->shader && Contains(m_material->shader->name(), "Premultiplied");
        m_PMA = premultiplied ? 1 : 0;
    }
    return m_PMA == 1;
}

void UITexAtlas::SetTextureSizeByTexture(const Ref<Texture>& texture) {
    m_nTexWidth = texture ? texture->width() : 1;
    m_nTexHeight = texture ? texture->height() : 1;
}

void UITexAtlas::SetTextureSizeByMaterial(const Ref<Material>& material) {
    // Without a material the size becomes 1 by 1, while the last shader name stays.
    SetTextureSizeByTexture(material ? material->mainTexture() : nullptr);
    if (material && material->shader) m_szShaderName = material->shader->name();
}

void UITexAtlas::AdjustAtlas(const UITexAtlas& other) {
    m_szAtlasName = other.m_szAtlasName;
    m_szTexName = other.m_szTexName;
    m_nAtlasID = other.m_nAtlasID;
    m_szShaderName = other.m_szShaderName;
    m_Coordinates = other.m_Coordinates;
    m_PixelSize = other.m_PixelSize;
    m_nTexWidth = other.m_nTexWidth;
    m_nTexHeight = other.m_nTexHeight;
    m_bCanLOD = other.m_bCanLOD;
}

void UITexAtlas::CopyFromSetting(const UITexAtlas& from) {
    m_Coordinates = from.m_Coordinates;
    m_PixelSize = from.m_PixelSize;
    m_PMA = from.m_PMA;
}

void UITexAtlas::Serailize(CSerialize& ar) {
    ar.ReadWriteValue(m_szAtlasName);
    ar.ReadWriteValue(m_szTexName);
    // The enumeration passes through the serializer as an integer in both directions; on writing,
    // the conversion back leaves the member as it was.
    int coordinates = StoredCoordinates(m_Coordinates);
    ar.ReadWriteValue(coordinates);
    m_Coordinates = ReadCoordinates(coordinates);
    ar.ReadWriteValue(m_PixelSize);
    ar.ReadWriteValue(m_nTexWidth);
    ar.ReadWriteValue(m_nTexHeight);
    // A record older than a field's version does not hold it, and the member keeps its value.
    // Version 3, for example, has the atlas id and the shader name but not m_bCanLOD.
    if (ar.GetVersion() >= 1) ar.ReadWriteValue(m_nAtlasID);
    if (ar.GetVersion() >= 2) ar.ReadWriteValue(m_szShaderName);
    if (ar.GetVersion() >= 4) ar.ReadWriteValue(m_bCanLOD);
}

void UITexAtlas::SerializeToTxt(SerializeText& ar) {
    // The keys are part of the stored text format and do not always match the members, as with
    // "CanScale" for m_bCanLOD, so renaming a member must not change its key.
    ar.ReadWriteValue("AtlasName", m_szAtlasName);
    ar.ReadWriteValue("TexName", m_szTexName);
    int coordinates = StoredCoordinates(m_Coordinates);
    ar.ReadWriteValue("Coordinates", coordinates);
    m_Coordinates = ReadCoordinates(coordinates);
    ar.ReadWriteValue("PixelSize", m_PixelSize);
    ar.ReadWriteValue("texWidth", m_nTexWidth);
    ar.ReadWriteValue("texHeight", m_nTexHeight);
    if (ar.GetVersion() >= 1) ar.ReadWriteValue("AtlasID", m_nAtlasID);
    if (ar.GetVersion() >= 2) ar.ReadWriteValue("ShaderName", m_szShaderName);
    if (ar.GetVersion() >= 4) ar.ReadWriteValue("CanScale", m_bCanLOD);
}

void UISpriteInfo::Serailize(CSerialize& ar) {
    ar.ReadWriteValue(name);
    ar.ReadWriteValue(outer);
    ar.ReadWriteValue(inner);
    ar.ReadWriteValue(rotated);
    ar.ReadWriteValue(paddingLeft);
    ar.ReadWriteValue(paddingRight);
    ar.ReadWriteValue(paddingTop);
    ar.ReadWriteValue(paddingBottom);
    ar.ReadWriteValue(m_szAtlasName);
    if (ar.GetVersion() >= 1) {
        ar.ReadWriteValue(m_nNameID);
        ar.ReadWriteValue(m_nAtlasID);
    }
}

void UISpriteInfo::SerializeToTxt(SerializeText& ar) {
    ar.ReadWriteValue("name", name);
    ar.ReadWriteValue("outer", outer);
    ar.ReadWriteValue("inner", inner);
    ar.ReadWriteValue("rotated", rotated);
    ar.ReadWriteValue("paddingLeft", paddingLeft);
    ar.ReadWriteValue("paddingRight", paddingRight);
    ar.ReadWriteValue("paddingTop", paddingTop);
    ar.ReadWriteValue("paddingBottom", paddingBottom);
    ar.ReadWriteValue("AtlasName", m_szAtlasName);
    if (ar.GetVersion() >= 1) {
        ar.ReadWriteValue("NameID", m_nNameID);
        ar.ReadWriteValue("AtlasID", m_nAtlasID);
    }
}
