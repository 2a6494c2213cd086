// The logic's life: initialisation, the frames to the running state, pause,
// game over and the next game, bot views, the influence-map markers.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "gamelogic/EventDrawInfluenceMap.h"
#include "gamelogic/SpawnManager.h"
#include "processes/IProcess.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace GameLogicView {
namespace {

using Testing::HeadlessLogic;

// A game-class process that counts its updates and keeps the length handed to each one. Tests use
// it to see whether a frame ran any process and how a long frame was split.
class CountingProcess : public ProcessSystem::IProcess {
public:
    CountingProcess() : IProcess(ProcessSystem::PROCESS_GAME) {}
    void OnUpdate(int ms) override {
        ++updates;
        lengths.push_back(ms);
    }
    int updates = 0;
    std::vector<int> lengths;
};

// A neutral box in object state 0 at the position, created directly through CreateActor without
// waiting for a frame.
ActorCreateParams BlockRequest(const Geometry::Vector3& position) {
    ActorCreateParams request;
    request.params = ActorParams(kNeutralTeam, 0, ActorTypes::Box());
    request.position = position;
    return request;
}

// Because Frame ticks events before the logic's update, anything queued during one frame's update
// reaches the views only in the next frame's tick. That is why LtVStartGame, queued while frame 2
// builds the level, is first recorded in frame 3.
TEST(GameLogicTest, InitialisationBuildsTheLevelOnTheSecondFrame) {
    HeadlessLogic game;
    EXPECT_EQ(game.Logic().GetState(), kLogicConstructed);
    // The request is only queued here; nothing happens until a frame's event tick delivers it.
    game.Queue(std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(1));

    game.Frame();  // the main tick hands the request over; the frame only moves 1 to 0
    EXPECT_EQ(game.Logic().GetState(), kLogicLevelDue);
    EXPECT_TRUE(GlobalGameState::Instance()->GetFlag(FLAG_GAME_STARTED));
    EXPECT_TRUE(game.Logic().HasNoLocalPlayer());
    EXPECT_FALSE(game.Logic().IsLocalGame());
    const auto* view =
        game.View().Last<EventTypes::EventUpdateInitializeGameViewData>("LtVInitializeGameView");
    ASSERT_NE(view, nullptr);
    // The views get the same noLocalPlayer value the request carried.
    EXPECT_EQ(view->noLocalPlayer, 1);
    EXPECT_EQ(game.View().Count("LtVStartGame"), 0u);

    game.Frame();  // the level, and "LtVStartGame" queued
    EXPECT_EQ(game.Logic().GetState(), kLogicRunning);
    // Queued during this frame's update, after its tick, so the views have not heard it yet.
    EXPECT_EQ(game.View().Count("LtVStartGame"), 0u);

    game.Frame();
    EXPECT_EQ(game.View().Count("LtVStartGame"), 1u);
    for (const auto& record : game.View().Records()) {
        if (record.Name() == "LtVStartGame") {
            EXPECT_EQ(record.frame, 3);
        }
    }
    EXPECT_EQ(game.Logic().GetPlayerManager().Count(), 0u);  // no local player
}

// One StartGame is enough to create every manager and the physics process, and an AI manager bound
// to this logic with teams 0 and 1. It also loads the object-state table holding state 0, the
// state BlockRequest gives its boxes.
TEST(GameLogicTest, InitialisationAttachesTheManagersAndProcesses) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame());
    VumbaGameLogic& logic = game.Logic();
    EXPECT_NE(logic.GetPhysProc(), nullptr);
    EXPECT_NE(logic.GetBlockMan(), nullptr);
    EXPECT_NE(logic.GetSpawnManager(), nullptr);
    EXPECT_NE(logic.GetCapMan(), nullptr);
    EXPECT_NE(logic.GetBombSpawnManager(), nullptr);
    EXPECT_NE(logic.GetScoreMan(), nullptr);
    ASSERT_NE(AI::AIMan::Get(), nullptr);
    EXPECT_EQ(AI::AIMan::Get()->GetLogic(), &logic);
    EXPECT_NE(AI::AIMan::Get()->FindTeam(0), nullptr);
    EXPECT_NE(AI::AIMan::Get()->FindTeam(1), nullptr);
    ObjectStateTags block;
    EXPECT_TRUE(logic.GetObjectStateTable().FindState(0, block));
    EXPECT_FALSE(logic.IsGameOver());
}

