// The OpenGL device on SDL's offscreen driver draws a line of text through
// the text manager, and the frame matches the committed picture.
// Set VUMBA_WRITE_REFERENCE=1 to write a new reference picture instead.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Gfx/gfx_textman.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/ReferenceImage.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// The frame is read back at this size and later asserted to match it, so the scanned row and the
// pixel offsets below depend on these two numbers.
constexpr int kWidth = 240;
constexpr int kHeight = 80;
const char* kReference = "tests/Gfx/data/text_line.png";

// Core calls back into Render during core.Render(); texts is used without a check, so it must be
// set before the scene is installed.
class TextScene : public Gfx::ISceneRenderer {
public:
    Gfx::TextMan* texts = nullptr;
    void Render(const Gfx::DevicePtr& device) override {
        // The clear value 0xFF203040 reads back as red 0x20, green 0x30 and blue 0x40, which are
        // the bytes the corner checks below compare.
        device->Clear(Platform::CLEAR_TARGET, 0xFF203040u, 1.0f, 0);
        // The text is drawn after the clear, so it lands on top of the background colour.
        texts->Render();
    }
};

TEST(GlText, DrawsALineOfTextAsTheReferenceShows) {
    // Logged rows pile up in one static list, so clearing it here keeps rows from earlier tests
    // out of the checks and dumps.
    ClearLog();
    Platform::WindowHandle window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
    ASSERT_NE(window, nullptr);
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    {
        // Core lives in its own scope so that it is torn down before the window is destroyed and
        // before leaked references are counted.
        Gfx::D3D9Core core;
        ASSERT_TRUE(core.Initialize(window, kWidth, kHeight, true, 0)) << DumpLog();
        // This drops the rows Initialize wrote, so the warning check below sees only rows from the
        // text path.
        ClearLog();
        {
            // TextMan is built on core and ends before it; its teardown rows are still in the log
            // when the warning check runs.
            Gfx::TextMan texts(core);
            // The first argument is the id that CreateText uses below (5 and 40).
            texts.LoadFont(5, "Config/Graphics/Fonts/DejaVuSans-Bold.ttf", "DejaVu Sans", 28, 1);
            texts.LoadFont(40, "Config/Graphics/Fonts/DejaVuSans.ttf", "DejaVu Sans", 16, 0);
            int group = texts.CreateTextGroup();
            // Row 28, the row scanned for yellow, is 0.35 of the 80-pixel height; colour (1, 0.85,
            // 0.2) as bytes is about (255, 217, 51), which passes the scan's >200, >170, <100
            // test.
            texts.CreateText(5, "You got him!", {0.08f, 0.35f}, {1.0f, 0.85f, 0.2f, 1.0f}, 0,
                             group);
            texts.CreateText(40, "Vadid Ediz lead: 1-0", {0.08f, 0.75f}, {1, 1, 1, 0.8f}, 0, group);
            TextScene scene;
            scene.texts = &texts;
            // The pointer is taken back right after Render, so core never keeps a pointer to the
            // stack scene once it is gone.
            core.SetSceneRenderer(&scene);
            ASSERT_TRUE(core.Render());
            core.SetSceneRenderer(nullptr);
            ASSERT_TRUE(
                Platform::Succeeded(core.GetDevice()->ReadBackBuffer(pixels, width, height)));
        }
        // Every row from text setup, drawing and teardown must be below warning level; each
        // failure prints the row's text.
        for (const auto& row : LogRows()) EXPECT_LT(row.level, Utility::LOG_WARNING) << row.text;
    }
    Platform::DestroyGraphicsWindow(window);
    EXPECT_EQ(CountLog("D3D device references remain"), 0) << DumpLog();
    // The size asserts come after cleanup because a failing ASSERT returns at once, which would
    // otherwise skip destroying the window.
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    // The corner shows the clear colour; the first line has yellow in it.
    EXPECT_EQ(pixels[0], 0x20);
    EXPECT_EQ(pixels[2], 0x40);
    int yellow = 0;
    for (int x = 0; x < kWidth; ++x) {
        // Pixels are 4 bytes each and rows are kWidth long, so pixel x of row 28 starts at byte
        // (28 * 240 + x) * 4.
        const uint8_t* p = &pixels[(28 * kWidth + x) * 4];
        if (p[0] > 200 && p[1] > 170 && p[2] < 100) ++yellow;
    }
    EXPECT_GT(yellow, 10);

    ExpectMatchesReference(pixels, width, height, kReference, 48, "text_line.png");
}

}  // namespace
