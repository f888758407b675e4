/*
 * Tests the font component: its clamped settings, its chain of replacement fonts and its glyph
 * measuring. A font with a replacement passes most properties on to the last font of the chain,
 * while a few answers still come from the font itself. The replacement setter breaks links that
 * would close a loop, and the walks also end on a loop written directly into the fields. A version
 * counter shared by all fonts goes up when a setting really changes.
 */
#include "hud/text/UIFont.h"
#include "platform/scene/SceneObject.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;

class UIFontTest : public Testing::EngineTest {
protected:
    UIFontTest() { Testing::InstallDefaultFont(); }

    // Passing false leaves the component without an engine font, for the tests of fallback
    // answers.
    static Ref<UIFont> NewFont(const std::string& name, bool dynamic = true) {
        const Ref<UIFont> font = SceneObject::Create(name)->AddComponent<UIFont>();
        if (dynamic) font->dynamicFont(Font::Default());
        return font;
    }

    // The counter is shared by all fonts, so tests compare it with an earlier reading rather than
    // with a fixed number.
    static int Version() { return *UIFont::s_nFontVersion; }
};

TEST_F(UIFontTest, SizesStayWithinTheirRangesAndOnlyChangesCount) {
    const Ref<UIFont> font = NewFont("f");
    font->pixelSize(0.1f);
    EXPECT_EQ(font->pixelSize(), 0.25f);
    font->pixelSize(10);
    EXPECT_EQ(font->pixelSize(), 4);
    font->dynamicFontSize(2);
    EXPECT_EQ(font->dynamicFontSize(), 4);
    font->dynamicFontSize(300);
    EXPECT_EQ(font->dynamicFontSize(), 128);
    // Read after the clamping, so the next three calls set values the font already has: 128, 4 and
    // the initial spacing of 0.
    const int version = Version();
    font->dynamicFontSize(128);
    font->pixelSize(4);
    font->horizontalSpacing(0);
    EXPECT_EQ(Version(), version);
    font->verticalSpacing(3);
    EXPECT_EQ(Version(), version + 1);
}

TEST_F(UIFontTest, ReplacementsNeverFormALoop) {
    const Ref<UIFont> a = NewFont("a");
    const Ref<UIFont> b = NewFont("b");
    const Ref<UIFont> c = NewFont("c");
    a->replacement(a.get());
    EXPECT_EQ(a->replacement(), nullptr);

    a->replacement(b.get());
    // The newer link wins: a pointed to b, so setting b to a clears a's link instead of refusing
    // the call.
    b->replacement(a.get());
    EXPECT_EQ(a->replacement(), nullptr);
    EXPECT_EQ(b->replacement(), a.get());

    // a -> b -> c, then c -> a: the link that led back to c goes.
    b->replacement(nullptr);
    a->replacement(b.get());
    b->replacement(c.get());
    c->replacement(a.get());
    EXPECT_EQ(c->replacement(), a.get());
    EXPECT_EQ(a->replacement(), b.get());
    EXPECT_EQ(b->replacement(), nullptr);
    EXPECT_TRUE(c->References(b.get()));
    EXPECT_FALSE(b->References(c.get()));
    EXPECT_FALSE(a->References(nullptr));

    // A loop written straight into the fields, as an authored template may hold, still ends every walk.
    a->mReplacement = b.get();
    b->mReplacement = a.get();
    // The walk goes from a to b and stops there, because the next step would return to a. The size
    // therefore lands on b.
    a->dynamicFontSize(30);
    EXPECT_EQ(b->mDynamicFontSize, 30);
    EXPECT_TRUE(b->References(a.get()));
    const Ref<UIFont> d = NewFont("d");
    d->replacement(a.get());
    EXPECT_EQ(d->replacement(), a.get()) << "the loop ahead does not lead back to d";
}

TEST_F(UIFontTest, PropertiesActOnTheEndOfTheChain) {
    const Ref<UIFont> front = NewFont("front", false);
    const Ref<UIFont> back = NewFont("back");
    // Written past the setter to show that the front's own rectangle is ignored once it has a
    // replacement; the full rectangle is answered below.
    front->mUVRect = {0, 0, 0.5f, 0.5f};
    front->replacement(back.get());
    front->dynamicFontSize(20);
    front->verticalSpacing(2);
    EXPECT_EQ(back->dynamicFontSize(), 20);
    EXPECT_EQ(back->mSpacingY, 2);
    EXPECT_EQ(front->size(), 20);
    EXPECT_EQ(front->dynamicFont(), Font::Default());
    EXPECT_FALSE(front->isDynamic()) << "own: the front has no engine font";
    EXPECT_EQ(front->uvRect(), (Rect{0, 0, 1, 1}));
    // The height mixes two fonts: 20 from the end of the chain plus the front's own spacing of 0.
    // Asked directly, the back adds its spacing of 2 and gives 22.
    EXPECT_EQ(front->GetFontHeight(), 20) << "the size of the end and the front's own spacing";
    EXPECT_EQ(back->GetFontHeight(), 22);
    EXPECT_EQ(front->material(), Font::Default()->material());

    const Ref<Material> own = Make<Material>();
    front->material(own);
    EXPECT_EQ(back->mMat, own);
    EXPECT_EQ(front->material(), own);
    EXPECT_EQ(own->mainTexture(), Font::Default()->texture()) << "it shows the glyph texture";
    EXPECT_EQ(front->texture(), Font::Default()->texture());
    front->uvRect({1, 1, 1, 1});
    front->spriteName("ignored");
    EXPECT_EQ(front->spriteName(), "");
}

TEST_F(UIFontTest, GlyphsAreRequestedAndMeasured) {
    const Ref<UIFont> font = NewFont("f");
    font->dynamicFontSize(16);
    font->verticalSpacing(2);
    EXPECT_EQ(font->GetFontHeight(), 18);
    GlyphInfo glyph;
    // Asking for a glyph's data does not request it, so the first call fails; measuring the width
    // requests it, and the same question then succeeds. Swapping these lines would break the test.
    EXPECT_FALSE(font->GetCharacterInfo(u'W', glyph));
    EXPECT_GT(font->GetCharWidth(u'W'), 0);
    EXPECT_TRUE(font->GetCharacterInfo(u'W', glyph));
    EXPECT_EQ(font->GetCharWidth(u'W'), glyph.advance);

    font->PrepareQueryText(std::string("ab"));
    EXPECT_TRUE(font->GetCharacterInfo(u'b', glyph));
    font->RecalculateDynamicOffset();
    ASSERT_TRUE(font->GetCharacterInfo(u'j', glyph));
    // The offset is the lowest point of the letter j plus the font size: with a minY of -4 it
    // would be 12.
    EXPECT_EQ(font->dynamicFontOffset(), static_cast<float>(glyph.minY + 16));
    EXPECT_LT(glyph.minY, 0) << "j reaches below the baseline";

    const Ref<UIFont> plain = NewFont("plain", false);
    plain->verticalSpacing(2);
    // Without an engine font the size counts as 0, so only the spacing of 2 is left.
    EXPECT_EQ(plain->GetFontHeight(), 2);
    EXPECT_EQ(plain->GetCharWidth(u'W'), 0);
    EXPECT_FALSE(plain->material());
    EXPECT_FALSE(plain->RecalculateDynamicOffset());
}

}  // namespace
