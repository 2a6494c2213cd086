// The effect handler: the named effect table in game and menu mode, one-voice
// announcers, its own reactions to the logic's events, collision classes and
// the quiet around a recent explosion. Sounds play on OpenAL's silent back end
// with the shipped audio files; particle effects are recorded.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <string>
#include <vector>

#include "Audio/AudioMan.h"
#include "Audio/Emitter.h"
#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gameviews/EffectEventHandler.h"
#include "processes/ProcessManager.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

// Records every sound and particle request the handler makes, while still playing sounds through
// the base class. Tests can then check both what was asked for and what OpenAL did.
class RecordingHandler : public EffectEventHandler {
public:
    std::vector<std::string> sounds;  // handler's own and named effects' sounds
    std::vector<Vector3> soundPlaces;
    std::vector<int32_t> particles;
    // Keeps the emitters of named effects so Clear can stop them; an entry is null when the sound
    // did not start.
    std::vector<std::shared_ptr<Audio::Emitter>> emitters;

    // Named effects arrive here, and the position is recorded as given before the base class
    // decides where the sound plays.
    std::shared_ptr<Audio::Emitter> PlayEffectAt(const std::string& name,
                                                 const Vector3& position) override {
        sounds.push_back(name);
        soundPlaces.push_back(position);
        auto emitter = EffectEventHandler::PlayEffectAt(name, position);
        emitters.push_back(emitter);
        return emitter;
    }

protected:
    void StartSound(const std::string& name, const Vector3* position) override {
        sounds.push_back(name);
        // A sound without a position is recorded at the origin.
        soundPlaces.push_back(position ? *position : Vector3{});
        EffectEventHandler::StartSound(name, position);
    }
    void StartParticleEffect(int32_t id, const Vector3&, const Vector3&, uint8_t,
                             const Geometry::Quaternion&) override {
        // Particle effects are only recorded and are never passed on to the base class.
        particles.push_back(id);
    }
};

class EffectEventHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Init may fail, so tests that need real sources assert audioOn first.
        audioOn = audio.Init();
        // The detail flags live in GlobalGameState, which every test shares, so each test starts
        // and ends with full detail.
        SetReducedDetail(false);
        // Starts in game mode, where menuOnly is 0.
        Setup(0);
    }
    void TearDown() override {
        handler.Reset();
        SetReducedDetail(false);
    }
    void Setup(uint8_t menuOnly) {
        // Reset comes before Setup so that a second Setup within one test starts the handler from
        // scratch.
        handler.Reset();
        handler.Setup(&audio, &processes, menuOnly);
        Clear();
    }
    // Each step starts from silence: how much room the mix has for a new
    // sound must not hang on how far the device has played the last step's.
    void Clear() {
        for (const auto& emitter : handler.emitters) {
            if (emitter) emitter->Stop();
        }
        audio.UpdateEmitters();
        handler.sounds.clear();
        handler.soundPlaces.clear();
        handler.particles.clear();
        handler.emitters.clear();
    }
    static void SetReducedDetail(bool on) {
        // The battery flag is cleared too, so it cannot carry over from another test.
        GlobalGameState::Instance()->SetFlag(FLAG_LOW_DETAIL, on ? 1 : 0);
        GlobalGameState::Instance()->SetFlag(FLAG_LOW_DETAIL_BATTERY, 0);
    }
    static bool Trigger(const EventSystem::IEvent& event) {
        return EventSystem::EventManager::Get().TriggerEvent(event);
    }
    static EventTypes::EventUpdateCollisionToClient Collision(const ActorType& a,
                                                              const ActorType& b, float speed,
                                                              Vector3 point = {0, 0, 0}) {
        // Speed and contact point vary per case and the other report fields stay fixed. The type
        // ids and names are filled in after construction.
        EventTypes::EventUpdateCollisionData report(0, speed, point, Vector3{0, 1, 0}, 1, 1.0f, 2,
                                                    1.0f);
        report.typeIdA = a.id;
        report.typeNameA = a.name;
        report.typeIdB = b.id;
        report.typeNameB = b.name;
        // Wraps the report as the client-bound copy, the kind the handler turns into sounds.
        return EventTypes::EventUpdateCollisionToClient(report);
    }
    static bool Effect(const std::string& name, Vector3 at = {0, 0, 0}) {
        // Asks for a named effect by event; the result says whether a listener consumed it.
        return Trigger(EventTypes::EventCreateEffect(name, at, Vector3{0, 1, 0}, 0));
    }

    Audio::AudioMan audio;
    bool audioOn = false;
    ProcessSystem::ProcessManager processes;
    RecordingHandler handler;
};

