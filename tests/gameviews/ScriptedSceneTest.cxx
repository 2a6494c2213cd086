// The scene of a game a player starts: every actor the logic made has its
// view, players are drawn skinned in their team's colours and play their
// clips (carry, jump, pick up, throw, death), blocks in reach light up and E
// takes them, loose blocks past the limit fade out, the frame shows the
// players, a thrown block trails particles, chat lines become speech
// bubbles, and clearing the game leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Gfx/gfx_animationcontroller.h"
#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjactoranimated.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_particleeffect.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_particlesystem.h"
#include "Gfx/gfx_spatial.h"
#include "Screens/GameScreen.h"
#include "events/ActorEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/UnitBlockMan.h"
#include "gameviews/CameraPoints.h"
#include "gameviews/CueManager.h"
#include "gameviews/SceneViews.h"
#include "gameviews/SpeechBubbleMan.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "tests/support/ScriptedPlay.h"
#include "util/HtmlLog.h"

// AddressSanitizer reads its default options from this hook at startup; with detect_leaks=0 it
// makes no leak report when the test process exits.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Geometry::Vector3;
using TestSupport::ScriptedPlay;
using namespace GameLogicView;

// The one draw screen's spatial scene, dereferenced without a check; every draw object, object
// count and particle lookup in the tests below goes through it.
Gfx::Spatial& Scene() {
    return *Gfx::DrawScreen::Instance()->GetSpatial();
}

Gfx::ParticleMan& Particles() {
    return *Scene().GetParticleMan();
}

// Sums the particles alive in every system of one effect instance. An unknown instance gives 0
// rather than a failure, so callers can poll it until it turns positive.
size_t LiveParticles(int32_t instance) {
    const auto effect = Particles().GetParticleEffect(instance);
    size_t count = 0;
    if (effect) {
        for (const auto& entry : effect->GetSystems()) count += entry.system->GetParticles().size();
    }
    return count;
}

// Character and Bot actors are both players; the first test counts them to match the scene's count
// of animated objects.
bool IsPlayerType(uint32_t typeId) {
    return typeId == ActorTypes::Character().id || typeId == ActorTypes::Bot().id;
}

bool IsBlockType(uint32_t typeId) {
    return typeId == ActorTypes::Box().id || typeId == ActorTypes::MasslessBox().id ||
           typeId == ActorTypes::Solid().id;
}

// The animation sets an animated actor's enabled tracks play now.
std::set<int> PlayingSets(const ViewActor& actor) {
    // Holds animation set indices, so a set played by two enabled tracks is listed once; the
    // indices line up with the ViewPlayer::ANIM_* values.
    std::set<int> sets;
    Gfx::DrawObjActorAnimated* animated = actor.GetAnimated();
    // An actor drawn without a skinned object or controller gives an empty set, so a caller
    // polling for a clip just keeps waiting.
    if (animated == nullptr || animated->GetController() == nullptr) return sets;
    const auto& instance = animated->GetController()->GetInstance(animated->GetInstance());
    // A track is skipped when its description cannot be read or it is disabled. The set it plays
    // is found by comparing pointers against every set the instance knows, which turns the pointer
    // into an index.
    for (unsigned track = 0; track < instance->GetMaxNumTracks(); ++track) {
        Platform::TrackDesc desc;
        if (Platform::Failed(instance->GetTrackDesc(track, desc)) || !desc.enable) continue;
        const auto playing = instance->GetTrackAnimationSet(track);
        for (unsigned index = 0; index < instance->GetNumAnimationSets(); ++index) {
            std::shared_ptr<Platform::AnimationSet> set;
            if (Platform::Succeeded(instance->GetAnimationSet(index, set)) && set == playing)
                sets.insert(static_cast<int>(index));
        }
    }
    return sets;
}

// A loose level block that nothing touches: no other block within 2 units.
std::shared_ptr<ViewBlock> LooseLevelBlock(ScriptedPlay& play, SceneViews& scene) {
    // Candidates are Box actors with a view block that is neither held nor thrown, and with y of
    // at most 1.5. The first one found in the logic's actor order is returned, and nullptr when
    // there is none.
    const auto& actors = play.Logic()->GetActors();
    for (const auto& [id, actor] : actors) {
        if (!actor->IsOfType(ActorTypes::Box())) continue;
        const auto block = scene.GetBlocks().Find(id);
        const Vector3 at = actor->GetPosition();
        if (!block || block->held || block->thrown || at.y > 1.5f) continue;
        bool alone = true;
        for (const auto& [otherId, other] : actors) {
            // Plane actors do not count as neighbours. The distance is strict, so a box 1.8 units
            // from another box is not alone and one 2.0 units away is.
            if (otherId == id || other->IsOfType(ActorTypes::Plane())) continue;
            if (Geometry::Length(Geometry::Subtract(other->GetPosition(), at)) < 2.0f) {
                alone = false;
                break;
            }
        }
        if (alone) return block;
    }
    return nullptr;
}

