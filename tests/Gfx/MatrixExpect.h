// Matrix helpers shared by the skinning and animation tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/gfx/FrameHierarchy.h"

namespace TestSupport {

inline void ExpectMatrix(const Platform::Matrix4& actual, const Platform::Matrix4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "entry " << i;
}

inline Platform::Matrix4 Translation(float x, float y, float z) {
    Platform::Matrix4 m = Platform::IdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

}  // namespace TestSupport