TEST_F(EffectEventHandlerTest, NamedEffectsPlayTheirSoundsAndParticles) {
    // A known effect is consumed and gives its sound and its particle.
    EXPECT_TRUE(Effect("SelfDeath"));  // consumed
    EXPECT_EQ(handler.sounds, std::vector<std::string>{"DeathSelf"});
    EXPECT_EQ(handler.particles, std::vector<int32_t>{15});
    Clear();
    // JumpSelf picks among three numbered variants, and twenty tries check that nothing else is
    // ever picked.
    for (int i = 0; i < 20; ++i) Effect("JumpSelf");
    for (const std::string& sound : handler.sounds) {
        EXPECT_TRUE(sound == "JumpSelf1" || sound == "JumpSelf2" || sound == "JumpSelf3") << sound;
    }
    Clear();
    // An unknown name is still consumed, though it gives no sound and no particle.
    EXPECT_TRUE(Effect("NoSuchEffect"));
    EXPECT_TRUE(handler.sounds.empty() && handler.particles.empty());
    EXPECT_TRUE(handler.HasEffect("NoSuchEffect"));
    // With reduced detail a particle-only effect shows nothing.
    SetReducedDetail(true);
    // Jump shows only particles, so with reduced detail nothing is recorded at all.
    Effect("Jump");
    EXPECT_TRUE(handler.particles.empty());
}

TEST_F(EffectEventHandlerTest, EveryNamedSoundIsAShippedSound) {
    ASSERT_TRUE(audioOn);
    const char* names[] = {"SelfDeathCue",
                           "SelfDeath",
                           "KilledSomeoneCue",
                           "SelfBombExplode",
                           "SelfCelebrate",
                           "AddBlockToPouch",
                           "AddBlockToFullPouch",
                           "ThrowBlockEmptyPouch",
                           "CreateSpeechBubbleTutorial",
                           "CreateSpeechBubble",
                           "SpawnCountdown",
                           "FlagCapFriendly",
                           "FlagCapEnemy",
                           "AngelFlagTaken",
                           "DemonFlagTaken",
                           "AngelScore",
                           "DemonScore",
                           "JumpSelf",
                           "UIMouseClick",
                           "UIMouseOver",
                           "UIMouseOut",
                           "Vumba",
                           "Credits"};
    // Each name is asked for eight times at different x positions. Every request must give exactly
    // one emitter with a loaded sound, and each is stopped at once so the next one finds a free
    // source.
    for (const char* name : names) {
        for (int i = 0; i < 8; ++i) {
            Clear();
            Effect(name, Vector3{static_cast<float>(i), 0, 0});
            ASSERT_EQ(handler.emitters.size(), 1u) << name;
            ASSERT_TRUE(handler.emitters[0]) << name << " " << handler.sounds[0];
            handler.emitters[0]->Stop();
            audio.UpdateEmitters();
        }
    }
    // The handler's own sounds are fetched straight from the audio manager by name.
    for (const char* own : {"Spawn", "Death3D", "Whistle", "ThrowBlock3D", "Explosion", "BombSpawn",
                            "FlagCap3D", "FlagAutoRecover3D", "FlagRecover3D", "FlagSpawn3D",
                            "CollisionSlow", "CollisionMed", "CollisionFast", "CollisionPlayer"}) {
        auto emitter = audio.GetEmitter(own);
        ASSERT_TRUE(emitter) << own;
        emitter->Stop();
        audio.UpdateEmitters();
    }
}

