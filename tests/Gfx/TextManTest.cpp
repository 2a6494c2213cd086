// The text manager on the null backend: ids and groups, the one-frame group,
// its warnings, colours, rectangles and transforms of drawn texts, one sprite
// batch a frame, and the device loss fan-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

const char* kRegular = "Config/Graphics/Fonts/DejaVuSans.ttf";
const char* kBold = "Config/Graphics/Fonts/DejaVuSans-Bold.ttf";
const Geometry::Vector4 kWhite{1, 1, 1, 1};

class TextManTest : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        texts = std::make_unique<Gfx::TextMan>(*core);
        texts->LoadFont(1, kRegular, "DejaVu Sans", 20, 0);
        texts->LoadFont(2, kBold, "DejaVu Sans", 32, 1);
        null.adapter->calls.clear();
        ClearLog();
    }

    const std::vector<Platform::SpriteQuad>& Drawn() {
        return texts->GetTextSprite()->GetSprite()->LastBatch();
    }

    // The smallest box around the quads of the last frame.
    Platform::Rect Bounds() {
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const auto& quad : Drawn())
            for (int i = 0; i < 4; ++i) {
                left = std::min(left, quad.x[i]);
                right = std::max(right, quad.x[i]);
                top = std::min(top, quad.y[i]);
                bottom = std::max(bottom, quad.y[i]);
            }
        return Platform::Rect{int(std::lround(left)), int(std::lround(top)),
                              int(std::lround(right)), int(std::lround(bottom))};
    }

    void Frame() {
        core->GetDevice()->BeginScene();
        texts->Render();
        core->GetDevice()->EndScene();
    }

    Gfx::Text* Get(int textId, int groupId) {
        Gfx::Text* text = nullptr;
        EXPECT_TRUE(texts->GetText(text, textId, groupId));
        return text;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::unique_ptr<Gfx::TextMan> texts;
};

TEST_F(TextManTest, IdsCountFromOneAcrossGroups) {
    EXPECT_EQ(texts->CreateTextGroup(), 1);
    EXPECT_EQ(texts->CreateTextGroup(), 2);
    EXPECT_EQ(texts->CreateText(1, "a", {0.1f, 0.1f}, kWhite, 0, 1), 1);
    EXPECT_EQ(texts->CreateText(1, "b", {0.1f, 0.1f}, kWhite, 0, 2), 2);
    EXPECT_EQ(texts->AddText(Gfx::Text(), 1), 3);
    EXPECT_EQ(Get(2, 2)->text, "b");
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
}

TEST_F(TextManTest, TextIntoAnUnknownGroupMakesItHidden) {
    int id = texts->CreateText(1, "hidden", {0.5f, 0.5f}, kWhite, 0, 7);
    Frame();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(texts->SetGroupVisible(7, true));
    Frame();
    EXPECT_FALSE(Drawn().empty());
    EXPECT_EQ(Get(id, 7)->text, "hidden");
    // The counter is not moved by a group made this way.
    EXPECT_EQ(texts->CreateTextGroup(), 1);
}

TEST_F(TextManTest, GroupZeroShowsForOneFrame) {
    int id = texts->CreateText(1, "once", {0.5f, 0.5f}, kWhite, 0, 0);
    Frame();
    EXPECT_FALSE(Drawn().empty());
    ClearLog();
    Gfx::Text* text = nullptr;
    EXPECT_FALSE(texts->GetText(text, id, 0));
    EXPECT_EQ(CountLog("TextMan::GetText: Text with id 1 does not exit in group 0"), 1);
    Frame();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextManTest, MissingGroupsTextsAndFontsAreWarnedAbout) {
    int group = texts->CreateTextGroup();
    texts->CreateText(1, "x", {0, 0}, kWhite, 0, group);
    Gfx::Text* text = nullptr;
    std::shared_ptr<Gfx::Font> font;
    struct Case {
        std::function<bool()> call;
        const char* warning;
    } cases[] = {
        {[&] { return texts->GetText(text, 1, 5); },
         "TextMan::GetText: Group with id 5 does not exit"},
        {[&] { return texts->GetText(text, 9, group); },
         "TextMan::GetText: Text with id 9 does not exit in group 1"},
        {[&] { return texts->RemoveTextGroup(99); },
         "TextMan::RemoveTextGroup: Could not find group with id: 99"},
        {[&] { return texts->RequestFont(4, font); },
         "TextMan::RequestFont: Font with id 4 cannot be found"},
    };
    for (const auto& c : cases) {
        ClearLog();
        EXPECT_FALSE(c.call()) << c.warning;
        ASSERT_EQ(LogRows().size(), 1u) << DumpLog();
        EXPECT_EQ(LogRows()[0].text, c.warning);
        EXPECT_EQ(LogRows()[0].level, Utility::LOG_WARNING);
    }
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(texts->RemoveTextGroup(group));
    EXPECT_FALSE(texts->GetText(text, 1, group));
}

