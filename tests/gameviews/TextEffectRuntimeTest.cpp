// Text objects and the text-effect runner: what the graphics texts receive,
// group timing, the end values, and stopping one effect for another.
#include <gtest/gtest.h>

#include "Gfx/gfx_text.h"
#include "gameviews/TextMan.h"
#include "tests/gameviews/NullGraphicsScene.h"

using namespace GameLogicView;

namespace {

// Builds statement records the way the parser would, so definitions can be assembled without
// parsing a script.
std::shared_ptr<const ITextEffectProps> Alpha(float a, int ms) {
    return std::make_shared<AlphaTextEffectProps>(a, ms);
}
std::shared_ptr<const ITextEffectProps> Move(float x, float y, int ms) {
    return std::make_shared<MoveTextEffectProps>(x, y, ms);
}
std::shared_ptr<const ITextEffectProps> Wait(int ms) {
    // A Wait is a plain ITextEffectProps of type TEXT_EFFECT_WAIT that carries only a duration.
    return std::make_shared<ITextEffectProps>(TEXT_EFFECT_WAIT, ms);
}

TextEffectSystem Definition(const std::string& name, std::vector<TextEffectGroup> groups) {
    TextEffectSystem d;
    d.name = name;
    d.groups = std::move(groups);
    return d;
}

// Each test gets its own TextMan rather than the shared instance, so runners and definitions do
// not leak between tests.
class TextEffectRuntimeTest : public ::testing::Test {
protected:
    TextMan man;
};

TEST_F(TextEffectRuntimeTest, GroupsRunOneAfterAnotherAndReachTheirEnds) {
    // The text's alpha starts at 1. The first group runs Alpha to 0 over 100 ms beside a Wait of
    // 40 ms; the second sets alpha to 1 with no duration.
    man.AddDefinition(Definition("Fade", {{Alpha(0.0f, 100), Wait(40)}, {Alpha(1.0f, 0)}}));
    auto text = man.CreateTextObj();
    ASSERT_TRUE(man.Run("Fade", text));
    man.Update(30);
    // 30 ms into 100 ms moves alpha a tenth of the way for each 10 ms: 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.7f);
    man.Update(100);  // the first group ends here, exactly on its end value
    // The 30 ms beyond the group's end are not carried into the second group; alpha stays at 0
    // until the next update.
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
    EXPECT_TRUE(man.IsRunning(*text));
    man.Update(1);  // a zero-length statement applies its end value at once
    EXPECT_FLOAT_EQ(text->GetAlpha(), 1.0f);
    // Once the last group finishes, the runner is detached from the text and no longer counted.
    EXPECT_FALSE(man.IsRunning(*text));
    EXPECT_FALSE(text->GetRunner());
    EXPECT_EQ(man.RunningCount(), 0u);
}

TEST_F(TextEffectRuntimeTest, InitOnlyDefinitionSetsValuesAndEndsNextUpdate) {
    TextEffectSystem d = Definition("Place", {});
    d.initialPosition = Geometry::Vector2{0.5f, 0.25f};
    d.initialScale = Geometry::Vector2{2.0f, 2.0f};
    d.initialRotation = 0.3f;
    d.initialColour = Geometry::Vector3{1.0f, 0.5f, 0.0f};
    d.initialAlpha = 0.2f;
    man.AddDefinition(d);
    auto text = man.CreateTextObj();
    // Colour alpha is set to 0 first, so the check below shows that Run itself raises it to 1 when
    // the definition has an initial colour.
    text->SetColourAlpha(0.0f);
    // Initial values are applied during Run itself, before any update.
    man.Run("Place", text);
    EXPECT_FLOAT_EQ(text->GetPosition().y, 0.25f);
    EXPECT_FLOAT_EQ(text->GetScale().x, 2.0f);
    EXPECT_FLOAT_EQ(text->GetRotation(), 0.3f);
    EXPECT_FLOAT_EQ(text->GetColour().g, 0.5f);
    EXPECT_FLOAT_EQ(text->GetColourAlpha(), 1.0f);  // an initial colour shows the text
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.2f);
    // A definition with no groups stays running until the next update ends it.
    EXPECT_TRUE(man.IsRunning(*text));
    man.Update(16);
    EXPECT_FALSE(man.IsRunning(*text));
}

