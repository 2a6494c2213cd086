/*
 * Turns game events into sounds and particle effects. Setup stores the audio and process managers,
 * fills the name-to-effect table and binds eleven event handlers, and Reset undoes the binding and
 * empties the tables. Named requests go through OnCreateEffect, which picks one of an entry's
 * sounds at random and adds its particle template; the other handlers use fixed sounds and
 * templates for spawns, deaths, collisions, explosions, bombs and flags. Sounds reach audio
 * through StartSound or PlayEffectAt, and particles through AddParticles and StartParticleEffect.
 * Explosions are remembered for a configured time so that block collisions near them stay quiet,
 * and the shared self cell lets the delayed forgetting find the handler, or find null once it is
 * destroyed.
 */
#include "gameviews/EffectEventHandler.h"

#include <AL/al.h>

#include <cmath>

#include "Audio/AudioMan.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_spatial.h"
#include "INI/IniFile.h"
#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gamelogic/ActorTypes.h"
#include "processes/FunctorProcess.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

namespace {

constexpr const char* kConfigPath = "Config/Config.ini";
// Recoverer id meaning nobody recovered the flag; OnFlagRecovered then picks the auto-recover
// sound and template.
constexpr uint16_t kNoActor = 0xFFFF;
// State tag that marks a created actor for the bomb-spawn sound and particles in OnCreateActor.
constexpr uint32_t kBombStateTag = 9;
// Direction for particle effects that rise from a point.
const Geometry::Vector3 kUp{0.0f, 1.0f, 0.0f};

// Packs a vector into the three-float x, y, z array that the audio calls take.
std::array<float, 3> ToArray(const Geometry::Vector3& v) {
    return {v.x, v.y, v.z};
}

// True only when the global state exists and asks for reduced detail, so with no global state
// particles still show.
bool ReducedDetail() {
    GlobalGameState* state = GlobalGameState::Instance();
    return state && state->IsReducedDetail();
}

// Coarse class of one side of a collision, used by OnCollision to decide which pairs make a sound.
enum ContactClass { CONTACT_OTHER, CONTACT_PLAYER, CONTACT_BLOCK, CONTACT_GROUND };

// Compares the type id against the registered actor types: bots and characters are players, the
// three box kinds are blocks, the plane is ground, and anything else is other.
ContactClass ClassOf(uint32_t typeId) {
    if (typeId == ActorTypes::Bot().id || typeId == ActorTypes::Character().id)
        return CONTACT_PLAYER;
    if (typeId == ActorTypes::Box().id || typeId == ActorTypes::MasslessBox().id ||
        typeId == ActorTypes::Solid().id)
        return CONTACT_BLOCK;
    if (typeId == ActorTypes::Plane().id) return CONTACT_GROUND;
    return CONTACT_OTHER;
}

}  // namespace

// The shared cell holds a pointer back to this handler so that processes can copy the cell and
// later check whether the handler still exists.
EffectEventHandler::EffectEventHandler() : self(std::make_shared<EffectEventHandler*>(this)) {}

// Nulling the cell makes any pending forget-explosion functor that holds a copy do nothing.
EffectEventHandler::~EffectEventHandler() {
    *self = nullptr;
}

// Voices and remembered explosions are not touched here; only the managers, listener bindings,
// actor emitters and effect table are dropped.
void EffectEventHandler::Reset() {
    audio = nullptr;
    processes = nullptr;
    EventSystem::EventManager::Get().RemoveRegistry(&listeners);
    actorEmitters.clear();
    effects.clear();
}

// When called again it must follow Reset, because the listeners are bound into the same registry
// and AddEffect appends sounds to entries that already exist.
void EffectEventHandler::Setup(Audio::AudioMan* audioMan, ProcessSystem::ProcessManager* manager,
                               uint8_t menuOnlyFlag) {
    audio = audioMan;
    processes = manager;
    // A nonzero value both trims the effect table and silences PlaySound and PlaySoundAt.
    menuOnly = menuOnlyFlag;
    BuildEffectTable(menuOnlyFlag);
    RegisterListeners();
}

