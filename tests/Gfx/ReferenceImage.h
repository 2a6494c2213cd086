#pragma once
// Compares a frame read back from the device with a committed reference
// picture. With VUMBA_WRITE_REFERENCE set, the frame becomes the new reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gfx/ImageFile.h"

namespace TestSupport {

// A pixel "differs clearly" when one channel is off by more than
// channelTolerance; at most 1% of the pixels may, and the mean difference
// stays under 3 levels. A failing frame is written to the test temp folder.
inline void ExpectMatchesReference(const std::vector<uint8_t>& pixels, int width, int height,
                                   const std::string& reference, int channelTolerance,
                                   const std::string& failureName) {
    if (std::getenv("VUMBA_WRITE_REFERENCE")) {
        ASSERT_TRUE(Platform::WritePngFile(reference, pixels, width, height));
        return;
    }
    std::vector<uint8_t> expected;
    int rw = 0, rh = 0;
    ASSERT_TRUE(Platform::LoadImageFile(reference, expected, rw, rh)) << reference;
    ASSERT_EQ(rw, width);
    ASSERT_EQ(rh, height);
    int differing = 0;
    double total = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(pixels[i + c]) - int(expected[i + c]));
            worst = std::max(worst, d);
            total += d;
        }
        if (worst > channelTolerance) ++differing;
    }
    const double pixelCount = double(width) * height;
    EXPECT_LE(differing, pixelCount * 0.01) << "pixels differing clearly from " << reference;
    EXPECT_LT(total / (pixelCount * 3), 3.0) << "mean difference from " << reference;
    if (::testing::Test::HasFailure())
        Platform::WritePngFile(::testing::TempDir() + failureName, pixels, width, height);
}

}  // namespace TestSupport