// The block is drawn above the player's head.
void ExpectAboveTheHead(const ViewPlayer& player, const ViewBlock& block) {
    // Compares the draw objects' positions, not the logic's, because it is the view that puts the
    // hand block over the head: within 0.05 sideways and more than 1 unit higher.
    const Vector3 body = player.GetActor()->GetDrawObj()->GetPosition();
    const Vector3 held = block.GetActor()->GetDrawObj()->GetPosition();
    EXPECT_NEAR(held.x, body.x, 0.05f);
    EXPECT_NEAR(held.z, body.z, 0.05f);
    EXPECT_GT(held.y, body.y + 1.0f) << "the block is not shown above the head";
}

// Seen from above, a thrown block flies along the camera's look.
void ExpectFlightAlong(Vector3 flight, const Vector3& facing) {
    // Height is dropped from both vectors before normalizing. A dot above 0.9 allows about 26
    // degrees between them, and a throw with no horizontal speed fails at TryNormalize.
    flight.y = 0.0f;
    Vector3 along{facing.x, 0.0f, facing.z};
    ASSERT_TRUE(Geometry::TryNormalize(flight)) << "the block was not thrown";
    ASSERT_TRUE(Geometry::TryNormalize(along));
    EXPECT_GT(Geometry::Dot(flight, along), 0.9f) << "the block did not fly along the camera";
}

// Each test gets a fresh ScriptedPlay member, so state does not carry from one test to the next.
class ScriptedSceneTest : public ::testing::Test {
protected:
    // The order matters: the engine is up, the local player exists and has landed, and only then
    // is the scene checked. An ASSERT failing here skips the test body.
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        ASSERT_TRUE(play.WaitForLocalPlayer()) << "no local player after 200 frames";
        play.Frames(40);  // the player lands
        ASSERT_NE(play.View().GetScene(), nullptr);
    }

    SceneViews& View() { return *play.View().GetScene(); }
    std::shared_ptr<ViewPlayer> LocalView() {
        return View().GetPlayers().FindPlayer(play.View().GetLocalPlayerId());
    }
    // Dereferences the player manager's result unchecked, so it needs a local player, which SetUp
    // has waited for.
    Player& LocalLogic() {
        return *play.Logic()->GetPlayerManager().GetPlayer(play.View().GetLocalPlayerId());
    }
    // Frames until the player's model plays the animation set.
    bool PlaysAnimation(const ViewPlayer& player, int set, int limit = 20) {
        // True once the predicate holds within the given number of frames; false when the limit
        // runs out first.
        return play.FramesUntil([&] { return PlayingSets(*player.GetActor()).count(set) != 0; },
                                limit);
    }
    // Press and release are each followed by a frame, so the game sees the button down and up in
    // separate frames.
    void Click() {
        play.MouseButton(SDL_BUTTON_LEFT, true);
        play.Frame();
        play.MouseButton(SDL_BUTTON_LEFT, false);
        play.Frame();
    }
    // Steps up to a loose level block until it lights up; empty when not.
    std::shared_ptr<ViewBlock> StepUpToALooseBlock() {
        const auto block = LooseLevelBlock(play, View());
        if (!block) {
            ADD_FAILURE() << "the level has no loose block";
            return nullptr;
        }
        StepUpTo(block->GetId());
        // Waits up to 30 frames for the view to mark the block as selected.
        if (!play.FramesUntil([&] { return block->selected != 0; }, 30)) {
            ADD_FAILURE() << "the block in reach is not highlighted";
            return nullptr;
        }
        return block;
    }
    // The block wears the look of the object state.
    static void ExpectLook(const ViewBlock& block, int state) {
        Gfx::GfxState look;
        // Fetches the material the engine uses for that object state; the block counts as wearing
        // it when the top of its draw state stack has the same material.
        ASSERT_TRUE(Gfx::GfxEngine::Instance()->RequestState(state, look));
        EXPECT_EQ(block.GetActor()->GetDrawObj()->TopState().material, look.material);
    }
    // The local player steps up to a block so that it lies ahead in the
    // camera's look, at a distance the picker reaches.
    void StepUpTo(uint16_t blockId) {
        // Puts the local player 1.6 units short of the block along the camera's flattened look,
        // keeping the player's own height. For example, a look of (0,-0.3,1) flattens to (0,0,1),
        // so a block at (5,0,10) puts the player at (5,y,8.4). An ASSERT failing here returns only
        // from this helper.
        const Vector3 facing = GameScreen::Facing(*play.Camera());
        Vector3 ahead{facing.x, 0.0f, facing.z};
        ASSERT_TRUE(Geometry::TryNormalize(ahead));
        const Vector3 target = play.Logic()->GetActor(blockId)->GetPosition();
        auto local = play.LocalActor();
        // Every SetPosition in this file is followed by UpdateInWorld on the same actor.
        local->SetPosition(
            Vector3{target.x - ahead.x * 1.6f, local->GetPosition().y, target.z - ahead.z * 1.6f});
        local->UpdateInWorld();
    }

    ScriptedPlay play;
};

