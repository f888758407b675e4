/*
 * Tests when the default font is prepared and when a text picks it up. InitDefaultFont does the
 * preparing, Get only returns what is there, and the setter component copies that into its Text
 * once.
 */
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "resources/DefaultFont.h"
#include "resources/UIText_AutoSetDefaultFont.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;

using DefaultFontTest = Testing::EngineTest;

TEST_F(DefaultFontTest, IsPreparedAtOnceAndAgainOnlyAfterItsDestruction) {
    Testing::InstallDefaultFont();
    EXPECT_FALSE(DefaultFont::Get());
    EXPECT_TRUE(DefaultFont::InitDefaultFont().done());
    const Ref<Font> font = DefaultFont::Get();
    // A second call while the font lives must keep the same object.
    DefaultFont::InitDefaultFont();
    EXPECT_TRUE(font && font == DefaultFont::Get());

    DestroyNow(font);
    DefaultFont::InitDefaultFont();
    EXPECT_TRUE(DefaultFont::Get());
}

TEST_F(DefaultFontTest, ATextTakesWhatIsPreparedAtItsFirstFrame) {
    Testing::InstallDefaultFont();
    const auto makeText = [] {
        const auto object = SceneObject::Create("Label");
        object->AddComponent<UIText_AutoSetDefaultFont>();
        return object->AddComponent<Text>();
    };
    const auto early = makeText();
    // Starts with a font, so that the check below shows it being replaced by null: nothing was
    // prepared at this text's first frame.
    early->font = Font::Default();
    Step();
    const auto late = makeText();
    DefaultFont::InitDefaultFont();
    Step();
    // The font was ready by the second step, but early had already had its turn and is not served
    // again.
    EXPECT_FALSE(early->font);
    EXPECT_TRUE(late->font && late->font == DefaultFont::Get());
}

}  // namespace