TEST_F(TextManTest, FontsLoadByIdAndAFailedOneIsKeptEmpty) {
    texts->LoadFont(3, "Config/Graphics/Fonts/none.ttf", "DejaVu Sans", 20, 0);
    EXPECT_EQ(CountLog("D3D9Core::CreateFont: AddFontResource failed"), 1);
    EXPECT_EQ(LogRows().back().text, "TextMan::LoadFont: Font 3 loaded");
    EXPECT_EQ(LogRows().back().level, Utility::LOG_INFO);
    std::shared_ptr<Gfx::Font> font;
    EXPECT_TRUE(texts->RequestFont(3, font));
    EXPECT_EQ(font, nullptr);

    // A later font of the id replaces it; the bold file is taken for bold.
    texts->LoadFont(3, kBold, "DejaVu Sans", 24, 1);
    ASSERT_TRUE(texts->RequestFont(3, font));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFont()->GetDesc().file, kBold);
    EXPECT_EQ(font->GetId(), 3);

    // Texts of a missing or empty font exist and are not drawn.
    ClearLog();
    int group = texts->CreateTextGroup();
    texts->CreateText(8, "no font", {0.5f, 0.5f}, kWhite, 0, group);
    EXPECT_EQ(CountLog("TextMan::RequestFont: Font with id 8 cannot be found"), 1);
    texts->LoadFont(4, "Config/Graphics/Fonts/none.ttf", "DejaVu Sans", 20, 0);
    texts->CreateText(4, "empty font", {0.5f, 0.5f}, kWhite, 0, group);
    Frame();
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextManTest, ColoursBecomeBytesAndZeroAlphaIsSkipped) {
    struct Case {
        Geometry::Vector4 colour;
        bool drawn;
        uint32_t device;
    } cases[] = {
        {{1, 1, 1, 0.0f}, false, 0},
        {{1, 0.5f, 0, 0.01f}, true, 0x02FF7F00u},
        {{0.2f, 0.4f, 0.6f, 1}, true, 0xFF336699u},
        // Channels beyond 0..1 are held at the ends, not spilt into their neighbours.
        {{1.5f, -0.5f, 2.0f, 1}, true, 0xFFFF00FFu},
    };
    for (const auto& c : cases) {
        int group = texts->CreateTextGroup();
        texts->CreateText(1, "Colour", {0.2f, 0.2f}, c.colour, 0, group);
        Frame();
        ASSERT_EQ(!Drawn().empty(), c.drawn) << std::hex << c.device;
        if (c.drawn) {
            EXPECT_EQ(Drawn()[0].colour, c.device) << std::hex << Drawn()[0].colour;
        }
        texts->RemoveTextGroup(group);
    }
}

TEST_F(TextManTest, TextStartsAtItsOriginCentredVertically) {
    int group = texts->CreateTextGroup();
    int id = texts->CreateText(2, "Flag taken", {0.5f, 0.5f}, kWhite, 0, group);
    Frame();
    Gfx::Text* text = Get(id, group);
    EXPECT_EQ(text->transform.m[12], 400.0f);
    EXPECT_EQ(text->transform.m[13], 300.0f);
    EXPECT_FALSE(text->rectDirty);
    EXPECT_FALSE(text->transformDirty);
    // The measured rectangle runs from the origin, as high as a line of the font.
    const int lineHeight = text->font->GetFont()->LineHeight();
    EXPECT_EQ(text->rect.left, 0);
    EXPECT_GT(text->rect.right, 100);
    EXPECT_EQ(text->rect.bottom - text->rect.top, lineHeight);
    EXPECT_EQ(text->rect.top, -(lineHeight / 2));
    Platform::Rect drawn = Bounds();
    EXPECT_GE(drawn.left, 400);
    EXPECT_LE(drawn.left, 404);
    EXPECT_LE(drawn.right, 400 + text->rect.right + 2);
    EXPECT_GE(drawn.top, 300 - lineHeight / 2);
    EXPECT_LE(drawn.bottom, 300 + lineHeight / 2 + 1);

    // Moved through the setter, the transform follows on the next frame.
    text->SetPosition({0.25f, 0.75f});
    EXPECT_TRUE(text->transformDirty);
    Frame();
    EXPECT_EQ(text->transform.m[12], 200.0f);
    EXPECT_EQ(text->transform.m[13], 450.0f);
}

