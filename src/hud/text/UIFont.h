#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/RunLocal.h"
#include "platform/graphics/Font.h"
#include "platform/scene/Component.h"

namespace Platform {
class Fields;
}

/// The kind of one laid-out unit of a rich text.
enum class UIFontUnitType : std::int32_t {
    UnitType_Char = 0,
    UnitType_Icon = 1,
    UnitType_Gif = 2,
    UnitType_Link = 3,
    UnitType_Space = 4,
    UnitType_Enter = 5,
};

enum class UIHyperlinkType : std::int32_t { None = 0, Underline = 1, Underline_Flash = 2 };

/// One laid-out unit of a rich text, for the gameplay code's own layouts.
class UIFontUnit {
public:
    int right() const { return m_nX + m_nWidth; }
    int bottom() const { return m_nY + m_nHeight; }
    int midX() const { return m_nX + m_nWidth / 2; }

    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nLineHeight = 0;
    UIFontUnitType m_type = UIFontUnitType::UnitType_Char;
    int m_nIconID = 0;
    int m_nObjIndex = 0;
    int m_nRow = 0;
    int m_nCharPos = 0;
    char16_t m_ch = 0;
    Platform::Color32 m_color1;
    Platform::Color32 m_color2;
    Platform::Color32 m_color3;
    Platform::Color32 m_color4;
    bool m_bCustomColor = false;
    bool m_bZoom = false;
};

/// One link of a parsed text: its visible text and its description.
class UIFontCustomObject {
public:
    UIFontUnitType m_type = UIFontUnitType::UnitType_Link;
    int m_nIconID = 0;
    std::string m_szLink;
    std::string m_szCustomDesc;
    UIHyperlinkType m_HyperlinkType = UIHyperlinkType::None;
};

/// The HUD's font: a thin layer over one engine font, with its material, spacing and an optional replacement.
///
/// Most properties act on the chain end, the last font along the replacement links; those marked "own" act on this
/// font. Every change raises s_nFontVersion, so that holders of glyph data notice. Main thread only.
class UIFont final : public Platform::Component {
public:
    enum class Alignment { Left, Center, Right };
    enum class SymbolStyle { None, Uncolored, Colored };

    static constexpr float kSmallestPixelSize = 0.25f;
    static constexpr float kLargestPixelSize = 4;
    static constexpr int kSmallestFontSize = 4;
    static constexpr int kLargestFontSize = 128;

    /// With its own material, that one, showing the engine font's glyph texture; else the engine font's material.
    Ref<Platform::Material> material() const;
    void material(Ref<Platform::Material> value);
    float pixelSize() const;
    /// Kept within 0.25 and 4.
    void pixelSize(float value);
    /// The material's main texture.
    Ref<Platform::Texture> texture() const;
    Platform::Rect uvRect() const;
    void uvRect(Platform::Rect /*value*/) {}
    std::string spriteName() const { return {}; }
    void spriteName(const std::string& /*value*/) {}
    int horizontalSpacing() const;
    void horizontalSpacing(int value);
    int verticalSpacing() const;
    void verticalSpacing(int value);
    /// Own: whether this font has an engine font.
    bool isValid() const { return static_cast<bool>(mDynamicFont); }
    bool isDynamic() const { return isValid(); }
    /// The chain end's glyph size, 0 without an engine font.
    int size() const;
    UIFont* replacement() const { return mReplacement.get(); }
    /// This font itself counts as none; a replacement that would close a loop first leaves it.
    void replacement(UIFont* value);
    Ref<Platform::Font> dynamicFont() const;
    void dynamicFont(Ref<Platform::Font> value);
    int dynamicFontSize() const;
    /// Kept within 4 and 128.
    void dynamicFontSize(int value);
    Platform::FontStyle dynamicFontStyle() const;
    void dynamicFontStyle(Platform::FontStyle value);
    float dynamicFontOffset() const { return mDynamicFontOffset; }
    Ref<Platform::Texture> dynamicTexture() const;

    /// Whether the font is this one or one of its replacement chain.
    bool References(const UIFont* font) const;
    void MarkAsDirty();
    /// Own: answers whether the offset changed.
    bool RecalculateDynamicOffset();
    /// Own: puts the glyphs of every character of the text into the engine font's texture.
    void PrepareQueryText(std::u16string_view text);
    void PrepareQueryText(const std::string& text);
    /// Own: answers whether the glyph is available.
    bool GetCharacterInfo(char16_t ch, Platform::GlyphInfo& info) const;
    /// Own: the advance, requesting the glyph first when it is missing; 0 without one.
    int GetCharWidth(char16_t ch);
    /// The size and this font's own vertical spacing.
    int GetFontHeight() const;

    /// The members of an authored font template.
    void Read(Platform::Fields& fields);

    Ref<Platform::Material> mMat;
    Platform::Rect mUVRect{0, 0, 1, 1};
    int mSpacingX = 0;
    int mSpacingY = 0;
    Platform::Weak<UIFont> mReplacement;
    float mPixelSize = 1;
    Ref<Platform::Font> mDynamicFont;
    int mDynamicFontSize = 16;
    Platform::FontStyle mDynamicFontStyle = Platform::FontStyle::Normal;
    float mDynamicFontOffset = 0;
    /// -1 until known; set back whenever the material changes.
    int mPMA = -1;
    bool mSpriteSet = false;

    static RunLocal<int> s_nFontVersion;
    /// Scratch of GetCharWidth.
    static RunLocal<Platform::GlyphInfo> mChar;

private:
    static constexpr std::size_t kLongestChain = 64;

    /// This font and its replacements, in order, held in place: every glyph lookup walks it.
    struct Chain {
        std::array<const UIFont*, kLongestChain> fonts{};
        std::size_t size = 0;

        const UIFont* const* begin() const { return fonts.data(); }
        const UIFont* const* end() const { return fonts.data() + size; }
    };
    Chain chain() const;
    /// Sets the chain end's field, and marks the font dirty when that changes it.
    template <class T>
    void Change(T UIFont::* field, T value);
    UIFont& end();
    const UIFont& end() const;
};