void EffectEventHandler::AddEffect(const std::string& name, std::vector<std::string> sounds,
                                   int32_t particle, uint8_t oneVoice) {
    // operator[] creates the entry on first use; a second call with the same name appends its
    // sounds and overwrites particle and oneVoice.
    EffectEntry& entry = effects[name];
    entry.sounds.insert(entry.sounds.end(), sounds.begin(), sounds.end());
    entry.particle = particle;
    entry.oneVoice = oneVoice;
}

// With a flag of zero the game effects go in first; the five interface effects are added in both
// modes. A particle value is a template id, and -1 means none.
void EffectEventHandler::BuildEffectTable(uint8_t menuOnlyFlag) {
    if (menuOnlyFlag == 0) {
        AddEffect("SelfDeathCue", {"DeathSelfVO", "DeathSelfVO2", "DeathSelfVO3", "DeathSelfVO4"},
                  -1);
        AddEffect("SelfDeath", {"DeathSelf"}, 15);
        AddEffect("KilledSomeoneCue", {"KilledSomeoneVO", "KilledSomeoneVO2", "KilledSomeoneVO3"},
                  -1);
        AddEffect("SelfBombExplode", {"BoomVO", "BoomVO2"}, -1);
        AddEffect("SelfCelebrate", {"CelebrateVO1", "CelebrateVO2", "CelebrateVO3"}, -1);
        AddEffect("AddBlockToPouch", {"AddBlockToPouchUI"}, -1);
        AddEffect("AddBlockToFullPouch", {"AddBlockToFullPouch"}, -1);
        AddEffect("ThrowBlockEmptyPouch", {"AddBlockToFullPouch"}, -1);
        AddEffect("CreateSpeechBubbleTutorial", {"SpeechBubblePopupTutorial"}, -1);
        AddEffect("CreateSpeechBubble", {"SpeechBubblePopup"}, -1);
        AddEffect("SpawnCountdown", {"SpawnCountdown"}, -1);
        AddEffect("ThrowBlockSelf", {}, 24);
        AddEffect("DemonScoreHud", {}, 25);
        AddEffect("AngelScoreHud", {}, 26);
        AddEffect("FlagCapFriendly", {"FlagCapFriendly"}, -1);
        AddEffect("FlagCapEnemy", {"FlagCapEnemy"}, -1);
        AddEffect("FlagCaptureAtFlag", {}, 34);
        // With oneVoice 1, a new play of these stops the previous emitter under the same voice
        // key, so the announcements do not overlap.
        AddEffect("AngelFlagTaken", {"AngelFlagTaken"}, -1, 1);
        AddEffect("DemonFlagTaken", {"DemonFlagTaken"}, -1, 1);
        AddEffect("AngelScore", {"AngelScore"}, -1, 1);
        AddEffect("DemonScore", {"DemonScore"}, -1, 1);
        AddEffect("Jump", {}, 0);
        AddEffect("JumpSelf", {"JumpSelf1", "JumpSelf2", "JumpSelf3"}, -1);
    }
    AddEffect("UIMouseClick", {"UIMouseClick"}, -1);
    AddEffect("UIMouseOver", {"UIMouseOver"}, -1);
    AddEffect("UIMouseOut", {"UIMouseOut"}, -1);
    AddEffect("Vumba", {"Vumba1", "Vumba2"}, -1);
    AddEffect("Credits", {"Credits"}, -1);
}

