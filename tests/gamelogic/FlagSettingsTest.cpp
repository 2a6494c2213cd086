/*
 * Checks the flag rules' distance helpers and how their limits are read from a configuration file.
 * A squared distance is compared with an integer limit strictly on both sides. The horizontal
 * distance drops the height. FlagDistances::Read takes keys from the [FLAGMAN] section and keeps
 * 10 for any key it does not find, including when the file itself is absent.
 */
#include "gamelogic/FlagSettings.h"

#include <gtest/gtest.h>

#include "tests/util/ScopedTempDir.h"

namespace GameLogicView {
namespace {

TEST(FlagSettingsTest, DistancesAreStrictOnBothSides) {
    struct Case {
        float squared;
        int32_t limit;
        bool within;
        bool beyond;
    };
    // Each squared distance is compared with the limit as given. At 10.0 against 10 it is neither
    // within nor beyond, and 0 against 0 is neither too, while a limit of -1 puts even 0 beyond.
    const Case cases[] = {
        {9.0f, 10, true, false},   {9.99f, 10, true, false},
        {10.0f, 10, false, false},  // equal: neither
        {10.24f, 10, false, true}, {0.0f, 0, false, false},
        {0.0f, -1, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlagGeometry::IsWithin(c.squared, c.limit), c.within) << c.squared;
        EXPECT_EQ(FlagGeometry::IsBeyond(c.squared, c.limit), c.beyond) << c.squared;
    }
}

TEST(FlagSettingsTest, HorizontalDistanceIgnoresHeight) {
    const Geometry::Vector3 home{1.0f, 2.0f, 3.0f};
    // Only x and z count here. (4,0,3) against (1,2,3) gives 3² = 9, while SquaredDistance adds
    // the height difference 2² for 13.
    EXPECT_FLOAT_EQ(FlagGeometry::SquaredHorizontalDistance({1.0f, 50.0f, 3.0f}, home), 0.0f);
    EXPECT_FLOAT_EQ(FlagGeometry::SquaredHorizontalDistance({4.0f, 0.0f, 3.0f}, home), 9.0f);
    EXPECT_FLOAT_EQ(FlagGeometry::SquaredDistance({4.0f, 0.0f, 3.0f}, home), 13.0f);
}

TEST(FlagSettingsTest, ReadsDistancesAndKeepsDefaultsForMissingKeys) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    const std::string file = dir.File("Config.ini");
    // Only two of the three keys are written, so respawnDistance must come back as the default.
    TestSupport::WriteTextFile(file, "[FLAGMAN]\nCaptureDistance = 25\nPickUpDistance = 4\n");

    const FlagDistances read = FlagDistances::Read(file);
    EXPECT_EQ(read.respawnDistance, 10);
    EXPECT_EQ(read.captureDistance, 25);
    EXPECT_EQ(read.pickUpDistance, 4);

    // A file that was never created reads as all defaults rather than as an error.
    const FlagDistances missing = FlagDistances::Read(dir.File("absent.ini"));
    EXPECT_EQ(missing.respawnDistance, 10);
    EXPECT_EQ(missing.captureDistance, 10);
    EXPECT_EQ(missing.pickUpDistance, 10);
}

}  // namespace
}  // namespace GameLogicView
