/*
 * Builds the scene descriptions that each engine's runner turns into bodies: every function
 * returns a SceneSpec whose first box is the static ground, followed by unit boxes at fixed
 * places. The rain scene draws its jitter and turns from a generator with a fixed seed, so every
 * run and both engines get the same layout. The idle levels fill walls of 50 by 4 blocks, one lane
 * apart, then add eight hoppers listed in kicked, which the timing loop sets moving on the steps
 * given by kickEvery.
 */
#include "bench/physics/BenchScenes.h"

#include <cmath>
#include <random>

namespace PhysBench {

namespace {

constexpr Vector3 kUnitHalf{0.5f, 0.5f, 0.5f};

// The ground's top face lies at y = 0 (centre -1, half height 1), so boxes at y = 0.5 rest on it;
// centreZ shifts it along z.
BoxSetup Ground(float halfX, float halfZ, float centreZ = 0.0f) {
    BoxSetup ground;
    ground.position = {0.0f, -1.0f, centreZ};
    ground.halfExtents = {halfX, 1.0f, halfZ};
    ground.isStatic = true;
    return ground;
}

}  // namespace

SceneSpec BoxRain(int n) {
    SceneSpec scene;
    scene.name = "rain/" + std::to_string(n);
    scene.boxes.push_back(Ground(150.0f, 150.0f));
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::uniform_real_distribution<float> angle(0.0f, 3.14159f);
    // Each layer is side x side boxes, about a quarter of n: n = 100 gives side 5, 25 boxes a
    // layer and 4 layers starting at y = 3, 7, 11 and 15.
    const int side = static_cast<int>(std::ceil(std::sqrt(n / 4.0)));
    for (int i = 0; i < n; ++i) {
        const int layer = i / (side * side);
        const int column = i % (side * side);
        BoxSetup box;
        box.halfExtents = kUnitHalf;
        // Columns lie 2 m apart around the origin, so neighbours start with a gap of about 1 m
        // before jitter.
        box.position = {(column % side - side * 0.5f) * 2.0f + jitter(random),
                        3.0f + layer * 4.0f + jitter(random),
                        (column / side - side * 0.5f) * 2.0f + jitter(random)};
        // The y part is always 0.5, so the axis never has zero length before it is normalized.
        Vector3 axis{jitter(random), 0.5f, jitter(random)};
        Geometry::Normalize(axis);
        box.orientation = Geometry::QuatFromAxisAngle(axis, angle(random));
        scene.boxes.push_back(box);
    }
    return scene;
}

SceneSpec Pile(int n) {
    SceneSpec scene;
    scene.name = "pile/" + std::to_string(n);
    scene.boxes.push_back(Ground(50.0f, 50.0f));
    for (int i = 0; i < n; ++i) {
        const int column = i % 36;
        const int layer = i / 36;
        BoxSetup box;
        box.halfExtents = kUnitHalf;
        // Layers start 0.501 up and sit 1.001 apart, so no box starts touching the ground or its
        // neighbour below: i = 37 is column 1, layer 1, at (1.5, 1.502, 0.5).
        box.position = {0.5f + column % 6, 0.501f + layer * 1.001f, 0.5f + column / 6};
        scene.boxes.push_back(box);
    }
    return scene;
}

namespace {

SceneSpec IdleLevel(const std::string& name, int s, bool staticWalls) {
    SceneSpec scene;
    scene.name = name + "/" + std::to_string(s);
    constexpr int kWallLength = 50;
    constexpr int kWallHeight = 4;
    constexpr float kWallSpacing = 4.0f;
    // Rounds up to whole walls of 200 blocks: s = 2000 gives 10 walls, s = 2100 gives 11, the last
    // only partly filled because the loops stop once placed reaches s.
    const int walls = (s + kWallLength * kWallHeight - 1) / (kWallLength * kWallHeight);
    const float depth = walls * kWallSpacing;
    // The ground is centred on the walls' depth with 10 m to spare past each end.
    scene.boxes.push_back(Ground(40.0f, depth * 0.5f + 10.0f, depth * 0.5f));
    int placed = 0;
    for (int w = 0; w < walls && placed < s; ++w) {
        for (int y = 0; y < kWallHeight && placed < s; ++y) {
            for (int x = 0; x < kWallLength && placed < s; ++x, ++placed) {
                BoxSetup block;
                block.halfExtents = kUnitHalf;
                block.position = {x - kWallLength * 0.5f + 0.5f, 0.5f + y, w * kWallSpacing};
                block.isStatic = staticWalls;
                block.startAsleep = !staticWalls;
                scene.boxes.push_back(block);
            }
        }
    }
    // Eight boxes hopping in the lanes between the walls. A hop at 4 m/s under gravity 10 is
    // 0.8 s in the air; kicked every 1.2 s, each box lands and rests on the ground a while
    // before the next kick, so the idle level has contacts to find and solve.
    for (int k = 0; k < 8; ++k) {
        BoxSetup hopper;
        hopper.halfExtents = kUnitHalf;
        // Lanes run from 0 to walls - 2, so each hopper sits between two walls; with a single wall
        // the modulus is 1 and every hopper uses lane 0, behind it.
        const int lane = (k * 7) % (walls > 1 ? walls - 1 : 1);
        hopper.position = {-20.0f + k * 5.0f, 0.5f, lane * kWallSpacing + kWallSpacing * 0.5f};
        // The index is taken before push_back, so it is the hopper's own position in boxes, which
        // runners use as the body index.
        scene.kicked.push_back(static_cast<int>(scene.boxes.size()));
        scene.boxes.push_back(hopper);
    }
    // 75 steps of 16 ms are the 1.2 s between kicks.
    scene.kickEvery = 75;
    scene.kickVelocity = {0.0f, 4.0f, 0.0f};
    return scene;
}

}  // namespace

SceneSpec IdleStaticWalls(int s) {
    return IdleLevel("idle-static", s, true);
}

SceneSpec IdleSleepingWalls(int s) {
    return IdleLevel("idle-asleep", s, false);
}

}  // namespace PhysBench
