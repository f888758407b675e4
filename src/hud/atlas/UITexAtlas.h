#pragma once

#include <string>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/base/Math.h"
#include "platform/graphics/Material.h"

class CSerialize;
class SerializeText;

/// One atlas of the HUD: its configuration, and the material and textures that the atlas manager gives it while it is
/// queried. Main thread only.
class UITexAtlas {
public:
    enum class Coordinates { Pixels = 0, TexCoords = 1 };
    using OnLoadAtlas = Delegate<void()>;

    /// The atlas's material's main texture; null without a material.
    Ref<Platform::Texture> mainTexture() const;
    /// The separate alpha texture, or else the main texture.
    Ref<Platform::Texture> MainAlphaTexture() const;

    int texWidth() const { return m_nTexWidth; }
    int texHeight() const { return m_nTexHeight; }
    Coordinates coordinates() const { return m_Coordinates; }
    void coordinates(Coordinates value) { m_Coordinates = value; }
    int pixelSize() const { return m_PixelSize; }
    void pixelSize(int value) { m_PixelSize = value; }

    /// Decided once, from the material's shader, while it is not known.
    bool premultipliedAlpha();

    bool IsCanLOD() const { return m_bCanLOD; }
    void SetLODFlag(bool bCanLOD) { m_bCanLOD = bCanLOD; }

    /// 1 by 1 for a null texture.
    void SetTextureSizeByTexture(const Ref<Platform::Texture>& texture);
    void SetTextureSizeByMaterial(const Ref<Platform::Material>& material);

    /// Takes the configuration of another record; material, textures, references and version stay.
    void AdjustAtlas(const UITexAtlas& other);
    void CopyFromSetting(const UITexAtlas& from);

    /// The atlas record of the configuration, for the serializer's version.
    void Serailize(CSerialize& ar);
    void SerializeToTxt(SerializeText& ar);

    std::string m_szAtlasName = "Input name";
    std::string m_szTexName;
    std::string m_szShaderName;
    Ref<Platform::Material> m_material;
    Ref<Platform::Texture> m_MainAlpha;
    int m_nAtlasID = 0;
    Coordinates m_Coordinates = Coordinates::Pixels;
    int m_PixelSize = 1;
    /// -1 not yet known, 0 no, 1 yes.
    int m_PMA = -1;
    int m_nTexWidth = 1;
    int m_nTexHeight = 1;
    bool m_bCanLOD = false;
    /// Outstanding queries; never below 0.
    int m_nRef = 0;
    int m_nSpriteNumb = 0;
    /// Raised whenever the textures change or are released, so that holders of texture coordinates notice.
    int m_nVersion = 0;
    bool m_bDirty = false;
    /// Engine time of the last release, in seconds.
    float m_fReleaseTime = 0;
    /// While set, queries wait for the texture in m_lpOnLoadAtlas.
    bool m_bLoading = false;
    /// Loads of its built-in textures still under way; the release pass waits for them, as for m_bLoading.
    int m_nBuiltInLoads = 0;
    bool m_bAddAssetBundleRef = false;
    std::string m_szMainResName;
    std::string m_szAlphaResName;
    float m_fLoadingTime = 0;
    Ref<Platform::Bundle> m_mainBundle;
    Ref<Platform::Bundle> m_mainAlphaBundle;
    /// Called once, and dropped, when the texture load that they wait for completes.
    std::vector<OnLoadAtlas> m_lpOnLoadAtlas;
};

/// One sprite of an atlas. Main thread only.
class UISpriteInfo {
public:
    /// The name of a record that has not been given one.
    static constexpr const char* kUnnamed = "Sprite";

    bool hasPadding() const { return paddingLeft != 0 || paddingRight != 0 || paddingTop != 0 || paddingBottom != 0; }

    void Copy(const UISpriteInfo& src) { *this = src; }
    UISpriteInfo Clone() const { return *this; }

    /// The sprite record of the configuration, for the serializer's version.
    void Serailize(CSerialize& ar);
    void SerializeToTxt(SerializeText& ar);

    std::string name = kUnnamed;
    Platform::Rect outer{0, 0, 1, 1};
    Platform::Rect inner{0, 0, 1, 1};
    bool rotated = false;
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    int m_nNameID = 0;
    int m_nAtlasID = 0;
    std::string m_szAtlasName;
};