// Each binding routes one event type to one member through the listeners registry, which Reset
// removes from the event manager.
void EffectEventHandler::RegisterListeners() {
    using namespace EventTypes;
    using EventSystem::BindHandler;
    using Self = EffectEventHandler;
    BindHandler(listeners, EventCreateEffect::StaticType(), *this, &Self::OnCreateEffect);
    BindHandler(listeners, EventUpdateActorMove::StaticType(), *this, &Self::OnActorMove);
    BindHandler(listeners, EventUpdateActorSpawn::StaticType(), *this, &Self::OnActorSpawn);
    BindHandler(listeners, EventUpdateActorDeath::StaticType(), *this, &Self::OnActorDeath);
    BindHandler(listeners, EventCommandWhistle::StaticType(), *this, &Self::OnWhistle);
    BindHandler(listeners, EventUpdateThrowBlock::StaticType(), *this, &Self::OnThrowBlock);
    BindHandler(listeners, EventUpdateCollisionToClient::StaticType(), *this, &Self::OnCollision);
    BindHandler(listeners, EventUpdateExplosion::StaticType(), *this, &Self::OnExplosion);
    BindHandler(listeners, EventUpdateCreateActor::StaticType(), *this, &Self::OnCreateActor);
    BindHandler(listeners, EventUpdateFlagCaptured::StaticType(), *this, &Self::OnFlagCaptured);
    BindHandler(listeners, EventUpdateFlagRecovered::StaticType(), *this, &Self::OnFlagRecovered);
}

// Sound with no position; dropped entirely in menu-only mode.
void EffectEventHandler::PlaySound(const std::string& name) {
    if (!menuOnly) StartSound(name, nullptr);
}

void EffectEventHandler::PlaySoundAt(const std::string& name, const Geometry::Vector3& position) {
    if (!menuOnly) StartSound(name, &position);
}

// With no audio manager nothing plays; a non-null position selects the positional call.
void EffectEventHandler::StartSound(const std::string& name, const Geometry::Vector3* position) {
    if (!audio) return;
    if (position) {
        audio->PlaySoundAt(ToArray(*position), name);
    } else {
        audio->PlaySound(name);
    }
}

// Returns the started emitter so OnCreateEffect can keep it for one-voice effects; returns null
// when there is no audio or no emitter for the name. Only effects whose audio description is
// positional are moved to the position.
std::shared_ptr<Audio::Emitter> EffectEventHandler::PlayEffectAt(
    const std::string& name, const Geometry::Vector3& position) {
    if (!audio) return nullptr;
    std::shared_ptr<Audio::Emitter> emitter = audio->GetEmitter(name);
    if (!emitter) return nullptr;
    if (audio->FindEffect(name).positional) emitter->SetPosition(ToArray(position));
    audio->Start(emitter);
    return emitter;
}

// A template of -1 means no particles; reduced detail drops unforced effects before they reach
// StartParticleEffect.
void EffectEventHandler::AddParticles(int32_t templateId, const Geometry::Vector3& position,
                                      const Geometry::Vector3& direction, bool force,
                                      uint8_t noCull, const Geometry::Quaternion& orientation) {
    if (templateId == -1) return;
    if (ReducedDetail() && !force) return;
    StartParticleEffect(templateId, position, direction, noCull, orientation);
}

// Compares squared distances, so no square root is needed: with radius 20 the stored value is 400,
// so a point 19 away (361) counts and one 21 away (441) does not.
bool EffectEventHandler::IsNearRecentExplosion(const Geometry::Vector3& point) const {
    for (const Explosion& explosion : explosions) {
        const float dx = point.x - explosion.centre.x;
        const float dy = point.y - explosion.centre.y;
        const float dz = point.z - explosion.centre.z;
        if (dx * dx + dy * dy + dz * dz < explosion.radiusSquared) return true;
    }
    return false;
}

// The sign is ignored, so -45 and 45 both give IMPACT_MEDIUM. The bands are [0,10) none, [10,40)
// slow, [40,60) medium and 60 or more fast; the result indexes the four-entry tables in
// OnCollision.
int EffectEventHandler::ImpactClass(float impactSpeed) {
    const float speed = std::fabs(impactSpeed);
    if (speed < 10.0f) return IMPACT_NONE;
    if (speed < 40.0f) return IMPACT_SLOW;
    if (speed < 60.0f) return IMPACT_MEDIUM;
    return IMPACT_FAST;
}

