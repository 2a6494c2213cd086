// The scene of a game a player starts: every actor the logic made has its
// view, players are drawn skinned and animated with their team's particles,
// the frame shows them, a thrown block trails particles, chat lines become
// speech bubbles, and clearing the game leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjactoranimated.h"
#include "Gfx/gfx_particleeffect.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_particlesystem.h"
#include "Gfx/gfx_spatial.h"
#include "Screens/GameScreen.h"
#include "events/ActorEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/ActorTypes.h"
#include "gameviews/CameraPoints.h"
#include "gameviews/CueManager.h"
#include "gameviews/SceneViews.h"
#include "gameviews/SpeechBubbleMan.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Geometry::Vector3;
using TestSupport::ScriptedPlay;
using namespace GameLogicView;

Gfx::Spatial& Scene() {
    return *Gfx::DrawScreen::Instance()->GetSpatial();
}

Gfx::ParticleMan& Particles() {
    return *Scene().GetParticleMan();
}

size_t LiveParticles(int32_t instance) {
    const auto effect = Particles().GetParticleEffect(instance);
    size_t count = 0;
    if (effect) {
        for (const auto& entry : effect->GetSystems()) count += entry.system->GetParticles().size();
    }
    return count;
}

bool IsPlayerType(uint32_t typeId) {
    return typeId == ActorTypes::Character().id || typeId == ActorTypes::Bot().id;
}

bool IsBlockType(uint32_t typeId) {
    return typeId == ActorTypes::Box().id || typeId == ActorTypes::MasslessBox().id ||
           typeId == ActorTypes::Solid().id;
}

class ScriptedSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        ASSERT_TRUE(play.WaitForLocalPlayer()) << "no local player after 200 frames";
        play.Frames(40);  // the player lands
        ASSERT_NE(play.View().GetScene(), nullptr);
    }

    SceneViews& View() { return *play.View().GetScene(); }

    ScriptedPlay play;
};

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
        if (type == ActorTypes::Plane().id) continue;
        // The view shows the last move the logic reported (moving actors
        // run a little ahead of it) and floats players over it.
        const float lag = 0.5f;
        EXPECT_NEAR(drawn->GetPosition().x, actor->GetPosition().x, lag);
        EXPECT_NEAR(drawn->GetPosition().z, actor->GetPosition().z, lag);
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
    EXPECT_EQ(Scene().GetAnimatedObjectCount(), players);
    EXPECT_EQ(View().GetPlayers().GetLocalPlayerId(), play.View().GetLocalPlayerId());

    // The managers of a played game: cues and speech bubbles.
    EXPECT_NE(play.View().GetCues(), nullptr);
    EXPECT_NE(play.View().GetSpeechBubbles(), nullptr);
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
    Gfx::DrawScreen::Instance()->ProjectToScreen(actor->GetPosition(), at, &visible);
    ASSERT_TRUE(visible);

    // The same frame without the player's draw object and particles.
    Scene().DestroyObject(local);
    actor->RemoveEffects();
    play.Frame(0);
    const std::vector<uint8_t> bare = play.ReadFrame(width, height);
    ASSERT_EQ(bare.size(), withPlayer.size());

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
    EXPECT_GT(changed, 40) << "the player is not seen where it stands (" << cx << ", " << cy << ")";
}

TEST_F(ScriptedSceneTest, AThrownBlockTrailsParticles) {
    auto local = play.LocalActor();
    ASSERT_NE(local, nullptr);
    const auto player = View().GetPlayers().FindPlayer(play.View().GetLocalPlayerId());
    ASSERT_NE(player, nullptr);
    if (!player->GetHandBlock()) {
        // A block on the ground right ahead of the player, then E.
        const Vector3 facing = GameScreen::Facing(*play.Camera());
        Vector3 ahead{facing.x, 0.0f, facing.z};
        ASSERT_TRUE(Geometry::TryNormalize(ahead));
        const Vector3 position = local->GetPosition();
        EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(
            Vector3{position.x + ahead.x * 2.0f, position.y, position.z + ahead.z * 2.0f}));
        play.Frames(20);
        ASSERT_TRUE(play.FramesUntil(
            [&] {
                play.Tap(SDL_SCANCODE_E);
                return player->GetHandBlock() != nullptr;
            },
            15))
            << "the block ahead was not picked up";
    }
    const auto block = player->GetHandBlock();

    // The trail stops when the block lands: look while it flies.
    play.MouseButton(SDL_BUTTON_LEFT, true);
    play.Frame();
    play.MouseButton(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(play.FramesUntil(
        [&] {
            const auto& effects = block->GetActor()->GetEffects();
            return !effects.empty() && LiveParticles(effects.front().instance) > 0;
        },
        10))
        << "the thrown block trails no particles";
}

TEST_F(ScriptedSceneTest, AChatLineBecomesASpeechBubbleOverTheSpeaker) {
    SpeechBubbleMan* bubbles = play.View().GetSpeechBubbles();
    ASSERT_NE(bubbles, nullptr);
    uint16_t speaker = 0xFFFF;
    for (const auto& [id, player] : View().GetPlayers().GetPlayers()) {
        if (id != play.View().GetLocalPlayerId()) speaker = id;
    }
    ASSERT_NE(speaker, 0xFFFF);
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandCreateSpeechBubble(speaker, "Over here!", 0, 4000, 0));
    play.Frames(3);
    EXPECT_EQ(bubbles->GetBubbles().count(speaker), 1u);
}

TEST_F(ScriptedSceneTest, ClearingTheGameLeavesNoViewBehind) {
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
    options.behindMenu = true;
    ScriptedPlay play(options);
    ASSERT_TRUE(play.IsUp());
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
    EXPECT_EQ(play.Camera()->GetTag(), 2);
    const Vector3 eye = play.Camera()->GetEye();
    EXPECT_NEAR(eye.x, flag.x + CameraPoints::kStandOffX, 0.01f);
    EXPECT_NEAR(eye.y, flag.y + CameraPoints::kStandOffY, 0.01f);
    EXPECT_NEAR(eye.z, flag.z + CameraPoints::kStandOffZ, 0.01f);
    EXPECT_EQ(play.View().GetCues(), nullptr);
    EXPECT_EQ(play.View().GetSpeechBubbles(), nullptr);
    EXPECT_EQ(play.View().GetEffects().IsMenuOnly(), 1);
}

}  // namespace