// Both the view actor and the scene's draw object are looked up by the logic's actor id, and the
// two must be the same object.
TEST_F(ScriptedSceneTest, EveryActorOfTheLogicHasItsViewWhereTheLogicPutsIt) {
    size_t players = 0;
    size_t blocks = 0;
    for (const auto& [id, actor] : play.Logic()->GetActors()) {
        SCOPED_TRACE(testing::Message() << "actor " << id);
        const auto viewActor = View().GetActors().Find(id);
        ASSERT_NE(viewActor, nullptr);
        std::shared_ptr<Gfx::IDrawObj> drawn;
        ASSERT_TRUE(Scene().GetObject(id, drawn));
        EXPECT_EQ(drawn, viewActor->GetDrawObj());
        const uint32_t type = actor->typeId;
        // Plane actors are checked only for having a view; the position checks and the counts
        // below skip them.
        if (type == ActorTypes::Plane().id) continue;
        // The view shows the last move the logic reported (moving actors
        // run a little ahead of it) and floats players over it.
        const float lag = 0.5f;
        EXPECT_NEAR(drawn->GetPosition().x, actor->GetPosition().x, lag);
        EXPECT_NEAR(drawn->GetPosition().z, actor->GetPosition().z, lag);
        // Height gets a wider tolerance than x and z because the view floats players above the
        // logic's position.
        EXPECT_NEAR(drawn->GetPosition().y, actor->GetPosition().y, 1.0f);
        if (IsPlayerType(type)) {
            ++players;
            const auto player = View().GetPlayers().FindPlayer(id);
            ASSERT_NE(player, nullptr);
            ASSERT_NE(viewActor->GetAnimated(), nullptr) << "a player is not drawn skinned";
            EXPECT_GT(viewActor->GetAnimated()->GetAnimationTime(), 0.0f) << "its clock stands";
            // The team's aura, and for team 0 the head's feathers.
            ASSERT_FALSE(viewActor->GetEffects().empty());
            for (const auto& effect : viewActor->GetEffects()) {
                EXPECT_NE(Particles().GetParticleEffect(effect.instance), nullptr);
            }
        } else if (IsBlockType(type)) {
            ++blocks;
            EXPECT_NE(View().GetBlocks().Find(id), nullptr);
        }
    }
    EXPECT_GE(players, 2u);
    EXPECT_GT(blocks, 0u);
    // Only players are skinned, so the scene's animated objects must number exactly the players
    // counted above.
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), players);
    EXPECT_EQ(View().GetPlayers().GetLocalPlayerId(), play.View().GetLocalPlayerId());

    // The managers of a played game: cues and speech bubbles.
    EXPECT_NE(play.View().GetCues(), nullptr);
    EXPECT_NE(play.View().GetSpeechBubbles(), nullptr);
    // JumpSelf is among the game's effects; the clearing test checks that it is gone once the view
    // is back to the menu's effects.
    EXPECT_TRUE(play.View().GetEffects().HasEffect("JumpSelf"));
    EXPECT_EQ(play.Camera()->GetTag(), 0);
}

