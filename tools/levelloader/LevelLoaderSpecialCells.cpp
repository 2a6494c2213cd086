// The special cells of the spawn bitmap: level objects, capture and spawn
// points, flags, bomb spawners and guard points.
#include "app/core/GlobalGameState.h"
#include "gamelogic/Actor.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tools/levelloader/LevelLoader.h"
#include "tools/levelloader/ObjectsFile.h"

namespace GameLogicView {

namespace {

constexpr int kCapturePointTeam0 = 50;
constexpr int kCapturePointTeam1 = 51;
constexpr int kSpawnPointTeam0 = 151;
constexpr int kSpawnPointTeam1 = 152;
constexpr int kFlagTeam0 = 153;
constexpr int kFlagTeam1 = 154;
constexpr int kFirstBombSpawner = 157;
constexpr int kLastBombSpawner = 160;
constexpr int kGuardPointTeam0 = 161;
constexpr int kGuardPointTeam1 = 162;

constexpr uint32_t kFlagStateTag[2] = {22, 23};
constexpr float kFlagScale = 3.0f;
constexpr float kSpawnHeight = 1.52f;
constexpr float kCapturePointHeight = 3.0f;
constexpr float kBombSpawnerHeight = 3.0f;

// Codes 1–49, 100–149 and 200–255 go straight to the objects file whatever the mode.
bool PlacesObjectInEveryMode(int code) {
    return (code >= 1 && code <= 49) || (code >= 100 && code <= 149) ||
           (code >= 200 && code <= 255);
}

// Capture the flag is assumed when there is no global state, or when FLAG_MODE is 0.
bool CaptureTheFlag() {
    const GlobalGameState* state = GlobalGameState::Instance();
    return state == nullptr || state->GetFlagValue(FLAG_MODE) == 0;
}

}  // namespace

void LevelLoader::SpawnFromBitmap() {
    const bool captureTheFlag = CaptureTheFlag();
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            const LevelCell& cell = grid[y][x];
            const int code = cell.specialCode;
            if (code == 0) continue;
            // Grid coordinates are centred on the origin by integer division, the same way
            // SpawnCell centres blocks. T is the cell's top height.
            const int X = x - bitmap.width / 2;
            const int Z = y - bitmap.height / 2;
            const int T = cell.top;
            const float fx = static_cast<float>(X);
            const float fz = static_cast<float>(Z);
            const float ft = static_cast<float>(T);

            if (PlacesObjectInEveryMode(code)) {
                objects->SpawnObject(code, Z, X, T);
                continue;
            }
            // Codes 50–99 are used only in capture the flag. Codes 50 and 51 also announce a
            // capture point for team 0 or 1, placed 3 above the top. All codes 50–99 go to the
            // objects file even when there is no owner.
            if (code >= kCapturePointTeam0 && code <= 99) {
                if (!captureTheFlag) continue;
                if (owner != nullptr && code <= kCapturePointTeam1) {
                    owner->SendCapPointCreated(Geometry::Vector3{fx, ft + kCapturePointHeight, fz},
                                               static_cast<uint8_t>(code - kCapturePointTeam0));
                }
                objects->SpawnObject(code, Z, X, T);
                continue;
            }
            // Every branch below needs the owner. Codes that match none of them, such as 150, 155,
            // 156 and 163–199, place nothing.
            if (owner == nullptr) continue;

            if (code == kSpawnPointTeam0 || code == kSpawnPointTeam1) {
                if (SpawnManager* spawns = owner->GetSpawnManager()) {
                    // Code 151 gives team 0 and 152 gives team 1. The point is raised kSpawnHeight
                    // above the cell top.
                    spawns->AddSpawnPoint(static_cast<uint8_t>(code - kSpawnPointTeam0),
                                          Geometry::Vector3{fx, ft + kSpawnHeight, fz});
                }
            } else if (code == kFlagTeam0 || code == kFlagTeam1) {
                // Flags appear only in capture the flag. They are offset 1.5 on each axis, scaled
                // by 3, and given the state tag of their team.
                if (!captureTheFlag) continue;
                const int team = code - kFlagTeam0;
                ActorCreateParams request;
                request.position = Geometry::Vector3{fx + 1.5f, ft + 1.5f, fz + 1.5f};
                request.scale = Geometry::Vector3{kFlagScale, kFlagScale, kFlagScale};
                request.params = ActorParams(static_cast<uint8_t>(team), kFlagStateTag[team],
                                             ActorTypes::Flag());
                ActorPtr flag;
                owner->CreateActor(request, flag);
            } else if (code >= kFirstBombSpawner && code <= kLastBombSpawner) {
                // The code itself is passed as the identifier of the spawner.
                owner->AddBombSpawner(static_cast<uint32_t>(code),
                                      Geometry::Vector3{fx, ft + kBombSpawnerHeight, fz});
            } else if (code == kGuardPointTeam0 || code == kGuardPointTeam1) {
                // Guard points are appended to the team's list at the cell's top height, with no
                // offset.
                owner->GetGuardPoints(static_cast<uint8_t>(code - kGuardPointTeam0))
                    .push_back(Geometry::Vector3{fx, ft, fz});
            }
        }
    }
}

}  // namespace GameLogicView
