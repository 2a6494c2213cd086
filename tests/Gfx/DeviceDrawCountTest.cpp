// The device's count of a frame's draw calls (what the render benchmark
// reports as the game's draw calls), on the null backend.
#include <gtest/gtest.h>

#include "Gfx/gfx_vertexdecls.h"
#include "tests/Gfx/NullCore.h"

namespace {

using Platform::PrimitiveType;
using Platform::Result;

TEST(DeviceDrawCount, CountsTheDrawsOfTheLastPresentedFrameOnly) {
    TestSupport::NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core = null.Make();
    ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
    auto quads = core->CreateVertexBuffer(6, Gfx::VertexDeclParticle, 64,
                                          PrimitiveType::TriangleList, true);
    ASSERT_TRUE(quads);
    Platform::GraphicsDevice& device = *core->GetDevice();
    ASSERT_EQ(device.SetVertexDeclaration(Gfx::VertexDeclParticle), Result::Ok);

    auto frame = [&](int draws, bool refusedDraw) {
        ASSERT_EQ(device.BeginScene(), Result::Ok);
        ASSERT_EQ(device.SetStreamSource(0, quads->buffer, 0, 64), Result::Ok);
        for (int i = 0; i < draws; ++i) {
            ASSERT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 2), Result::Ok);
        }
        // Past the end of the buffer: refused, so nothing was drawn.
        if (refusedDraw) {
            EXPECT_EQ(device.DrawPrimitive(PrimitiveType::TriangleList, 0, 3),
                      Result::InvalidCall);
        }
        ASSERT_EQ(device.EndScene(), Result::Ok);
        ASSERT_EQ(device.Present(), Result::Ok);
    };

    EXPECT_EQ(device.GetDrawsLastFrame(), 0u);
    frame(3, true);
    EXPECT_EQ(device.GetDrawsLastFrame(), 3u);
    frame(5, false);
    EXPECT_EQ(device.GetDrawsLastFrame(), 5u);  // not 8: each present starts the count again
    frame(0, true);
    EXPECT_EQ(device.GetDrawsLastFrame(), 0u);
}

}  // namespace