TEST_F(ScriptedSceneTest, TheFrameShowsTheLocalPlayerAndItsParticles) {
    int width = 0, height = 0;
    const std::vector<uint8_t> withPlayer = play.ReadFrame(width, height);
    ASSERT_FALSE(withPlayer.empty());

    const uint16_t local = play.View().GetLocalPlayerId();
    const auto actor = View().GetActors().Find(local);
    ASSERT_NE(actor, nullptr);
    Geometry::Vector2 at;
    bool visible = false;
    // ProjectToScreen gives coordinates as fractions of the screen, which is why they are scaled
    // by the frame's width and height below.
    Gfx::DrawScreen::Instance()->ProjectToScreen(actor->GetPosition(), at, &visible);
    ASSERT_TRUE(visible);

    // The same frame without the player's draw object and particles.
    Scene().DestroyObject(local);
    actor->RemoveEffects();
    play.Frame(0);
    const std::vector<uint8_t> bare = play.ReadFrame(width, height);
    ASSERT_EQ(bare.size(), withPlayer.size());

    // Compares a 40 by 40 pixel window, clipped to the frame, around the projected point; pixels
    // are 4 bytes apart and only the first three are summed. At 320x240, a point at (0.5,0.5)
    // gives centre (160,120). The bytes promote to int, so abs works on their differences.
    const int cx = static_cast<int>(at.x * static_cast<float>(width));
    const int cy = static_cast<int>(at.y * static_cast<float>(height));
    int changed = 0;
    for (int y = std::max(0, cy - 20); y < std::min(height, cy + 20); ++y) {
        for (int x = std::max(0, cx - 20); x < std::min(width, cx + 20); ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            if (std::abs(withPlayer[i] - bare[i]) + std::abs(withPlayer[i + 1] - bare[i + 1]) +
                    std::abs(withPlayer[i + 2] - bare[i + 2]) >
                30) {
                ++changed;
            }
        }
    }
    // More than 40 of the window's up to 1600 pixels must change by more than 30 in summed
    // channels.
    EXPECT_GT(changed, 40) << "the player is not seen where it stands (" << cx << ", " << cy << ")";
}

TEST_F(ScriptedSceneTest, TheHandBlockIsCarriedOverTheHeadAndThrownAlongTheCameraWithATrail) {
    const auto player = View().GetPlayers().FindPlayer(play.View().GetLocalPlayerId());
    ASSERT_NE(player, nullptr);
    // A player spawns with blocks: one in the hand.
    ASSERT_TRUE(play.FramesUntil([&] { return player->GetHandBlock() != nullptr; }, 60));
    const auto block = player->GetHandBlock();
    const uint16_t blockId = block->GetId();
    ExpectAboveTheHead(*player, *block);

    // The look is taken before the throw, since the flight is compared with the direction the
    // camera had when the button went down.
    const Vector3 facing = GameScreen::Facing(*play.Camera());
    // Unlike Click, only one frame runs before the release; FramesUntil then supplies the
    // following frames.
    play.MouseButton(SDL_BUTTON_LEFT, true);
    play.Frame();
    play.MouseButton(SDL_BUTTON_LEFT, false);
    // The trail stops when the block lands: look while it flies.
    EXPECT_TRUE(play.FramesUntil(
        [&] {
            const auto& effects = block->GetActor()->GetEffects();
            return !effects.empty() && LiveParticles(effects.front().instance) > 0;
        },
        10))
        << "the thrown block trails no particles";
    // The velocity is read after the trail has been seen, while the block is still flying.
    ExpectFlightAlong(play.Logic()->GetActor(blockId)->GetVelocity(), facing);
}

TEST_F(ScriptedSceneTest, ABlockInReachIsHighlighted) {
    const auto player = View().GetPlayers().FindPlayer(play.View().GetLocalPlayerId());
    ASSERT_NE(player, nullptr);
    const auto block = StepUpToALooseBlock();
    ASSERT_NE(block, nullptr);
    // A block in reach shows one of two looks, depending on whether the player's pouch is already
    // full.
    ExpectLook(*block,
               player->IsPouchFull() ? ViewBlock::kPouchFullState : ViewBlock::kPickableState);
}