// Returns true on every path, even without data, while every other handler here returns false.
bool EffectEventHandler::OnCreateEffect(const EventSystem::IEvent& event) {
    const auto* request = event.GetDataAs<EventTypes::EventCreateEffectData>();
    if (!request) return true;
    // An unknown name gets an empty entry and plays nothing.
    const EffectEntry& entry = effects[request->name];
    // Senders without a voice key of their own key one-voice effects by the
    // place's x coordinate.
    const float voiceKey = request->voiceKey != EventTypes::EventCreateEffectData::kNoVoiceKey
                               ? static_cast<float>(request->voiceKey)
                               : request->position.x;
    if (!entry.sounds.empty()) {
        // For one-voice effects, the emitter kept under this key is stopped and forgotten before
        // the new sound starts.
        if (entry.oneVoice) {
            auto voice = voices.find(voiceKey);
            if (voice != voices.end()) {
                if (voice->second) voice->second->Stop();
                voices.erase(voice);
            }
        }
        // The range covers every sound index (0 to 2 for three sounds), and the std::min below
        // keeps the index inside the vector whatever Next returns.
        random.SetRange(0, static_cast<long>(entry.sounds.size()) - 1);
        const auto index = static_cast<std::size_t>(random.Next());
        std::shared_ptr<Audio::Emitter> emitter =
            PlayEffectAt(entry.sounds[std::min(index, entry.sounds.size() - 1)], request->position);
        // Only a started emitter is kept, so a key whose play failed keeps no entry.
        if (entry.oneVoice && emitter) voices[voiceKey] = emitter;
    }
    // Particles are added even for entries without sounds; entries whose particle is -1 add none.
    AddParticles(entry.particle, request->position, request->direction, entry.forceParticle != 0,
                 request->noCull, request->orientation);
    return true;
}

// Null emitters are ignored; one actor can carry several emitters because the table is a multimap.
void EffectEventHandler::AttachEmitter(uint16_t actorId, std::shared_ptr<Audio::Emitter> emitter) {
    if (emitter) actorEmitters.emplace(actorId, std::move(emitter));
}

// Moves every live emitter attached to the actor to its new position and prunes the ones that are
// finished.
bool EffectEventHandler::OnActorMove(const EventSystem::IEvent& event) {
    const auto* move = event.GetDataAs<EventTypes::EventUpdateActorMoveData>();
    if (!move) return false;
    auto range = actorEmitters.equal_range(move->actorId);
    for (auto it = range.first; it != range.second;) {
        Audio::Emitter& emitter = *it->second;
        const ALint state = emitter.GetState();
        // An emitter counts as alive while it has a source in the initial, playing or paused
        // state; any other emitter is erased, which together with Reset is how this table shrinks.
        if (!emitter.HasSource() ||
            (state != AL_INITIAL && state != AL_PLAYING && state != AL_PAUSED)) {
            // erase returns the next iterator, so the loop stays valid while removing.
            it = actorEmitters.erase(it);
            continue;
        }
        emitter.SetPosition(ToArray(move->position));
        ++it;
    }
    return false;
}

bool EffectEventHandler::OnActorSpawn(const EventSystem::IEvent& event) {
    const auto* spawn = event.GetDataAs<EventTypes::EventUpdateActorSpawnData>();
    if (!spawn) return false;
    PlaySoundAt("Spawn", spawn->position);
    // Spawn particles start one unit below the spawn point and head downward.
    const Geometry::Vector3 below{spawn->position.x, spawn->position.y - 1.0f, spawn->position.z};
    AddParticles(9, below, Geometry::Vector3{0.0f, -1.0f, 0.0f});
    return false;
}

