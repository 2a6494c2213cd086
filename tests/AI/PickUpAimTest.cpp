// The aim a bot hands the block picker: whatever lift the picker adds, it
// looks through the block the bot came for, a block at the bot's feet
// included.
#include <gtest/gtest.h>

#include "AI/PickUpAim.h"
#include "util/GeometryShapes.h"
#include "util/GeometryVector.h"

namespace AI {
namespace {

using Geometry::Vector3;

constexpr float kPickerDistance = 3.0f;  // [BlockPicker] Distance
constexpr float kBlockRadius = 0.5f;

// The picker's look: the lift added to the aim (made unit length first when
// `unitAim`), normalised, as far as the picker reaches.
Vector3 Look(Vector3 aim, float lift, bool unitAim) {
    if (unitAim) Geometry::TryNormalize(aim);
    Vector3 look = Geometry::Add(aim, Vector3{0.0f, lift, 0.0f});
    Geometry::TryNormalize(look);
    return Geometry::Scale(look, kPickerDistance);
}

// As the picker tests: the block lies ahead and on the line of the look.
bool Hits(const Vector3& aim, const Vector3& toBlock, float lift, bool unitAim) {
    const Vector3 look = Look(aim, lift, unitAim);
    return Geometry::Dot(look, toBlock) >= 0.0f &&
           Geometry::RaySphereIntersections(Vector3{}, look, toBlock, kBlockRadius) > 0;
}

TEST(PickUpAim, ThePickerLooksThroughTheBlockForEitherLift) {
    // Blocks lying on the ground around a bot whose centre is 0.4 higher.
    const Vector3 blocks[] = {
        {1.0f, -0.4f, 0.0f}, {0.3f, -0.4f, 0.9f}, {-0.7f, -0.4f, -0.7f}, {2.5f, -0.4f, -1.0f}};
    for (float lift : {3.0f, 0.3f}) {
        for (const Vector3& toBlock : blocks) {
            SCOPED_TRACE(testing::Message()
                         << "lift " << lift << " block " << toBlock.x << " " << toBlock.z);
            const Vector3 aim = PickUpAim(toBlock, lift);
            EXPECT_TRUE(Hits(aim, toBlock, lift, false));
            // A picker that makes the aim unit length before the lift still
            // finds the block under the small lift.
            if (lift < 1.0f) {
                EXPECT_TRUE(Hits(aim, toBlock, lift, true));
            }
        }
    }
    // The plain offset under the large lift looks over a block at the feet:
    // the fault this aim mends.
    EXPECT_FALSE(Hits(blocks[0], blocks[0], 3.0f, false));
}

TEST(PickUpAim, ABlockInTheBotsOwnSpotIsLookedForStraightDown) {
    const Vector3 aim = PickUpAim(Vector3{}, 0.3f);
    EXPECT_FLOAT_EQ(aim.x, 0.0f);
    EXPECT_FLOAT_EQ(aim.y, -1.3f);
}

}  // namespace
}  // namespace AI