// A centred text without a box (a cue, a countdown) centres on its origin
// across as well: its middle stands there, whatever its length.
TEST_F(TextManTest, ACentredTextWithoutABoxCentresOnItsOrigin) {
    int group = texts->CreateTextGroup();
    for (const char* line : {"4", "He got you!", "A much longer line than the others"}) {
        int id = texts->CreateText(2, line, {0.5f, 0.5f}, kWhite, Platform::DT_CENTER, group);
        Frame();
        const Platform::Rect drawn = Bounds();
        EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 400.0, 3.0) << line;
        EXPECT_NEAR(Get(id, group)->rect.left, -Get(id, group)->rect.right, 1.0) << line;
        texts->RemoveTextGroup(group);
        group = texts->CreateTextGroup();
    }
}

TEST_F(TextManTest, RotationAndScaleTurnTheTextAboutItsOrigin) {
    int group = texts->CreateTextGroup();
    int id = texts->CreateText(1, "Turn", {0.5f, 0.5f}, kWhite, 0, group);
    Gfx::Text* text = Get(id, group);
    // A quarter turn with rows (cos, sin) and (-sin, cos): the text runs up
    // the screen from its origin, twice as large.
    text->SetRotation(static_cast<float>(M_PI / 2));
    text->SetScale({2, 2});
    Frame();
    Platform::Rect drawn = Bounds();
    EXPECT_LT(drawn.right - drawn.left, drawn.bottom - drawn.top);
    EXPECT_NEAR(drawn.top, 300 - 2 * text->rect.right, 8);
    EXPECT_LE(drawn.bottom, 302);
    EXPECT_NEAR((drawn.left + drawn.right) / 2.0, 400.0, 6.0);
}

TEST_F(TextManTest, BoxedTextWrapsInsideItsBoxCentredOnTheOrigin) {
    int group = texts->CreateTextGroup();
    int id = texts->CreateText(1, "A long line of words that cannot stand on one line of the box",
                               {0.5f, 0.5f}, kWhite, Platform::DT_CENTER, group);
    Gfx::Text* text = Get(id, group);
    text->SetBox({0.5f, 0.1f});
    EXPECT_EQ(text->format, Platform::DT_CENTER | Platform::DT_WORDBREAK | Platform::DT_VCENTER);
    Frame();
    EXPECT_EQ(text->rect.left, -200);
    EXPECT_EQ(text->rect.top, -30);
    EXPECT_EQ(text->rect.right, 200);
    EXPECT_EQ(text->rect.bottom, 30);
    Platform::Rect drawn = Bounds();
    EXPECT_GE(drawn.left, 200);
    EXPECT_LE(drawn.right, 600);
    // More than one line, clipped to the box's height and centred in it.
    EXPECT_GT(drawn.bottom - drawn.top, text->font->GetFont()->LineHeight());
    EXPECT_GE(drawn.top, 270);
    EXPECT_LE(drawn.bottom, 330);
    EXPECT_NEAR((drawn.top + drawn.bottom) / 2.0, 300.0, 4.0);
}

TEST_F(TextManTest, OneSpriteBatchAFrameGroupedByFont) {
    int first = texts->CreateTextGroup();
    int second = texts->CreateTextGroup();
    texts->CreateText(1, "one", {0.1f, 0.1f}, kWhite, 0, first);
    texts->CreateText(2, "two", {0.1f, 0.3f}, kWhite, 0, first);
    texts->CreateText(1, "three", {0.1f, 0.5f}, kWhite, 0, second);
    texts->CreateText(1, "four", {0.1f, 0.5f}, {1, 1, 1, 0}, 0, second);
    Frame();
    EXPECT_EQ(null.adapter->CountCalls("Effect::BeginPass Sprite AlphaBlend 0"), 1);
    EXPECT_EQ(null.adapter->CountCalls("DrawPrimitive"), 2);
    // "one" and "three" share font 1's glyph picture and come first.
    ASSERT_EQ(Drawn().size(), 3u + 5u + 3u);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Drawn()[i].texture, Drawn()[0].texture);
    EXPECT_NE(Drawn()[8].texture, Drawn()[0].texture);
    // Nothing at all to draw: no sprite batch.
    texts->RemoveTextGroup(first);
    texts->RemoveTextGroup(second);
    texts->RemoveTextGroup(0);
    null.adapter->calls.clear();
    Frame();
    EXPECT_EQ(null.adapter->CountCalls("Effect::BeginPass"), 0);
}