TEST(GameLogicTest, LocalPlayerJoinsWithTheChosenTeam) {
    HeadlessLogic game;
    // Set before StartGame because the HeadlessLogic constructor resets FLAG_TEAM to 0, and the
    // joining player's team follows this flag.
    GlobalGameState::Instance()->SetFlag(FLAG_TEAM, 1);
    // noLocalPlayer 0, so a local player joins during initialisation.
    ASSERT_TRUE(game.StartGame(0));
    EXPECT_TRUE(game.Logic().IsLocalGame());
    ASSERT_EQ(game.Logic().GetPlayerManager().Count(), 1u);

    // The join confirmation goes out before the player's creation.
    const int joined = game.View().IndexOf("LtVJoinConfirmed");
    const int created = game.View().IndexOf("LtVEventUpdateCreateActor");
    ASSERT_GE(joined, 0);
    EXPECT_LT(joined, created);
    const auto* ids = game.View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(ids, nullptr);
    // The player's spawn creates its pouch blocks after it.
    const EventTypes::EventUpdateCreateActorData* actor = nullptr;
    // Several create events go out, the pouch blocks among them, so the one whose id matches the
    // confirmed player id is picked.
    for (const auto* created :
         game.View().All<EventTypes::EventUpdateCreateActorData>("LtVEventUpdateCreateActor")) {
        if (created->actorId == ids->playerId) actor = created;
    }
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(ids->gameId, 0u);
    EXPECT_EQ(ids->team, 1);
    EXPECT_EQ(ids->playerId, actor->actorId);
    EXPECT_EQ(actor->typeId, ActorTypes::Character().id);
    EXPECT_EQ(actor->tags.stateTag, 3u);  // team 1's players
    Player* player = game.Logic().GetPlayerManager().GetPlayer(actor->actorId);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetTeam(), 1);
}

// A view direction containing NaN is refused and leaves the player's direction as it was. A finite
// one is stored as sent, not normalised: (0,-2,4) keeps y at -2 and z at 4.
TEST(GameLogicTest, ViewVectorOfAPlayerMustBeANumber) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame(0));
    const auto* joined = game.View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(joined, nullptr);
    Player* player = game.Logic().GetPlayerManager().GetPlayer(joined->playerId);
    ASSERT_NE(player, nullptr);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EventTypes::EventHackActorView broken(joined->playerId, Geometry::Vector3{nan, 0, 1});
    // SafeTriggerEvent returns false for both the refused and the accepted event, so its result
    // does not tell them apart.
    EXPECT_FALSE(EventSystem::SafeTriggerEvent(broken));
    EXPECT_FLOAT_EQ(player->GetViewDirection().z, 1.0f);  // unchanged

    EventTypes::EventHackActorView aim(joined->playerId, Geometry::Vector3{0, -2, 4});
    EXPECT_FALSE(EventSystem::SafeTriggerEvent(aim));
    EXPECT_FLOAT_EQ(player->GetViewDirection().y, -2.0f);  // kept as sent
    EXPECT_FLOAT_EQ(player->GetViewDirection().z, 4.0f);
}

TEST(GameLogicTest, PausedFrameTicksEventsAndViewsButRunsNoProcess) {
    HeadlessLogic game;
    // Only one frame, so the logic stops at kLogicLevelDue with the level still to be built.
    game.Queue(std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(1));
    game.Frame();
    ASSERT_EQ(game.Logic().GetState(), kLogicLevelDue);
    auto counter = std::make_shared<CountingProcess>();
    // Attached before the level frame, so the count shows whether a paused update runs game
    // processes at all.
    game.Logic().GetProcessManager().Attach(counter);

    HeadlessLogic::SetPaused(true);
    const int updatesBefore = game.View().Updates();
    game.Logic().DeleteActor(42);  // queues an event for the paused frame's tick
    // OnUpdate is called directly, without Frame. The queued delete still reaches the views
    // through the tick inside the paused update, and the views still get exactly one VOnUpdate.
    game.Logic().OnUpdate(HeadlessLogic::kStepMs);
    EXPECT_EQ(counter->updates, 0);
    EXPECT_EQ(game.Logic().GetState(), kLogicLevelDue);  // the level waits
    EXPECT_EQ(game.View().Count("LtVEventUpdateDeleteActor"), 1u);
    EXPECT_EQ(game.View().Updates(), updatesBefore + 1);

    HeadlessLogic::SetPaused(false);
    // The first unpaused frame both runs the process once and builds the level.
    game.Frame();
    EXPECT_EQ(counter->updates, 1);
    EXPECT_EQ(game.Logic().GetState(), kLogicRunning);
}

