/*
 * Resolves the HUD font's properties through a chain of replacement fonts and measures glyphs with
 * the engine font. Most getters and setters go to the last font of the chain, while the glyph
 * queries use this font's own members. Setters that change something end in MarkAsDirty, which
 * refreshes the baseline offsets and raises a version counter shared by all fonts. Holders of
 * glyph data can compare that counter with the value they last saw.
 */
#include "hud/text/UIFont.h"

#include <algorithm>

#include "platform/assets/Fields.h"
#include "platform/base/Text.h"

using namespace Platform;

RunLocal<int> UIFont::s_nFontVersion;
RunLocal<GlyphInfo> UIFont::mChar;

UIFont& UIFont::end() {
    return const_cast<UIFont&>(std::as_const(*this).end());
}

UIFont::Chain UIFont::chain() const {
    // The setter never closes a loop, but fields written straight may: the walk stops where one would begin.
    Chain chain;
    // This font is put in without a condition, so a chain is never empty and end() can always take
    // its last entry.
    chain.fonts[chain.size++] = this;
    for (const UIFont* next = mReplacement.get(); next && chain.size < kLongestChain; next = next->mReplacement.get()) {
        if (std::ranges::find(chain, next) != chain.end()) break;
        chain.fonts[chain.size++] = next;
    }
    return chain;
}

const UIFont& UIFont::end() const {
    const Chain fonts = chain();
    return *fonts.fonts[fonts.size - 1];
}

Ref<Material> UIFont::material() const {
    const UIFont& font = end();
    if (font.mMat) {
        // Reading has a side effect: the engine font's current glyph texture is put on the font's
        // own material, so the material follows when that texture is replaced. Nothing is copied
        // when both are the same material.
        if (font.mDynamicFont && font.mDynamicFont->material() != font.mMat)
            font.mMat->mainTexture(font.mDynamicFont->material()->mainTexture());
        return font.mMat;
    }
    return font.mDynamicFont ? font.mDynamicFont->material() : nullptr;
}

void UIFont::material(Ref<Material> value) {
    UIFont& font = end();
    if (font.mMat == value) return;
    font.mPMA = -1;
    font.mMat = std::move(value);
    font.MarkAsDirty();
}

template <class T>
void UIFont::Change(T UIFont::* field, T value) {
    UIFont& font = end();
    // Setting an equal value returns early and leaves the version alone, so repeated assignments
    // don't make holders of glyph data rebuild. Callers clamp before this comparison: a size of
    // 200 set on a font already at 128 changes nothing.
    if (font.*field == value) return;
    font.*field = std::move(value);
    font.MarkAsDirty();
}

float UIFont::pixelSize() const {
    return end().mPixelSize;
}

void UIFont::pixelSize(float value) {
    Change(&UIFont::mPixelSize, std::clamp(value, kSmallestPixelSize, kLargestPixelSize));
}

Ref<Texture> UIFont::texture() const {
    const Ref<Material> shown = material();
    return shown ? shown->mainTexture() : nullptr;
}

Rect UIFont::uvRect() const {
    return end().mUVRect;
}

int UIFont::horizontalSpacing() const {
    return end().mSpacingX;
}

void UIFont::horizontalSpacing(int value) {
    Change(&UIFont::mSpacingX, value);
}

int UIFont::verticalSpacing() const {
    return end().mSpacingY;
}

void UIFont::verticalSpacing(int value) {
    Change(&UIFont::mSpacingY, value);
}

int UIFont::size() const {
    const UIFont& font = end();
    return font.isDynamic() ? font.mDynamicFontSize : 0;
}

void UIFont::replacement(UIFont* value) {
    if (value == this) value = nullptr;
    // Compares this font's own link and not the chain end, as the link is the one property set on
    // the font itself.
    if (mReplacement.get() == value) return;
    // A chain that leads back here would close a loop: the font in it that points here lets go.
    const Chain ahead = value ? value->chain() : Chain();
    // If A points to B and B is now to point to A, the chain ahead is A, B. A's link to B is
    // cleared first, then B gets its link. The chain is a copy, so clearing a link does not
    // disturb the walk.
    for (const UIFont* font : ahead) {
        if (font->mReplacement.get() == this) {
            const_cast<UIFont*>(font)->replacement(nullptr);
            break;
        }
    }
    // Marked dirty both before and after the change, as the first call reaches the fonts of the
    // old chain and the second those of the new one.
    if (mReplacement) MarkAsDirty();
    mReplacement = value;
    MarkAsDirty();
}

Ref<Font> UIFont::dynamicFont() const {
    return end().mDynamicFont;
}