TEST_F(EffectEventHandlerTest, OneVoiceStopsTheLastSoundOfItsKeyAndPlaysAtTheListener) {
    ASSERT_TRUE(audioOn);
    // For AngelScore the x position serves as the voice key, while the sound itself plays relative
    // to the listener at the origin.
    Effect("AngelScore", Vector3{42, 0, 0});
    ASSERT_TRUE(handler.emitters[0]);
    auto first = handler.emitters[0];
    EXPECT_EQ(first->GetState(), AL_PLAYING);
    // The key is a flag id, not a place: the announcer is not panned to it.
    ALint relative = AL_FALSE;
    alGetSourcei(first->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
    EXPECT_EQ(first->GetPosition()[0], 0.0f);

    // Key 7 differs from 42, so the first voice goes on. A second request under 42 then stops it
    // and plays the new one.
    Effect("AngelScore", Vector3{7, 0, 0});  // another key: both play
    EXPECT_EQ(first->GetState(), AL_PLAYING);
    Effect("AngelScore", Vector3{42, 0, 0});
    EXPECT_NE(first->GetState(), AL_PLAYING);
    EXPECT_EQ(handler.emitters[1]->GetState(), AL_PLAYING);

    // Overlapping effects that are not one-voice both play.
    Clear();
    // Two JumpSelf requests at the same place both play.
    Effect("JumpSelf", Vector3{1, 0, 0});
    Effect("JumpSelf", Vector3{1, 0, 0});
    ASSERT_TRUE(handler.emitters[0] && handler.emitters[1]);
    EXPECT_EQ(handler.emitters[0]->GetState(), AL_PLAYING);

    // A voice key of its own travels apart from the place: announcements
    // about one flag cut each other off wherever they were asked for.
    Clear();
    // The fifth argument sets the voice key apart from the position. Keys 42 and 7 play together,
    // and the next 42 stops only the first voice, though it was asked for at x 5.
    const auto keyed = [](const char* name, float x, uint32_t key) {
        return Trigger(
            EventTypes::EventCreateEffect(name, Vector3{x, 0, 0}, Vector3{0, 1, 0}, 0, key));
    };
    keyed("AngelFlagTaken", 0.0f, 42);
    keyed("AngelFlagTaken", 42.0f, 7);
    ASSERT_TRUE(handler.emitters[0] && handler.emitters[1]);
    EXPECT_EQ(handler.emitters[0]->GetState(), AL_PLAYING);
    keyed("AngelFlagTaken", 5.0f, 42);
    EXPECT_NE(handler.emitters[0]->GetState(), AL_PLAYING);
    EXPECT_EQ(handler.emitters[1]->GetState(), AL_PLAYING);

    // A voice whose source was taken back is never stopped through source 0.
    Clear();
    Effect("DemonScore", Vector3{3, 0, 0});
    ASSERT_TRUE(handler.emitters[0]);
    // The first voice loses its source. The next request under the same key must not touch source
    // 0, which alGetError would show.
    handler.emitters[0]->StopAndDrop();
    Effect("DemonScore", Vector3{3, 0, 0});
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(handler.emitters[1]->GetState(), AL_PLAYING);
}

TEST_F(EffectEventHandlerTest, MenuModeHasOnlyInterfaceEffectsAndSilencesItsOwnSounds) {
    // Menu mode (1) keeps only the interface effects.
    Setup(1);
    EXPECT_FALSE(handler.HasEffect("SelfDeathCue"));
    Effect("SelfDeathCue");
    EXPECT_TRUE(handler.sounds.empty());
    Effect("UIMouseClick");
    EXPECT_EQ(handler.sounds, std::vector<std::string>{"UIMouseClick"});
    Clear();
    // The whistle command is not consumed. In menu mode neither it nor the spawn makes a sound.
    EXPECT_FALSE(Trigger(EventTypes::EventCommandWhistle(3)));
    Trigger(EventTypes::EventUpdateActorSpawn(3, 0, 0, 0, Vector3{1, 2, 3},
                                              Geometry::IdentityQuaternion));
    EXPECT_TRUE(handler.sounds.empty());
    EXPECT_EQ(handler.particles, std::vector<int32_t>{9});  // particles still start
}

TEST_F(EffectEventHandlerTest, OwnReactionsToTheLogic) {
    struct Case {
        std::shared_ptr<EventSystem::IEvent> event;
        std::vector<std::string> sounds;
        std::vector<int32_t> particles;
    };
    using namespace EventTypes;
    GameLogicView::ObjectStateTags bomb;
    // Bomb and block differ only in stateTag, with the same box type: 9 gives the bomb spawn
    // effect and 3 gives nothing.
    bomb.stateTag = 9;
    GameLogicView::ObjectStateTags block;
    block.stateTag = 3;
    const Vector3 p{1, 2, 3};
    const Vector3 home{5, 0, 5};
    // A flag recovery by 0xFFFF sounds as automatic and one by a player id (3) as done by hand.
    // Both also play the flag spawn sound and its particle.
    const Case cases[] = {
        {std::make_shared<EventUpdateActorSpawn>(3, 0, 0, 0, p, Geometry::IdentityQuaternion),
         {"Spawn"},
         {9}},
        {std::make_shared<EventUpdateActorDeath>(3, 4, Vector3{1, 0, 0}, p), {"Death3D"}, {18, 33}},
        {std::make_shared<EventCommandWhistle>(3), {"Whistle"}, {}},
        {std::make_shared<EventUpdateThrowBlock>(3, 40, 0xFFFF, p, Vector3{0, 0, 1}),
         {"ThrowBlock3D"},
         {}},
        {std::make_shared<EventUpdateExplosion>(3, 0, 40, p), {"Explosion"}, {5}},
        {std::make_shared<EventUpdateCreateActor>(40, p, Geometry::IdentityQuaternion,
                                                  Vector3{1, 1, 1}, bomb, 255, Vector3{1, 1, 1},
                                                  "box", ActorTypes::Box().id),
         {"BombSpawn"},
         {22}},
        {std::make_shared<EventUpdateCreateActor>(41, p, Geometry::IdentityQuaternion,
                                                  Vector3{1, 1, 1}, block, 255, Vector3{1, 1, 1},
                                                  "box", ActorTypes::Box().id),
         {},
         {}},
        {std::make_shared<EventUpdateFlagCaptured>(3, 1, 0, 50, p), {"FlagCap3D"}, {11}},
        {std::make_shared<EventUpdateFlagRecovered>(50, 0, 0xFFFF, p, home),
         {"FlagAutoRecover3D", "FlagSpawn3D"},
         {13, 14}},
        {std::make_shared<EventUpdateFlagRecovered>(50, 0, 3, p, home),
         {"FlagRecover3D", "FlagSpawn3D"},
         {12, 14}},
    };
    for (const Case& c : cases) {
        Clear();
        // None of the logic's events is consumed, so other listeners still get them.
        EXPECT_FALSE(Trigger(*c.event)) << c.event->GetName();
        EXPECT_EQ(handler.sounds, c.sounds) << c.event->GetName();
        EXPECT_EQ(handler.particles, c.particles) << c.event->GetName();
    }
}

TEST_F(EffectEventHandlerTest, CollisionClassesAtTheirBoundaries) {
    struct Case {
        const ActorType& a;
        const ActorType& b;
        float speed;
        const char* sound;
        int32_t particle;
    };
    // The checked boundaries are: below 10 silent, 10 slow, 45 medium and 60 fast, with the sign
    // of the speed ignored. A Bot in the pair gives the player sound, while Bot with Character,
    // Flag with Box and Plane with Plane stay silent even at 70.
    const Case cases[] = {
        {ActorTypes::Box(), ActorTypes::Plane(), 9.99f, nullptr, -1},
        {ActorTypes::Box(), ActorTypes::Plane(), 10.0f, "CollisionSlow", 19},
        {ActorTypes::Solid(), ActorTypes::Box(), -45.0f, "CollisionMed", 20},
        {ActorTypes::MasslessBox(), ActorTypes::Box(), 60.0f, "CollisionFast", 21},
        {ActorTypes::Character(), ActorTypes::Box(), 39.0f, nullptr, -1},
        {ActorTypes::Box(), ActorTypes::Bot(), 40.0f, "CollisionPlayer", 19},
        {ActorTypes::Bot(), ActorTypes::Plane(), -70.0f, "CollisionPlayer", 19},
        {ActorTypes::Bot(), ActorTypes::Character(), 70.0f, nullptr, -1},
        {ActorTypes::Flag(), ActorTypes::Box(), 70.0f, nullptr, -1},
        {ActorTypes::Plane(), ActorTypes::Plane(), 70.0f, nullptr, -1},
    };
    for (const Case& c : cases) {
        Clear();
        EXPECT_FALSE(Trigger(Collision(c.a, c.b, c.speed)));
        const std::string what =
            std::string(c.a.name) + "/" + c.b.name + " " + std::to_string(c.speed);
        if (!c.sound) {
            EXPECT_TRUE(handler.sounds.empty()) << what;
            continue;
        }
        EXPECT_EQ(handler.sounds, std::vector<std::string>{c.sound}) << what;
        EXPECT_EQ(handler.particles, std::vector<int32_t>{c.particle}) << what;
    }
    // A block's sound sits a little behind the contact; a player's on it.
    Clear();
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 20.0f, Vector3{0, 1, 0}));
    Trigger(Collision(ActorTypes::Bot(), ActorTypes::Plane(), 50.0f, Vector3{0, 1, 0}));
    ASSERT_EQ(handler.soundPlaces.size(), 2u);
    // From a contact at y 1, the block's sound plays at y 0.9 and the player's at 1.0.
    EXPECT_FLOAT_EQ(handler.soundPlaces[0].y, 0.9f);
    EXPECT_FLOAT_EQ(handler.soundPlaces[1].y, 1.0f);
}

