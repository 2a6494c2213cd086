// VumbaGameLogic: building a level (ground, boundary walls, the level's
// blocks and places, and the teams) and the level objects.
#include <string>

#include "AI/AIMan.h"
#include "INI/IniFile.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/Actor.h"
#include "gamelogic/VumbaGameLogic.h"
#include "physics/PhysBody.h"
#include "physics/PhysProc.h"
#include "tools/levelloader/LevelLoader.h"
#include "tools/levelloader/LevelSettings.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

const char* const kLevelsFile = "Levels/levels.ini";
constexpr uint32_t kGroundStateTag = 5;
constexpr uint8_t kGroundTeam = 1;
constexpr float kWallHalfThickness = 5.0f;
constexpr float kWallHalfHeight = 250.0f;
// A ground whose object state has no size stands in as a unit plane.
constexpr ObjectStateTable::Extents kDefaultGroundExtents = {1.0f, 0.5f, 1.0f};

// How high a boundary wall stands in the bots' grid: far more than a bot
// climbs, so that no search leaves the level, and low enough to keep the
// wall's columns short.
constexpr float kWallGridHalfHeight = 12.0f;

void AddBoundaryWall(const Geometry::Vector3& position, const Geometry::Vector3& halfExtents) {
    std::shared_ptr<Physics::PhysBody> body;
    if (Physics::CreateBody(position, halfExtents, body, "plane")) Physics::PhysProc::AddBody(body);
    if (AI::AIMan* ai = AI::AIMan::Get()) {
        ai->GetSearchSpace().MarkFootprint(
            Geometry::Vector3{position.x, kWallGridHalfHeight, position.z},
            Geometry::Vector3{halfExtents.x, kWallGridHalfHeight, halfExtents.z}, true);
    }
}

}  // namespace

void VumbaGameLogic::StartLevel() {
    SetGameOver(false);
    levelFault.clear();

    const Utility::IniFile levels(kLevelsFile);
    GlobalGameState* state = GlobalGameState::Instance();
    const uint8_t levelChoice = state != nullptr ? state->GetFlagValue(FLAG_LEVEL) : 0;
    const std::string section = LevelSettings::SectionForLevel(levels, levelChoice);
    if (section.empty()) {
        levelFault = std::string(kLevelsFile) + ": no level for choice " +
                     std::to_string(static_cast<int>(levelChoice));
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "VumbaGameLogic::StartLevel: %s; the game has no level",
                                levelFault.c_str());
        return;
    }

    ObjectStateTable::Extents groundExtents = kDefaultGroundExtents;
    if (!objectStates.GetExtents(kGroundStateTag, groundExtents)) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "VumbaGameLogic::StartLevel: the ground's object state %u has no "
                                "size; using a unit plane",
                                kGroundStateTag);
        groundExtents = kDefaultGroundExtents;
    }
    const float scale = LevelSettings::ReadGroundPlaneScale(levels, section);
    const float groundX = groundExtents[0] * scale;
    const float groundZ = groundExtents[2] * scale;

    // Everything that can fail is read before the first actor is made: a
    // level that cannot be built leaves the world as it was.
    LevelLoader loader(section, this, groundX, groundZ);
    if (!loader.Prepare()) {
        levelFault = loader.GetFault();
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "VumbaGameLogic::StartLevel: level choice %d (\"%s\") could not be "
                                "built: %s; the game has no level",
                                static_cast<int>(levelChoice), section.c_str(),
                                levelFault.c_str());
        return;
    }

    ActorCreateParams ground;
    ground.scale = Geometry::Vector3{scale, scale, scale};
    ground.params = ActorParams(kGroundTeam, kGroundStateTag, ActorTypes::Plane());
    ActorPtr groundActor;
    CreateActor(ground, groundActor);
    if (groundActor) {
        // The ground's top face lies at height 0.
        groundActor->SetPosition(Geometry::Vector3{0.0f, -groundExtents[1] * scale, 0.0f});
        groundActor->UpdateInWorld();
    }

    AddBoundaryWall({groundX + kWallHalfThickness, kWallHalfHeight, 0.0f},
                    {kWallHalfThickness, kWallHalfHeight, groundZ});
    AddBoundaryWall({-groundX - kWallHalfThickness, kWallHalfHeight, 0.0f},
                    {kWallHalfThickness, kWallHalfHeight, groundZ});
    AddBoundaryWall({0.0f, kWallHalfHeight, groundZ + kWallHalfThickness},
                    {groundX, kWallHalfHeight, kWallHalfThickness});
    AddBoundaryWall({0.0f, kWallHalfHeight, -groundZ - kWallHalfThickness},
                    {groundX, kWallHalfHeight, kWallHalfThickness});

    loader.Build();

    playerManager.SetTeamHome(0, flagMan.GetTeamFlagHome(0));
    playerManager.SetTeamHome(1, flagMan.GetTeamFlagHome(1));

    if (state == nullptr || state->GetFlagValue(FLAG_MODE) == 0) {
        std::vector<Player*> players;
        playerManager.GetAllPlayers(players);
        int32_t count[2] = {0, 0};
        for (const Player* player : players) ++count[player->GetTeam() == 0 ? 0 : 1];
        const int32_t teamsize = LevelSettings::ReadTeamSize(levels, section);
        for (uint8_t team : {0, 1}) {
            for (int32_t i = count[team]; i < teamsize; ++i) CreateBot(team);
        }
    }
}

void VumbaGameLogic::CreateLevelObject(const std::vector<ActorCreateParams>& requests) {
    for (const ActorCreateParams& request : requests) {
        ActorPtr created;
        CreateActor(request, created);
    }
}

}  // namespace GameLogicView