bool EffectEventHandler::OnActorDeath(const EventSystem::IEvent& event) {
    const auto* death = event.GetDataAs<EventTypes::EventUpdateActorDeathData>();
    if (!death) return false;
    PlaySoundAt("Death3D", death->point);
    // One effect goes against the hit direction and a second one rises from the same point.
    AddParticles(18, death->point, Geometry::NegateVector3(death->direction));
    AddParticles(33, death->point, kUp);
    return false;
}

bool EffectEventHandler::OnWhistle(const EventSystem::IEvent&) {
    PlaySound("Whistle");
    return false;
}

bool EffectEventHandler::OnThrowBlock(const EventSystem::IEvent& event) {
    const auto* thrown = event.GetDataAs<EventTypes::EventUpdateThrowBlockData>();
    // The sound plays at the thrower's position.
    if (thrown) PlaySoundAt("ThrowBlock3D", thrown->throwerPosition);
    return false;
}

// Only the logic's copy of an impact counts: a host also sees the physics
// report under the same name, and a client sees the copy alone.
bool EffectEventHandler::OnCollision(const EventSystem::IEvent& event) {
    const auto* hit = event.GetDataAs<EventTypes::EventUpdateCollisionToClientData>();
    if (!hit) return false;
    // Both orders of the pair are tested below, since either side may be the block or the player.
    const ContactClass a = ClassOf(hit->typeIdA);
    const ContactClass b = ClassOf(hit->typeIdB);
    const auto blockOrGround = [](ContactClass c) {
        return c == CONTACT_BLOCK || c == CONTACT_GROUND;
    };
    const int impact = ImpactClass(hit->impactSpeed);
    const char* sound = nullptr;
    int32_t particle = -1;
    Geometry::Vector3 point = hit->contactPoint;
    // A block against a block or the ground sounds by impact class, except inside a remembered
    // explosion's radius, where it is skipped.
    if ((a == CONTACT_BLOCK && blockOrGround(b)) || (b == CONTACT_BLOCK && blockOrGround(a))) {
        if (IsNearRecentExplosion(hit->contactPoint)) return false;
        // The effect point moves 0.1 against the contact normal: with normal (0,1,0) and contact y
        // 5.0 it lands at y 4.9.
        point.x -= 0.1f * hit->contactNormal.x;
        point.y -= 0.1f * hit->contactNormal.y;
        point.z -= 0.1f * hit->contactNormal.z;
        static const char* const kSounds[] = {nullptr, "CollisionSlow", "CollisionMed",
                                              "CollisionFast"};
        static const int32_t kParticles[] = {-1, 19, 20, 21};
        // IMPACT_NONE maps to a null sound, which returns below before anything plays.
        sound = kSounds[impact];
        particle = kParticles[impact];
    } else if (((a == CONTACT_PLAYER && blockOrGround(b)) ||
                (b == CONTACT_PLAYER && blockOrGround(a))) &&
               impact >= IMPACT_MEDIUM) {
        // A player hitting a block or the ground sounds only at medium impact or faster, with the
        // same template as a slow block hit, at the unshifted contact point.
        sound = "CollisionPlayer";
        particle = 19;
    }
    // Player against player, and any pair with an other-class side, leave sound null and produce
    // nothing.
    if (!sound) return false;
    PlaySoundAt(sound, point);
    AddParticles(particle, point, hit->contactNormal);
    return false;
}

bool EffectEventHandler::OnExplosion(const EventSystem::IEvent& event) {
    const auto* explosion = event.GetDataAs<EventTypes::EventUpdateExplosionData>();
    if (!explosion) return false;
    // Remembered before playing so that collisions handled after this event see it.
    RememberExplosion(explosion->position);
    PlaySoundAt("Explosion", explosion->position);
    AddParticles(5, explosion->position, Geometry::Vector3{0.0f, 0.0f, 1.0f});
    return false;
}