TEST_F(TextEffectRuntimeTest, MoveKeepsTheAxisItDoesNotMove) {
    man.AddDefinition(Definition("X", {{Move(1.0f, kMoveAxisKept, 100)}}));
    man.AddDefinition(Definition("Y", {{Move(kMoveAxisKept, 1.0f, 100)}}));
    auto text = man.CreateTextObj();
    man.Run("X", text);
    man.Update(50);
    // y is changed by hand in mid-move; since the X effect keeps y, the change survives the
    // remaining 50 ms.
    text->SetPosition(Geometry::Vector2{text->GetPosition().x, 0.7f});
    man.Update(50);
    EXPECT_FLOAT_EQ(text->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(text->GetPosition().y, 0.7f);
    // Running "Y" on the same text replaces the finished "X"; the position set afterwards is the
    // one the move starts from.
    man.Run("Y", text);
    text->SetPosition(Geometry::Vector2{0.3f, 0.0f});
    man.Update(100);
    EXPECT_FLOAT_EQ(text->GetPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(text->GetPosition().y, 1.0f);
}

TEST_F(TextEffectRuntimeTest, ColorLeavesTheColourAlphaAlone) {
    man.AddDefinition(
        Definition("Red", {{std::make_shared<ColorTextEffectProps>(1.0f, 0.0f, 0.0f, 100)}}));
    auto text = man.CreateTextObj();
    text->SetColour(TextColour{0.0f, 0.0f, 1.0f, 0.4f});
    man.Run("Red", text);
    man.Update(50);
    // r, g and b move linearly from (0, 0, 1) toward (1, 0, 0), so halfway gives r = 0.5 and b =
    // 0.5.
    EXPECT_FLOAT_EQ(text->GetColour().r, 0.5f);
    EXPECT_FLOAT_EQ(text->GetColour().b, 0.5f);
    EXPECT_FLOAT_EQ(text->GetColourAlpha(), 0.4f);
}

TEST_F(TextEffectRuntimeTest, SecondRunStopsTheFirstWhereItStands) {
    man.AddDefinition(Definition("Out", {{Alpha(0.0f, 100)}}));
    man.AddDefinition(Definition("In", {{Alpha(1.0f, 100)}}));
    auto text = man.CreateTextObj();
    man.Run("Out", text);
    man.Update(40);
    man.Run("In", text);
    // Out was 40 ms into fading from 1 to 0, so alpha is 0.6 when In takes over.
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.6f);  // no jump to the first one's end
    EXPECT_EQ(man.RunningCount(), 1u);
    man.Update(50);
    // In runs from 0.6 to 1 over 100 ms; after 50 ms that is 0.6 + 0.4 × 0.5 = 0.8.
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.8f);  // starts from where the first left it
    // An unknown name still stops what ran.
    EXPECT_FALSE(man.Run("Nothing", text));
    man.Update(50);
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.8f);
    EXPECT_EQ(man.RunningCount(), 0u);
}

TEST_F(TextEffectRuntimeTest, StopRunnerAndClear) {
    man.AddDefinition(Definition("Out", {{Alpha(0.0f, 100)}}));
    // RunOnNewText makes a fresh text and starts the named effect on it.
    auto a = man.RunOnNewText("Out");
    auto b = man.RunOnNewText("Out");
    man.Update(50);
    a->StopRunner();
    man.Update(25);
    // a stopped after 50 ms, at 0.5, and the later update leaves it there; b has had 75 ms, so 1 -
    // 0.75 = 0.25.
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetAlpha(), 0.25f);  // texts advance independently
    EXPECT_EQ(man.RunningCount(), 1u);
    // A stopped text can run again.
    man.Run("Out", a);
    man.Update(100);
    EXPECT_FLOAT_EQ(a->GetAlpha(), 0.0f);
    man.Run("Out", b);
    // A second Clear with nothing running is harmless, and so is an update afterwards.
    man.Clear();
    man.Clear();
    EXPECT_EQ(man.RunningCount(), 0u);
    EXPECT_FALSE(b->GetRunner());
    man.Update(10);
}