// A slow frame is played as equal parts of at most kMaxUpdateMs, each with its
// event tick, its processes and its views, so what the bots and the rules do in
// a second of game time does not hang on how long the frames are.
TEST(GameLogicTest, ASlowFrameIsPlayedInPartsOfAtMostTheLongestUpdate) {
    // Each case pairs a frame length with the part lengths the counting process must see. The
    // count is ms divided by 16, rounded up, and the remainder goes to the last parts: 17 gives 8
    // and 9, 33 gives three parts of 11, and 100 gives seven parts of 14 with the 2 left over
    // added to the last two.
    struct Case {
        int ms;
        std::vector<int> parts;
    };
    // If kMaxUpdateMs changes, the build stops here instead of every case failing at run time.
    static_assert(VumbaGameLogic::kMaxUpdateMs == 16, "the table's parts are of 16 ms at most");
    for (const Case& c : {Case{10, {10}}, Case{16, {16}}, Case{17, {8, 9}}, Case{33, {11, 11, 11}},
                          Case{100, {14, 14, 14, 14, 14, 15, 15}}}) {
        HeadlessLogic game;
        ASSERT_TRUE(game.StartGame());
        auto counter = std::make_shared<CountingProcess>();
        game.Logic().GetProcessManager().Attach(counter);
        const int updatesBefore = game.View().Updates();
        // A block deleted in the first part is heard by the views before the last.
        game.Logic().DeleteActor(42);
        game.Logic().OnUpdate(c.ms);
        EXPECT_EQ(counter->lengths, c.parts) << c.ms;
        // The views are updated once per part, not once per frame.
        EXPECT_EQ(game.View().Updates() - updatesBefore, static_cast<int>(c.parts.size())) << c.ms;
        // Delivered once even though the frame runs several event ticks.
        EXPECT_EQ(game.View().Count("LtVEventUpdateDeleteActor"), 1u) << c.ms;
    }
}

// The views draw a frame's end: a body that moved in several parts of a slow
// frame is heard of once, where the last part left it.
TEST(GameLogicTest, ASlowFrameReportsEachMovingBodyOnceWhereItsLastPartLeftIt) {
    // 48 ms makes three 16 ms parts and 100 ms makes seven, so the falling box moves in several
    // parts of one frame.
    for (const int ms : {48, 100}) {
        HeadlessLogic game;
        ASSERT_TRUE(game.StartGame());
        ActorPtr block;
        // Thirty units up in a world the test leaves empty, the box falls during the slow frame.
        game.Logic().CreateActor(BlockRequest({0, 30, 0}), block);
        ASSERT_TRUE(block);
        // One ordinary frame, then the records are cleared, so only the slow frame's moves are
        // counted.
        game.Frame();
        game.View().Clear();
        game.Logic().OnUpdate(ms);
        // An extra tick delivers the move events queued by the last part's update.
        EventSystem::SafeTickEventManager();
        std::map<uint16_t, int> heard;
        const EventTypes::EventUpdateActorMoveData* fall = nullptr;
        for (const auto* move :
             game.View().All<EventTypes::EventUpdateActorMoveData>("LtVUpdateActorMove")) {
            // An actor reported twice across the parts fails here.
            EXPECT_EQ(++heard[move->actorId], 1) << ms << " actor " << move->actorId;
            if (move->actorId == block->GetId()) fall = move;
        }
        ASSERT_NE(fall, nullptr) << ms;
        // The single reported height must equal where the box is now, which is where the last part
        // left it.
        EXPECT_EQ(fall->position.y, block->GetPosition().y) << ms;
        EXPECT_LT(fall->position.y, 30.0f) << ms;
    }
}