TEST_F(TextManTest, DeviceLossReachesSpritesThenFontsByIdAfterTheAssetStates) {
    texts->LoadFont(0, kRegular, "DejaVu Sans", 12, 0);
    TestSupport::RecordingListener assets("assets", null.fanOut);
    core->SetDeviceListeners(&assets, texts.get());
    null.adapter->cooperativeLevels = {Platform::Result::DeviceLost,
                                       Platform::Result::DeviceNotReset};
    null.adapter->calls.clear();
    EXPECT_FALSE(core->Render());
    std::vector<std::string> seen;
    for (const auto& call : null.adapter->calls)
        if (call.find("OnLostDevice") != std::string::npos) seen.push_back(call);
    EXPECT_EQ(seen, (std::vector<std::string>{"Sprite::OnLostDevice", "Sprite::OnLostDevice",
                                              "Font::OnLostDevice DejaVu Sans 12",
                                              "Font::OnLostDevice DejaVu Sans 20",
                                              "Font::OnLostDevice DejaVu Sans 32"}));
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost"}));
    EXPECT_TRUE(core->Render());
    EXPECT_EQ(null.adapter->CountCalls("Sprite::OnResetDevice"), 2);
    EXPECT_EQ(null.adapter->CountCalls("Font::OnResetDevice"), 3);
    EXPECT_EQ(null.fanOut, (std::vector<std::string>{"assets lost", "assets reset"}));
}

// In the engine the asset states hear of a loss first, then the text manager
// the draw screen registers.
TEST(TextManInEngine, HearsTheDeviceLossAfterTheAssetStates) {
    NullCore null;
    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    ASSERT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    {
        Gfx::TextMan texts(*engine->GetCore());
        engine->GetStateMan()->LoadEffect(1, "Config/Graphics/Effects/Basic.fx");
        engine->GetCore()->SetTextListener(&texts);
        null.adapter->cooperativeLevels = {Platform::Result::DeviceLost};
        null.adapter->calls.clear();
        EXPECT_FALSE(engine->Render());
        std::vector<std::string> seen;
        for (const auto& call : null.adapter->calls)
            if (call.find("OnLostDevice") != std::string::npos) seen.push_back(call);
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"Effect::OnLostDevice Config/Graphics/Effects/Basic.fx",
                                            "Sprite::OnLostDevice", "Sprite::OnLostDevice"}));
        engine->GetCore()->SetTextListener(nullptr);
    }
    Gfx::GfxEngine::Destroy();
}

}  // namespace

namespace {

// The colours of the quads the last sprite pass drew, one per text.
std::vector<uint32_t> ColoursOf(const std::vector<Platform::SpriteQuad>& quads) {
    std::vector<uint32_t> colours;
    for (const auto& quad : quads) {
        if (colours.empty() || colours.back() != quad.colour) colours.push_back(quad.colour);
    }
    return colours;
}

}  // namespace

// Groups with a depth take their turns among the UI layer's quads: asked for
// what lies behind a depth, the manager draws those deeper groups, deepest
// first; the rest, and groups whose depth was never set, come at the end.
TEST_F(TextManTest, GroupsDrawDeepestFirstInTurnsAmongTheQuads) {
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, grey = 0xFF808080;
    const struct {
        Geometry::Vector4 colour;
        bool hasDepth;
        float depth;
    } groups[] = {
        {{0, 1, 0, 1}, true, -1.0f},   // green: over the quads at 0
        {{1, 0, 0, 1}, true, 5.0f},    // red: under them
        {{0.502f, 0.502f, 0.502f, 1}, false, 0.0f},  // grey: over everything
        {{0, 0, 1, 1}, true, 9.0f},    // blue: deepest
    };
    for (const auto& g : groups) {
        const int id = texts->CreateTextGroup();
        texts->CreateText(1, "I", {0.5f, 0.5f}, g.colour, 0, id);
        if (g.hasDepth) {
            EXPECT_TRUE(texts->SetGroupDepth(id, g.depth));
        }
    }
    for (int frame = 0; frame < 2; ++frame) {
        core->GetDevice()->BeginScene();
        texts->BeginFrame();
        EXPECT_FALSE(texts->IsWaitingBehind(9.0f));
        EXPECT_TRUE(texts->IsWaitingBehind(0.0f));
        EXPECT_TRUE(texts->RenderBehind(0.0f));
        EXPECT_EQ(ColoursOf(Drawn()), (std::vector<uint32_t>{blue, red})) << "frame " << frame;
        // Drawn once a frame only.
        EXPECT_FALSE(texts->RenderBehind(0.0f));
        texts->Render();
        EXPECT_EQ(ColoursOf(Drawn()), (std::vector<uint32_t>{green, grey})) << "frame " << frame;
        core->GetDevice()->EndScene();
    }
    ClearLog();
    EXPECT_FALSE(texts->SetGroupDepth(42, 1.0f));
    EXPECT_EQ(CountLog("TextMan::SetGroupDepth: Could not find group with id: 42"), 1);
}
