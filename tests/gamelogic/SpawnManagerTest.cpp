/*
 * Checks how spawn points are handed out per team: each team cycles through its points in the
 * order they were added, keeping its own turn between calls. Any team other than 0 shares team 1's
 * points and turn. A team with no points gets (0, 0.5, 0), and a point added part way through
 * joins the cycle without restarting it.
 */
#include "gamelogic/SpawnManager.h"

#include <gtest/gtest.h>

namespace GameLogicView {
namespace {

// Compares each axis within a few ULPs, since the points are expected back unchanged.
void ExpectPoint(const Geometry::Vector3& point, float x, float y, float z) {
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
    EXPECT_FLOAT_EQ(point.z, z);
}

TEST(SpawnManagerTest, PointsCycleInTheOrderTheyWereAdded) {
    SpawnManager spawns;
    spawns.AddSpawnPoint(0, {1, 0, 0});
    spawns.AddSpawnPoint(0, {2, 0, 0});
    spawns.AddSpawnPoint(0, {3, 0, 0});
    for (float expected : {1.0f, 2.0f, 3.0f, 1.0f, 2.0f}) {
        ExpectPoint(spawns.NextSpawnPoint(0), expected, 0, 0);
    }
}

TEST(SpawnManagerTest, TeamsTakeTurnsIndependently) {
    SpawnManager spawns;
    spawns.AddSpawnPoint(0, {1, 0, 0});
    spawns.AddSpawnPoint(0, {2, 0, 0});
    spawns.AddSpawnPoint(1, {10, 0, 0});
    spawns.AddSpawnPoint(1, {20, 0, 0});
    ExpectPoint(spawns.NextSpawnPoint(0), 1, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(1), 10, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(1), 20, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(0), 2, 0, 0);
}

TEST(SpawnManagerTest, AnyTeamButZeroUsesTeamOnesPoints) {
    SpawnManager spawns;
    spawns.AddSpawnPoint(7, {5, 0, 0});
    spawns.AddSpawnPoint(1, {6, 0, 0});
    // Team 1 gets the point added under team 7 first, then team 7 gets the next one: both teams
    // use one list and one turn.
    ExpectPoint(spawns.NextSpawnPoint(1), 5, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(7), 6, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(0), 0, 0.5f, 0);
}

TEST(SpawnManagerTest, TeamWithoutPointsStandsAtTheCentre) {
    SpawnManager spawns;
    ExpectPoint(spawns.NextSpawnPoint(0), 0, 0.5f, 0);
    ExpectPoint(spawns.NextSpawnPoint(1), 0, 0.5f, 0);
}

TEST(SpawnManagerTest, PointAddedLaterJoinsWithoutResettingTheTurn) {
    SpawnManager spawns;
    spawns.AddSpawnPoint(0, {1, 0, 0});
    spawns.AddSpawnPoint(0, {2, 0, 0});
    ExpectPoint(spawns.NextSpawnPoint(0), 1, 0, 0);
    // The third point joins after the current turn, so the cycle goes 2, 3, then wraps to 1.
    spawns.AddSpawnPoint(0, {3, 0, 0});
    ExpectPoint(spawns.NextSpawnPoint(0), 2, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(0), 3, 0, 0);
    ExpectPoint(spawns.NextSpawnPoint(0), 1, 0, 0);
}

}  // namespace
}  // namespace GameLogicView