TEST(GameLogicTest, GameOverClearsTheGameAndTheNextOneStarts) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame());
    VumbaGameLogic& logic = game.Logic();
    ActorPtr block;
    logic.CreateActor(BlockRequest({0, 5, 0}), block);
    ASSERT_TRUE(block);
    const uint16_t firstGameId = block->GetId();
    block.reset();
    // A team-0 guard point, to check that game over clears the per-team lists too.
    logic.GetGuardPoints(0).push_back({1, 0, 1});

    // Delivered by the next frame's tick. Afterwards the logic still reports kLogicRunning but
    // holds no actors, no processes and none of its managers until the next start.
    game.Queue(std::make_shared<EventTypes::EventUpdateGameOver>(0xFF, 1));
    game.Frame();
    EXPECT_EQ(logic.GetState(), kLogicRunning);
    EXPECT_TRUE(logic.GetActors().empty());
    EXPECT_FALSE(logic.GetProcessManager().HasProcesses());
    EXPECT_EQ(logic.GetPhysProc(), nullptr);
    EXPECT_EQ(logic.GetSpawnManager(), nullptr);
    EXPECT_EQ(logic.GetScoreMan(), nullptr);
    EXPECT_TRUE(logic.GetGuardPoints(0).empty());
    EXPECT_EQ(AI::AIMan::Get(), nullptr);  // went with its process

    // Cleared so that LtVStartGame is counted for this start alone.
    game.View().Clear();
    ASSERT_TRUE(game.StartGame());
    EXPECT_EQ(game.View().Count("LtVStartGame"), 1u);
    EXPECT_NE(logic.GetPhysProc(), nullptr);
    ActorPtr next;
    logic.CreateActor(BlockRequest({0, 5, 0}), next);
    ASSERT_TRUE(next);
    EXPECT_GT(next->GetId(), firstGameId);  // ids keep counting across games
}

// Spawn points do not carry over into the next game. With none added after the restart,
// NextSpawnPoint(0) gives x 0 and y 0.5 instead of the earlier point at x 4.
TEST(GameLogicTest, SpawnPointsOfTheLogicStartEmptyEveryGame) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame());
    game.Logic().GetSpawnManager()->AddSpawnPoint(0, {4, 1, 4});
    EXPECT_FLOAT_EQ(game.Logic().NextSpawnPoint(0).x, 4.0f);
    game.Queue(std::make_shared<EventTypes::EventUpdateGameOver>(0, 0));
    game.Frame();
    ASSERT_TRUE(game.StartGame());
    const Geometry::Vector3 point = game.Logic().NextSpawnPoint(0);
    EXPECT_FLOAT_EQ(point.x, 0.0f);
    EXPECT_FLOAT_EQ(point.y, 0.5f);
}

// Handing the local player to a bot adds one BotGameView bound to that player's actor and Player.
// Game over removes the view again.
TEST(GameLogicTest, BotOfADroppedClientIsAttachedAndLeavesWithTheGame) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame(0));
    const auto* joined = game.View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(joined, nullptr);
    const uint16_t playerId = joined->playerId;
    Player* player = game.Logic().GetPlayerManager().GetPlayer(playerId);
    ASSERT_NE(player, nullptr);
    const size_t viewsBefore = game.Logic().GetViews().size();

    game.Queue(std::make_shared<Networking::EventClientToBot>(playerId, 0));
    game.Frame();
    ASSERT_EQ(game.Logic().GetViews().size(), viewsBefore + 1);
    auto bot = std::dynamic_pointer_cast<AI::BotGameView>(game.Logic().GetViews().back());
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->GetActorId(), playerId);
    EXPECT_EQ(bot->GetPlayer(), player);
    // The new view's id equals the list's size after it was added.
    EXPECT_EQ(bot->GetViewId(), viewsBefore + 1);

    // The bot reads the player and its team manager: both go with the game.
    game.Queue(std::make_shared<EventTypes::EventUpdateGameOver>(0xFF, 1));
    game.Frame();
    EXPECT_EQ(game.Logic().GetViews().size(), viewsBefore);
}

// An influence-map request makes one marker actor of the Bot type, which the AI manager records by
// id. A request at a NaN position makes no marker.
TEST(GameLogicTest, InfluenceMarkerIsCreatedAndTheRequestConsumed) {
    HeadlessLogic game;
    ASSERT_TRUE(game.StartGame());
    EventTypes::EventDrawInfluenceMap request(Geometry::Vector3{3, 1, 3});
    // The trigger returns true, so the request is consumed here.
    EXPECT_TRUE(EventSystem::SafeTriggerEvent(request));
    ASSERT_EQ(AI::AIMan::Get()->GetMarkerIds().size(), 1u);
    ActorPtr marker = game.Logic().GetActor(AI::AIMan::Get()->GetMarkerIds()[0]);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->IsOfType(ActorTypes::Bot()));
    EXPECT_FLOAT_EQ(marker->GetExtents().x, 0.25f);  // a unit block at half scale

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EventTypes::EventDrawInfluenceMap broken(Geometry::Vector3{nan, 0, 0});
    // Consumed even with a NaN position, yet no second marker is made.
    EXPECT_TRUE(EventSystem::SafeTriggerEvent(broken));
    EXPECT_EQ(AI::AIMan::Get()->GetMarkerIds().size(), 1u);
}

}  // namespace
}  // namespace GameLogicView