TEST_F(ScriptedSceneTest, EPicksUpTheHighlightedBlockWhichTheNextThrowSendsAlongTheCamera) {
    const auto player = LocalView();
    ASSERT_NE(player, nullptr);
    Player& me = LocalLogic();
    // A player spawns with a full pouch: throwing makes room, with the throw clip.
    ASSERT_TRUE(play.FramesUntil([&] { return player->GetHandBlock() != nullptr; }, 60));
    // Throws at most three times, stopping as soon as the pouch is below its limit.
    for (int i = 0; i < 3 && me.GetPouch().size() >= me.GetPouchLimit(); ++i) Click();
    ASSERT_LT(me.GetPouch().size(), me.GetPouchLimit());
    EXPECT_TRUE(PlaysAnimation(*player, ViewPlayer::ANIM_THROW));
    play.Frames(30);  // the thrown blocks fly off

    const auto block = StepUpToALooseBlock();
    ASSERT_NE(block, nullptr);
    const uint16_t blockId = block->GetId();
    ASSERT_FALSE(player->IsPouchFull());
    ExpectLook(*block, ViewBlock::kPickableState);

    // E takes it: into the hand in the logic, above the head in the view.
    const bool handShown = player->GetHandBlock() != nullptr;
    const size_t pouch = me.GetPouch().size();
    play.Tap(SDL_SCANCODE_E);
    ASSERT_TRUE(play.FramesUntil(
        [&] { return me.GetHeldBlock() && me.GetHeldBlock()->GetId() == blockId; }, 10))
        << "E did not take the highlighted block";
    EXPECT_EQ(me.GetPouch().size(), pouch + 1) << "the block in the hand goes to the pouch";
    ASSERT_TRUE(play.FramesUntil([&] { return player->GetHandBlock() == block; }, 10));
    EXPECT_EQ(block->selected, 0);
    EXPECT_TRUE(PlaysAnimation(
        *player, handShown ? ViewPlayer::ANIM_PICK_UP_ANOTHER : ViewPlayer::ANIM_PICK_UP_FIRST));
    // The controller's current entry is still the carry loop while the pick-up clip plays.
    EXPECT_EQ(player->GetActor()->GetAnimated()->GetCurrentEntry().index, ViewPlayer::ANIM_CARRY);
    play.Frames(2);
    ExpectAboveTheHead(*player, *block);

    // The next throw sends the picked block along the camera.
    const Vector3 aim = GameScreen::Facing(*play.Camera());
    Click();
    // Read at once after the throw; the test then expects the logic to hold a different block.
    const Vector3 flight = play.Logic()->GetActor(blockId)->GetVelocity();
    ASSERT_TRUE(me.GetHeldBlock());
    EXPECT_NE(me.GetHeldBlock()->GetId(), blockId);
    // The view follows the logic a frame later: the previous block comes back.
    EXPECT_TRUE(play.FramesUntil(
        [&] {
            return player->GetHandBlock() &&
                   player->GetHandBlock()->GetId() == me.GetHeldBlock()->GetId();
        },
        5));
    ExpectFlightAlong(flight, aim);
}

TEST_F(ScriptedSceneTest, SpaceJumpsWithTheJumpClipOfAPlayerShowingABlock) {
    const auto player = LocalView();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(play.FramesUntil([&] { return player->GetHandBlock() != nullptr; }, 60));
    // Standing, the player loops its carrying clip.
    EXPECT_EQ(player->GetActor()->GetAnimated()->GetCurrentEntry().index, ViewPlayer::ANIM_CARRY);
    EXPECT_TRUE(PlaysAnimation(*player, ViewPlayer::ANIM_CARRY, 60));
    play.Tap(SDL_SCANCODE_SPACE);
    // The jump clip must start within the default 20 frames after the tap.
    EXPECT_TRUE(PlaysAnimation(*player, ViewPlayer::ANIM_JUMP_WITH_BLOCK));
    // The clip plays once and gives way to the loop again.
    EXPECT_TRUE(play.FramesUntil(
        [&] {
            const std::set<int> sets = PlayingSets(*player->GetActor());
            return sets.count(ViewPlayer::ANIM_JUMP_WITH_BLOCK) == 0 &&
                   sets.count(ViewPlayer::ANIM_CARRY) != 0;
        },
        120));
}