// Time and radius are read from config once, on the first explosion, and every handler shares
// them; the defaults are 1000 and 20.
void EffectEventHandler::RememberExplosion(const Geometry::Vector3& position) {
    static const unsigned ignoreTime =
        Utility::IniFile::ReadUInt(kConfigPath, "VIEW", "CollisionEffectIgnoreTime", 1000);
    static const float ignoreRadius =
        Utility::IniFile::ReadFloat(kConfigPath, "VIEW", "CollisionEffectIgnoreRadius", 20.0f);
    // Without processes nothing would ever forget it, and blocks there would
    // stay silent for good.
    if (!processes) return;
    // Each explosion gets a new id so that ForgetExplosion removes exactly this entry, even when
    // another explosion shares its centre.
    const uint32_t id = explosionCounter++;
    explosions.push_back(Explosion{id, position, ignoreRadius * ignoreRadius});
    // The wait runs for ignoreTime in the process manager, then the functor forgets the explosion.
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(static_cast<int>(ignoreTime));
    // The lambda copies the shared cell rather than this, so a handler destroyed during the wait
    // is seen as null.
    std::shared_ptr<EffectEventHandler*> owner = self;
    wait->SetNext(ProcessSystem::MakeFunctorProcess([owner, id] {
        if (*owner) (*owner)->ForgetExplosion(id);
    }));
    processes->Attach(wait);
}

void EffectEventHandler::ForgetExplosion(uint32_t id) {
    // Does nothing if the id is already gone.
    explosions.remove_if([id](const Explosion& e) { return e.id == id; });
}

bool EffectEventHandler::OnCreateActor(const EventSystem::IEvent& event) {
    const auto* actor = event.GetDataAs<EventTypes::EventUpdateCreateActorData>();
    // Only actors with the bomb state tag get effects.
    if (!actor || actor->tags.stateTag != kBombStateTag) return false;
    PlaySoundAt("BombSpawn", actor->position);
    AddParticles(22, actor->position, Geometry::Vector3{0.0f, 0.0f, 1.0f});
    return false;
}

bool EffectEventHandler::OnFlagCaptured(const EventSystem::IEvent& event) {
    const auto* capture = event.GetDataAs<EventTypes::EventUpdateFlagCapturedData>();
    if (!capture) return false;
    PlaySoundAt("FlagCap3D", capture->capturePoint);
    const Geometry::Vector3& p = capture->capturePoint;
    // Capture particles start six units below the capture point and rise.
    AddParticles(11, Geometry::Vector3{p.x, p.y - 6.0f, p.z}, kUp);
    return false;
}

bool EffectEventHandler::OnFlagRecovered(const EventSystem::IEvent& event) {
    const auto* recovery = event.GetDataAs<EventTypes::EventUpdateFlagRecoveredData>();
    if (!recovery) return false;
    // A recoverer of kNoActor picks the auto-recover sound and template 13; any real recoverer
    // picks the other sound and template 12.
    const bool byItself = recovery->recovererId == kNoActor;
    PlaySoundAt(byItself ? "FlagAutoRecover3D" : "FlagRecover3D", recovery->lyingPosition);
    // Both places get effects: where the flag lay and its home position.
    PlaySoundAt("FlagSpawn3D", recovery->homePosition);
    AddParticles(byItself ? 13 : 12, recovery->lyingPosition, kUp);
    AddParticles(14, recovery->homePosition, kUp);
    return false;
}

// Skips silently when there is no draw screen, spatial or particle manager.
void EffectEventHandler::StartParticleEffect(int32_t templateId, const Geometry::Vector3& position,
                                             const Geometry::Vector3& direction, uint8_t noCull,
                                             const Geometry::Quaternion& orientation) {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    Gfx::ParticleMan* particles =
        screen && screen->GetSpatial() ? screen->GetSpatial()->GetParticleMan() : nullptr;
    if (particles) {
        particles->AddParticleEffect(templateId, position, direction, noCull != 0, orientation);
    }
}

}  // namespace GameLogicView