void UIFont::dynamicFont(Ref<Font> value) {
    UIFont& font = end();
    if (font.mDynamicFont == value) return;
    // Replacing an existing engine font drops the font's own material, so material() falls back to
    // the new engine font's. A first engine font leaves a material set earlier in place.
    if (font.mDynamicFont) font.material(nullptr);
    font.mDynamicFont = std::move(value);
    font.MarkAsDirty();
}

int UIFont::dynamicFontSize() const {
    return end().mDynamicFontSize;
}

void UIFont::dynamicFontSize(int value) {
    Change(&UIFont::mDynamicFontSize, std::clamp(value, kSmallestFontSize, kLargestFontSize));
}

FontStyle UIFont::dynamicFontStyle() const {
    return end().mDynamicFontStyle;
}

void UIFont::dynamicFontStyle(FontStyle value) {
    Change(&UIFont::mDynamicFontStyle, value);
}

Ref<Texture> UIFont::dynamicTexture() const {
    const UIFont& font = end();
    // Taken straight from the engine font, whereas texture() prefers the font's own material.
    return font.mDynamicFont && font.mDynamicFont->material() ? font.mDynamicFont->material()->mainTexture() : nullptr;
}

bool UIFont::References(const UIFont* font) const {
    if (!font) return false;
    const Chain fonts = chain();
    return std::ranges::find(fonts, font) != fonts.end();
}

void UIFont::MarkAsDirty() {
    // The replacements first, from the end of the chain back to this font.
    const Chain fonts = chain();
    for (std::size_t i = fonts.size; i-- > 0;) {
        const_cast<UIFont*>(fonts.fonts[i])->RecalculateDynamicOffset();
        // Raised once per font in the chain, so one change to a font with two replacements adds 3.
        // Holders should test for a different value, not for a step of one.
        ++*s_nFontVersion;
    }
}

bool UIFont::RecalculateDynamicOffset() {
    if (!mDynamicFont) return false;
    // The glyph is requested before it is looked up, since GetCharacterInfo only finds glyphs and
    // does not ask for them. At size 16, a "j" that reaches down to -4 gives an offset of 12.
    mDynamicFont->RequestCharacters(u"j", mDynamicFontSize, mDynamicFontStyle);
    GlyphInfo glyph;
    GetCharacterInfo(u'j', glyph);
    const float offset = static_cast<float>(glyph.minY + mDynamicFontSize);
    if (offset == mDynamicFontOffset) return false;
    mDynamicFontOffset = offset;
    return true;
}

void UIFont::PrepareQueryText(std::u16string_view text) {
    if (mDynamicFont) mDynamicFont->RequestCharacters(text, mDynamicFontSize, mDynamicFontStyle);
}

void UIFont::PrepareQueryText(const std::string& text) {
    PrepareQueryText(ToUtf16(text));
}

bool UIFont::GetCharacterInfo(char16_t ch, GlyphInfo& info) const {
    if (!mDynamicFont) return false;
    const GlyphInfo* glyph = mDynamicFont->FindGlyph(ch, mDynamicFontSize, mDynamicFontStyle);
    if (!glyph) return false;
    info = *glyph;
    return true;
}

int UIFont::GetCharWidth(char16_t ch) {
    if (!mDynamicFont) return 0;
    // Requests only a missing glyph. The result goes through mChar, which is shared by all fonts
    // and overwritten by each call, so it must not be kept.
    if (!mDynamicFont->FindGlyph(ch, mDynamicFontSize, mDynamicFontStyle))
        mDynamicFont->RequestCharacters(std::u16string_view(&ch, 1), mDynamicFontSize, mDynamicFontStyle);
    return GetCharacterInfo(ch, *mChar) ? mChar->advance : 0;
}

int UIFont::GetFontHeight() const {
    return size() + mSpacingY;
}

// Writes the members directly, without the setters. The limits are therefore applied again here,
// and only to values that were read. Neither the version nor the baseline offset is updated by
// this call.
void UIFont::Read(Fields& fields) {
    fields.Read("material", mMat);
    fields.Read("uvRect", mUVRect);
    fields.Read("spacingX", mSpacingX);
    fields.Read("spacingY", mSpacingY);
    fields.Read("replacement", mReplacement);
    if (fields.Read("pixelSize", mPixelSize))
        mPixelSize = std::clamp(mPixelSize, kSmallestPixelSize, kLargestPixelSize);
    fields.Read("dynamicFont", mDynamicFont);
    if (fields.Read("dynamicFontSize", mDynamicFontSize))
        mDynamicFontSize = std::clamp(mDynamicFontSize, kSmallestFontSize, kLargestFontSize);
    fields.Read("dynamicFontStyle", mDynamicFontStyle, {"normal", "bold", "italic", "boldAndItalic"});
}
