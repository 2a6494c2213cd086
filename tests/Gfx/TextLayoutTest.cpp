// Text layout of the device fonts on the null backend: measuring, alignment
// in a rectangle, line breaks and clipping.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gfx/Fonts.h"
#include "tests/Gfx/NullCore.h"

using namespace Platform;

namespace {

const char* kRegular = "Config/Graphics/Fonts/DejaVuSans.ttf";

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        ASSERT_GT(AddFontResource(kRegular), 0);
        ASSERT_TRUE(Succeeded(
            CreateFont(core->GetDevice(), 20, 0, FW_NORMAL, 0, false, "DejaVu Sans", font)));
        ASSERT_TRUE(Succeeded(CreateSprite(core->GetDevice(), sprite)));
    }
    void TearDown() override {
        font.reset();
        RemoveFontResource(kRegular);
    }

    Rect Measure(const char* text, unsigned format = 0, int width = 0) {
        Rect rect{0, 0, width, 0};
        font->DrawText(nullptr, text, -1, &rect, format | DT_CALCRECT, 0);
        return rect;
    }

    // Draws into rect and returns the box around the quads.
    Rect Draw(const char* text, Rect rect, unsigned format) {
        sprite->Begin(SPRITE_ALPHABLEND);
        font->DrawText(sprite.get(), text, -1, &rect, format, 0xFFFFFFFFu);
        sprite->End();
        Rect box{100000, 100000, -100000, -100000};
        for (const auto& quad : sprite->LastBatch()) {
            box.left = std::min(box.left, int(quad.x[0]));
            box.top = std::min(box.top, int(quad.y[0]));
            box.right = std::max(box.right, int(quad.x[3]));
            box.bottom = std::max(box.bottom, int(quad.y[3]));
        }
        return box;
    }

    TestSupport::NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::shared_ptr<DeviceFont> font;
    std::shared_ptr<DeviceSprite> sprite;
};

TEST_F(TextLayout, MeasuringGivesTheWidestLineAndEveryLinesHeight) {
    const int line = font->LineHeight();
    EXPECT_GE(line, 19);
    EXPECT_LE(line, 21);
    Rect one = Measure("Score");
    EXPECT_EQ(one.bottom, line);
    EXPECT_GT(one.right, 40);
    Rect two = Measure("Score\nScore and more");
    EXPECT_EQ(two.bottom, 2 * line);
    EXPECT_EQ(two.right, Measure("Score and more").right);
    EXPECT_EQ(Measure("Score\nScore", DT_SINGLELINE).bottom, line);
    Rect empty = Measure("");
    EXPECT_EQ(empty.right, 0);
    EXPECT_EQ(empty.bottom, 0);
    // Words break to the width; a word wider than it keeps a line to itself.
    EXPECT_EQ(Measure("one two three four", DT_WORDBREAK, 60).bottom, 4 * line);
    EXPECT_EQ(Measure("Unbreakable", DT_WORDBREAK, 10).bottom, line);
}

TEST_F(TextLayout, AlignmentPlacesTheTextInItsRectangle) {
    const Rect box{100, 100, 500, 300};
    const int width = Measure("Centre").right;
    const int line = font->LineHeight();
    struct Case {
        unsigned format;
        int left;  // where the text's own box starts
        int top;
    } cases[] = {
        {DT_LEFT | DT_TOP, 100, 100},
        {DT_CENTER, 100 + (400 - width) / 2, 100},
        {DT_RIGHT | DT_BOTTOM, 500 - width, 300 - line},
        {DT_VCENTER, 100, 100 + (200 - line) / 2},
    };
    for (const auto& c : cases) {
        Rect drawn = Draw("Centre", box, c.format);
        // Glyph bitmaps sit a pixel or two inside the advance and below the line top.
        EXPECT_NEAR(drawn.left, c.left, 3) << c.format;
        EXPECT_LE(drawn.right, c.left + width + 1) << c.format;
        EXPECT_GE(drawn.top, c.top) << c.format;
        EXPECT_LE(drawn.bottom, c.top + line) << c.format;
    }
}

TEST_F(TextLayout, GlyphsAreCutAtTheRectangleUnlessNotClipped) {
    const Rect narrow{0, 0, 30, 40};
    Rect clipped = Draw("Clipped text", narrow, 0);
    EXPECT_LE(clipped.right, 30);
    EXPECT_GT(clipped.right, 20);
    // Cut glyphs take the matching part of their picture.
    for (const auto& quad : sprite->LastBatch()) {
        EXPECT_EQ(quad.x[1] - quad.x[0], quad.source.right - quad.source.left);
        EXPECT_EQ(quad.y[2] - quad.y[0], quad.source.bottom - quad.source.top);
    }
    const size_t kept = sprite->LastBatch().size();
    Rect free = Draw("Clipped text", narrow, DT_NOCLIP);
    EXPECT_GT(free.right, 60);
    EXPECT_GT(sprite->LastBatch().size(), kept);
    // Nothing fits into an empty rectangle.
    Draw("Gone", Rect{10, 10, 10, 10}, 0);
    EXPECT_TRUE(sprite->LastBatch().empty());
}

}  // namespace