// The physics report of a contact travels under the same name on the host;
// only the logic's copy makes a sound, so each impact is heard once.
TEST_F(EffectEventHandlerTest, ThePhysicsReportMakesNoSecondSound) {
    EventTypes::EventUpdateCollision report(0, 50.0f, Vector3{}, Vector3{0, 1, 0}, 1, 1.0f, 2,
                                            1.0f);
    // The constructor takes no type ids, so they are written into the report's record through a
    // const_cast.
    auto* record = const_cast<EventTypes::EventUpdateCollisionData*>(report.GetRecord());
    record->typeIdA = ActorTypes::Box().id;
    record->typeIdB = ActorTypes::Plane().id;
    // This is the physics report, not EventUpdateCollisionToClient, so no sound is made.
    Trigger(report);
    EXPECT_TRUE(handler.sounds.empty());
}

TEST_F(EffectEventHandlerTest, QuietNearARecentExplosion) {
    Trigger(EventTypes::EventUpdateExplosion(3, 0, 40, Vector3{0, 0, 0}));
    Clear();
    // A box 19 units from the explosion is silenced and one at 21 is heard. A bot even at 1 is
    // heard, so the quiet reaches the box only, out to somewhere between 19 and 21.
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 50.0f, Vector3{19, 0, 0}));
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 50.0f, Vector3{21, 0, 0}));
    Trigger(Collision(ActorTypes::Bot(), ActorTypes::Plane(), 50.0f, Vector3{1, 0, 0}));
    EXPECT_EQ(handler.sounds, (std::vector<std::string>{"CollisionMed", "CollisionPlayer"}));
    // After 999 ms of process time the quiet still holds.
    processes.UpdateProcesses(999);
    Clear();
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 50.0f, Vector3{19, 0, 0}));
    EXPECT_TRUE(handler.sounds.empty());
    processes.UpdateProcesses(1);  // the wait ends
    processes.UpdateProcesses(1);  // and its follow-up forgets the explosion
    // With the count of remembered explosions back to 0, a block at x 19 is heard again.
    EXPECT_EQ(handler.RecentExplosionCount(), 0u);
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 50.0f, Vector3{19, 0, 0}));
    EXPECT_EQ(handler.sounds, std::vector<std::string>{"CollisionMed"});
}

}  // namespace

namespace {

// A handler without processes could never forget an explosion, so it does
// not remember one: blocks there do not fall silent for good.
TEST_F(EffectEventHandlerTest, WithoutProcessesExplosionsAreNotRemembered) {
    handler.Reset();
    // With a null process manager the explosion is not remembered, so a block at x 1 is heard at
    // once.
    handler.Setup(&audio, nullptr, 0);
    Trigger(EventTypes::EventUpdateExplosion(3, 0, 40, Vector3{0, 0, 0}));
    Clear();
    Trigger(Collision(ActorTypes::Box(), ActorTypes::Plane(), 50.0f, Vector3{1, 0, 0}));
    EXPECT_EQ(handler.sounds, std::vector<std::string>{"CollisionMed"});
}

}  // namespace