TEST_F(ScriptedSceneTest, LooseBlocksPastTheLimitFadeOutAndGo) {
    const auto player = LocalView();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(play.FramesUntil([&] { return player->GetHandBlock() != nullptr; }, 60));
    const uint16_t thrownId = player->GetHandBlock()->GetId();
    // The throw puts the hand block among the loose blocks, which is why at least one must exist.
    Click();
    UnitBlockMan& loose = play.Logic()->GetBlockMan()->GetUnitBlockMan();
    ASSERT_GT(loose.Count(), 0u);
    const auto block = View().GetBlocks().Find(thrownId);
    ASSERT_NE(block, nullptr);
    const auto drawn = block->GetActor()->GetDrawObj();
    // The logic trims the loose blocks every 25 s: trim now.
    loose.SetLimit(0);
    loose.DeleteExcessBlocks(play.Logic());
    ASSERT_TRUE(play.FramesUntil([&] { return block->fading != 0; }, 120)) << "no fade began";
    // A fading block shows no particle effects.
    EXPECT_TRUE(block->GetActor()->GetEffects().empty());
    EXPECT_TRUE(play.FramesUntil(
        [&] { return drawn->TopState().alpha > 0.0f && drawn->TopState().alpha < 0.9f; }, 60))
        << "the block does not fade";
    // Waits until the scene no longer holds this draw object under the id, either empty or
    // replaced.
    EXPECT_TRUE(play.FramesUntil([&] { return Scene().FindObject(thrownId) != drawn; }, 180))
        << "the faded block is still drawn";
    EXPECT_EQ(play.Logic()->GetActor(thrownId), nullptr);
}

// Players of both teams stand ahead of the camera: each is drawn in its
// team's colour, blue for team 0 and red for team 1.
TEST_F(ScriptedSceneTest, ThePictureShowsPlayersInBothTeamColours) {
    const uint16_t local = play.View().GetLocalPlayerId();
    std::vector<Player*> all;
    play.Logic()->GetPlayerManager().GetAllPlayers(all);
    Player* ofTeam[2] = {nullptr, nullptr};
    // Picks the first player with an actor, other than the local one, in each of teams 0 and 1;
    // players of any higher team are ignored.
    for (Player* p : all) {
        if (p->GetActor() && p->GetActor()->GetId() != local && p->GetTeam() < 2 &&
            ofTeam[p->GetTeam()] == nullptr) {
            ofTeam[p->GetTeam()] = p;
        }
    }
    ASSERT_TRUE(ofTeam[0] && ofTeam[1]) << "no player of each team besides the local one";

    const Vector3 facing = GameScreen::Facing(*play.Camera());
    Vector3 ahead{facing.x, 0.0f, facing.z};
    ASSERT_TRUE(Geometry::TryNormalize(ahead));
    // The flattened look turned a quarter turn: a look of (0,0,1) gives a side of (-1,0,0).
    const Vector3 side{-ahead.z, 0.0f, ahead.x};
    const Vector3 base = play.LocalActor()->GetPosition();
    const auto put = [&](Player* p, float along, float across) {
        p->GetActor()->SetPosition(Geometry::Add(
            base, Geometry::Add(Geometry::Scale(ahead, along), Geometry::Scale(side, across))));
        p->GetActor()->SetVelocity(Vector3{});
        p->GetActor()->UpdateInWorld();
    };
    // The two players are put back and stopped on each of three frames, so they stand still at 7
    // units ahead and 4 units to either side when the frame is read.
    const auto frame = [&](std::vector<uint8_t>& pixels, int& width, int& height) {
        for (int i = 0; i < 3; ++i) {
            put(ofTeam[0], 7.0f, -4.0f);
            put(ofTeam[1], 7.0f, 4.0f);
            play.Frame();
        }
        pixels = play.ReadFrame(width, height);
    };
    // Past the flicker of the invincibility every spawn brings.
    play.Frames(130);
    int width = 0, height = 0;
    std::vector<uint8_t> seen;
    frame(seen, width, height);
    ASSERT_FALSE(seen.empty());
    Geometry::Vector2 at[2];
    for (int team = 0; team < 2; ++team) {
        bool visible = false;
        const auto drawn = Scene().FindObject(ofTeam[team]->GetActor()->GetId());
        ASSERT_NE(drawn, nullptr);
        // Projects the draw objects' positions, because those are what the frame shows.
        Gfx::DrawScreen::Instance()->ProjectToScreen(drawn->GetPosition(), at[team], &visible);
        ASSERT_TRUE(visible) << "team " << team;
    }
    // The same view without them: both stand far off behind the camera.
    for (int team = 0; team < 2; ++team) {
        // Moving them 80 units behind the camera takes them out of the picture without destroying
        // their views.
        ofTeam[team]->GetActor()->SetPosition(Geometry::Add(base, Geometry::Scale(ahead, -80.0f)));
        ofTeam[team]->GetActor()->UpdateInWorld();
    }
    play.Frames(3);
    int bareWidth = 0, bareHeight = 0;
    const std::vector<uint8_t> bare = play.ReadFrame(bareWidth, bareHeight);
    ASSERT_EQ(bare.size(), seen.size());

    for (int team = 0; team < 2; ++team) {
        SCOPED_TRACE(testing::Message() << "team " << team);
        const int cx = static_cast<int>(at[team].x * static_cast<float>(width));
        const int cy = static_cast<int>(at[team].y * static_cast<float>(height));
        long red = 0, blue = 0;
        int changed = 0;
        // A window 24 pixels wide and 32 high around each player. Only pixels that changed by more
        // than 30 in summed channels count, and for those the red and blue channels are summed.
        for (int y = std::max(0, cy - 16); y < std::min(height, cy + 16); ++y) {
            for (int x = std::max(0, cx - 12); x < std::min(width, cx + 12); ++x) {
                const size_t i = (static_cast<size_t>(y) * width + x) * 4;
                if (std::abs(seen[i] - bare[i]) + std::abs(seen[i + 1] - bare[i + 1]) +
                        std::abs(seen[i + 2] - bare[i + 2]) <=
                    30) {
                    continue;
                }
                ++changed;
                red += seen[i];
                blue += seen[i + 2];
            }
        }
        ASSERT_GT(changed, 30) << "the player is not seen at (" << cx << ", " << cy << ")";
        if (team == 0) {
            // The colour must win by more than 15 per changed pixel on average. With 40 changed
            // pixels and a red sum of 2000, blue must exceed 2600.
            EXPECT_GT(blue, red + 15 * changed) << "team 0 is not blue";
        } else {
            EXPECT_GT(red, blue + 15 * changed) << "team 1 is not red";
        }
    }
}