TEST(TextObjGraphicsTest, BuildPushesColoursShadowAndRect) {
    TestSupport::NullGraphicsScene scene;
    auto text = std::make_shared<TextObj>();
    text->SetFontId(3);
    text->SetText("Hello");
    text->SetOrigin(Geometry::Vector2{0.5f, 0.5f});
    text->SetPosition(Geometry::Vector2{0.1f, 0.0f});
    text->SetShadowOffset(Geometry::Vector2{0.002f, 0.002f});
    text->SetColour(TextColour{1.0f, 0.0f, 0.0f, 0.5f});
    text->SetShadowColour(TextColour{0.0f, 0.0f, 0.0f, 0.8f});
    text->SetRectSize(0.44f, 0.2f);
    text->Build();
    const Gfx::Text* main = text->GetTextSprite();
    const Gfx::Text* shadow = text->GetShadowSprite();
    ASSERT_TRUE(main && shadow);
    EXPECT_FLOAT_EQ(main->a, 0.5f);
    // The shadow's alpha is the main alpha times its own alpha of 0.8 times a further 0.5: 0.5 ×
    // 0.5 × 0.8 = 0.2.
    EXPECT_FLOAT_EQ(shadow->a, 0.5f * 0.5f * 0.8f);  // a quarter of its own alpha
    // The drawn x is the origin plus the position: 0.5 + 0.1 = 0.6. The shadow adds its 0.002
    // offset.
    EXPECT_FLOAT_EQ(main->position.x, 0.6f);
    EXPECT_FLOAT_EQ(shadow->position.x, 0.602f);
    EXPECT_TRUE(main->hasBox);
    EXPECT_EQ(main->format & 0x114u, 0x114u);
    text->SetAlpha(0.5f);
    // SetAlpha multiplies into what is drawn: colour alpha 0.5 times alpha 0.5 gives 0.25, and the
    // sprite updates without another Build.
    EXPECT_FLOAT_EQ(main->a, 0.25f);

    // Without a shadow offset there is one text; without a font none.
    auto plain = std::make_shared<TextObj>();
    plain->SetFontId(3);
    plain->Build();
    EXPECT_TRUE(plain->GetTextSprite());
    EXPECT_FALSE(plain->GetShadowSprite());
    auto unseen = std::make_shared<TextObj>();
    unseen->Build();
    EXPECT_FALSE(unseen->GetTextSprite());

    // Destroying a text takes its group out of the graphics.
    const int group = text->GetGroupId();
    text.reset();
    // The text's destructor has already removed its group, so removing it again finds nothing.
    EXPECT_FALSE(scene.Texts()->RemoveTextGroup(group));
}

TEST(ShippedTextEffectsTest, CueEntryPlacesItsText) {
    // Uses the shared TextMan with the shipped file, so the test ends with Clear to leave no
    // runner behind.
    TextMan& man = TextMan::Instance();
    ASSERT_TRUE(man.Load());
    auto text = man.RunOnNewText("CueNormalEntry");
    EXPECT_GT(text->GetPosition().x, 0.3f);
    EXPECT_GT(text->GetPosition().y, 0.1f);
    // 400 updates of 16 ms give 6400 ms, enough for the effect to finish and leave the text fully
    // faded.
    for (int i = 0; i < 400; ++i) man.Update(16);
    EXPECT_FALSE(man.IsRunning(*text));
    EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
    man.Clear();
}

}  // namespace
