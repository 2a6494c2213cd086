// Places of the menus and the HUD in windows of other shapes than 4:3: each
// element keeps its shape and its distance from its anchor.
#include <gtest/gtest.h>

#include "Screens/ScreenLayout.h"

using GameLogicView::Anchor;
using GameLogicView::ScreenLayout;

namespace {

TEST(ScreenLayout, PlacesAndWidthsFollowTheAnchorInEveryWindowShape) {
    struct Case {
        float aspect;
        Anchor anchor;
        float x, width;              // laid out for 4:3
        float windowX, windowWidth;  // where the window shows them
    };
    const float wide = 16.0f / 9.0f;  // widths shrink to three quarters
    const Case cases[] = {
        {4.0f / 3.0f, Anchor::Centre, 0.2f, 0.1f, 0.2f, 0.1f},
        {4.0f / 3.0f, Anchor::Left, 0.2f, 0.1f, 0.2f, 0.1f},
        {4.0f / 3.0f, Anchor::Right, 0.8f, 0.1f, 0.8f, 0.1f},
        {wide, Anchor::Centre, 0.5f, 0.28f, 0.5f, 0.21f},
        {wide, Anchor::Centre, 0.3f, 0.1f, 0.35f, 0.075f},
        {wide, Anchor::Left, 0.2f, 0.1f, 0.15f, 0.075f},
        {wide, Anchor::Right, 0.8f, 0.1f, 0.85f, 0.075f},
        {wide, Anchor::Window, 0.3f, 0.1f, 0.3f, 0.1f},
        {2.0f, Anchor::Left, 0.0f, 0.4f, 0.0f, 4.0f / 15.0f},  // 1280 x 640
        {5.0f / 4.0f, Anchor::Centre, 0.1f, 0.3f, 0.5f - 0.4f * 16.0f / 15.0f, 0.32f},
    };
    for (const Case& c : cases) {
        const ScreenLayout layout(c.aspect);
        SCOPED_TRACE(::testing::Message() << "aspect " << c.aspect << " anchor "
                                          << static_cast<int>(c.anchor) << " x " << c.x);
        EXPECT_NEAR(layout.ToWindowX(c.x, c.anchor), c.windowX, 1e-5f);
        EXPECT_NEAR(layout.WidthToWindow(c.width, c.anchor), c.windowWidth, 1e-5f);
        EXPECT_NEAR(layout.ToLayoutX(c.windowX, c.anchor), c.x, 1e-5f);
        // A picture's shape on the screen: its width in pixels over its height.
        const float height = 0.1f;
        EXPECT_NEAR(layout.WidthToWindow(c.width, c.anchor) * c.aspect / height,
                    c.anchor == Anchor::Window ? c.width * c.aspect / height
                                               : c.width * (4.0f / 3.0f) / height,
                    1e-4f);
    }
}

TEST(ScreenLayout, AnchorNamesAndDegenerateWindows) {
    EXPECT_EQ(GameLogicView::ParseAnchor("left"), Anchor::Left);
    EXPECT_EQ(GameLogicView::ParseAnchor("right"), Anchor::Right);
    EXPECT_EQ(GameLogicView::ParseAnchor("window"), Anchor::Window);
    EXPECT_EQ(GameLogicView::ParseAnchor("centre"), Anchor::Centre);
    EXPECT_EQ(GameLogicView::ParseAnchor("Left"), Anchor::Centre);
    // No window yet (or a zero height) lays out as 4:3.
    EXPECT_FLOAT_EQ(ScreenLayout(0.0f).Squeeze(), 1.0f);
    EXPECT_FLOAT_EQ(ScreenLayout(-1.0f).GetAspect(), 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(ScreenLayout::Current().GetAspect(), 4.0f / 3.0f);
}

}  // namespace