TEST_F(ScriptedSceneTest, AKilledPlayersBodyFadesAndTheRespawnCountdownRuns) {
    const uint16_t id = play.View().GetLocalPlayerId();
    const auto player = View().GetPlayers().FindPlayer(id);
    ASSERT_NE(player, nullptr);
    int countdownTicks = 0;
    EventSystem::EventRegistry listening;
    // Counts every create-effect event named SpawnCountdown; it is removed through the registry at
    // the end of the test.
    EventSystem::EventManager::Get().AddListener(
        EventTypes::EventCreateEffect::StaticType(), &listening,
        [&](const EventSystem::IEvent& event) {
            const auto* effect = event.GetDataAs<EventTypes::EventCreateEffectData>();
            if (effect && effect->name == "SpawnCountdown") ++countdownTicks;
            return false;
        });

    PlayerManager& players = play.Logic()->GetPlayerManager();
    players.GetPlayer(id)->Kill(Vector3{1, 0, 0}, play.LocalActor()->GetPosition(), players, 0xFFFF,
                                0.0f);
    // The view marks the player dead within 10 frames of the logic's kill.
    ASSERT_TRUE(play.FramesUntil([&] { return player->IsDead(); }, 10));
    EXPECT_TRUE(PlaysAnimation(*player, ViewPlayer::ANIM_DEATH));
    const auto& body = player->GetActor()->GetDrawObj();
    // The body's draw object must fall below half alpha within 60 frames.
    EXPECT_TRUE(play.FramesUntil([&] { return body->TopState().alpha < 0.5f; }, 60))
        << "the body does not fade";
    // One tick a second after the first number.
    EXPECT_TRUE(play.FramesUntil([&] { return countdownTicks >= 1; }, 90))
        << "no respawn countdown";
    EventSystem::EventManager::Get().RemoveRegistry(&listening);
}

TEST_F(ScriptedSceneTest, AChatLineBecomesASpeechBubbleOverTheSpeaker) {
    SpeechBubbleMan* bubbles = play.View().GetSpeechBubbles();
    ASSERT_NE(bubbles, nullptr);
    // 0xFFFF means no speaker found; the last player seen in the map, other than the local one,
    // speaks.
    uint16_t speaker = 0xFFFF;
    for (const auto& [id, player] : View().GetPlayers().GetPlayers()) {
        if (id != play.View().GetLocalPlayerId()) speaker = id;
    }
    ASSERT_NE(speaker, 0xFFFF);
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandCreateSpeechBubble(speaker, "Over here!", 0, 4000, 0));
    // The queued event is handled during the frames that follow; three are run before the bubble
    // is looked up.
    play.Frames(3);
    EXPECT_EQ(bubbles->GetBubbles().count(speaker), 1u);
}

TEST_F(ScriptedSceneTest, ACapturedFlagIsDeletedWithoutAWarning) {
    // The flag's view goes at the capture; the logic's delete follows it.
    const uint8_t team = play.View().GetLocalTeam();
    uint16_t flagId = 0;
    // Scans view actor ids 1 to 1999 for a flag of a team other than the local one.
    for (uint16_t id = 1; id < 2000 && flagId == 0; ++id) {
        const auto actor = View().GetActors().Find(id);
        if (actor && actor->IsOfType(ActorTypes::Flag()) && actor->GetTeam() != team) {
            flagId = id;
        }
    }
    ASSERT_NE(flagId, 0) << "no flag of the other team in the scene";
    // Takes the teams as 0 and 1: the flag's team is the other one.
    const uint8_t flagTeam = team == 0 ? 1 : 0;
    const uint16_t me = play.View().GetLocalPlayerId();
    // The log's counter is noted so that any warning written while the three queued events are
    // handled shows up as a change.
    const int logged = Utility::GfxLog().GetCounter();
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagGrabbed(me, flagId, team, flagTeam));
    EventSystem::SafeQueueEvent(
        new EventTypes::EventUpdateFlagCaptured(me, flagTeam == 0 ? 1 : 0, flagTeam, flagId, {}));
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateDeleteActor(flagId));
    play.Frames(3);
    EXPECT_FALSE(View().GetActors().Find(flagId));
    EXPECT_FALSE(Scene().FindObject(flagId));
    EXPECT_EQ(Utility::GfxLog().GetCounter(), logged) << "a warning for a view already gone";
}

TEST_F(ScriptedSceneTest, ClearingTheGameLeavesNoViewBehind) {
    // Only the game's views go: the spatial scene and the particle manager stay reachable through
    // Scene() and are checked for being empty.
    play.View().ClearGame(false);
    EXPECT_EQ(play.View().GetScene(), nullptr);
    EXPECT_EQ(play.View().GetCues(), nullptr);
    EXPECT_EQ(play.View().GetSpeechBubbles(), nullptr);
    EXPECT_EQ(Scene().GetObjectCount(), 0u);
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), 0u);
    EXPECT_TRUE(Particles().GetEffects().empty());
    // Back to the menu's effects only.
    EXPECT_EQ(play.View().GetEffects().IsMenuOnly(), 1);
    EXPECT_TRUE(play.View().GetEffects().HasEffect("UIMouseClick"));
    EXPECT_FALSE(play.View().GetEffects().HasEffect("JumpSelf"));
}

}  // namespace

namespace {

// Behind the main menu nobody plays: the backdrop camera frames the level
// from the first flag, and there are no cues or bubbles.
TEST(ScriptedSceneMenuTest, TheBackdropCameraFramesTheLevelFromTheFirstFlag) {
    ScriptedPlay::Options options;
    // Starts the game behind the main menu instead of as a player.
    options.behindMenu = true;
    ScriptedPlay play(options);
    ASSERT_TRUE(play.IsUp());
    // Camera points and their flag points can appear some frames after start, so up to 200 frames
    // are allowed for them.
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            const SceneViews* scene = play.View().GetScene();
            return scene && scene->GetCameraPoints() &&
                   !scene->GetCameraPoints()->GetFlagPoints().empty();
        },
        200));
    play.Frames(5);
    const CameraPoints& points = *play.View().GetScene()->GetCameraPoints();
    const Vector3 flag = points.GetFlagPoints().front();
    ASSERT_NE(play.Camera(), nullptr);
    // The backdrop camera carries tag 2, where a played game's camera carries 0.
    EXPECT_EQ(play.Camera()->GetTag(), 2);
    const Vector3 eye = play.Camera()->GetEye();
    // The eye stands off the first flag point by the CameraPoints stand-off constants, to within
    // 0.01 on each axis.
    EXPECT_NEAR(eye.x, flag.x + CameraPoints::kStandOffX, 0.01f);
    EXPECT_NEAR(eye.y, flag.y + CameraPoints::kStandOffY, 0.01f);
    EXPECT_NEAR(eye.z, flag.z + CameraPoints::kStandOffZ, 0.01f);
    EXPECT_EQ(play.View().GetCues(), nullptr);
    EXPECT_EQ(play.View().GetSpeechBubbles(), nullptr);
    EXPECT_EQ(play.View().GetEffects().IsMenuOnly(), 1);
}

}  // namespace
