/*
 * Timed player visuals, each a game process updated with the milliseconds since its last tick:
 * every player bobs, the block the local player's view ray hits is highlighted, a spawned player's
 * starting blocks are handed over once their views exist, a respawn delay is counted down in whole
 * seconds, and an invincible player flickers under a pushed team material. The processes share no
 * fields; each works through the managers or player handles it was given. All but the bobbing and
 * selection processes kill themselves when their work is done or their target has gone.
 */
#include "gameviews/PlayerViewProcesses.h"

#include <cmath>
#include <string>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_textman.h"
#include "Screens/Button.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/TextMan.h"
#include "gameviews/ViewHud.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "gameviews/ViewTunables.h"
#include "platform/gfx/Fonts.h"

namespace GameLogicView {

using ProcessSystem::PROCESS_GAME;

// ---- PlayerFloat --------------------------------------------------------------

PlayerFloat::PlayerFloat(ViewPlayerMan& playerMan) : IProcess(PROCESS_GAME), manager(playerMan) {}

void PlayerFloat::OnUpdate(int ms) {
    // Milliseconds become seconds for the bob step, so a 16 ms tick passes 0.016 to every player
    // of the manager.
    const float seconds = static_cast<float>(ms) / 1000.0f;
    for (const auto& [id, player] : manager.GetPlayers()) player->FloatStep(seconds);
}

// ---- SelectBlockProc -----------------------------------------------------------

SelectBlockProc::SelectBlockProc(std::shared_ptr<ViewPlayer> localPlayer, ViewBlockMan* blockMan)
    : IProcess(PROCESS_GAME), player(localPlayer), blocks(blockMan) {}

void SelectBlockProc::ClearSelection() {
    // 0xFFFF marks "nothing selected", so there is no highlight to remove.
    if (selected == 0xFFFF) return;
    // A block whose view has already gone is skipped, but the selection is reset either way.
    if (auto block = blocks->Find(selected)) block->RemoveHighlight();
    selected = 0xFFFF;
}

void SelectBlockProc::OnUpdate(int) {
    const std::shared_ptr<ViewPlayer> local = player.lock();
    // Without a local player, block manager or drawn actor the previous highlight is left as it
    // was.
    if (!local || !blocks || !local->GetActor()->GetDrawObj()) return;
    // Holding the flag or being dead means nothing may be picked, so any highlight goes.
    if (local->HasFlag() || local->IsDead()) {
        ClearSelection();
        return;
    }
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    const std::shared_ptr<Gfx::Camera> camera = screen ? screen->GetActiveCamera() : nullptr;
    if (!camera) return;
    // The camera's back vector negated is the direction it looks in.
    Geometry::Vector3 look = Geometry::NegateVector3(camera->GetBack());
    std::shared_ptr<ViewBlock> found = blocks->PickBlock(local->GetBasePosition(), look);
    if (!found) {
        // On a miss the same horizontal direction is tried again pointing downward, so a block at
        // the player's feet is still found.
        look.y = -1.0f;
        found = blocks->PickBlock(local->GetBasePosition(), look);
    }
    if (!found || found->thrown) {
        ClearSelection();
        return;
    }
    const bool full = local->IsPouchFull();
    // With a full pouch only a flag can still be taken, and the highlight shows which case
    // applies.
    const bool pickable = !full || found->IsFlag();
    if (selected == 0xFFFF) {
        found->Highlight(pickable);
    } else if (found->GetId() != selected || full != selectedWhileFull) {
        ClearSelection();
        found->Highlight(pickable);
    } else {
        // Same block, same pouch state: nothing to change.
        return;
    }
    selected = found->GetId();
    selectedWhileFull = full;
}

// ---- SpawnInitBlocksProccess ---------------------------------------------------

SpawnInitBlocksProccess::SpawnInitBlocksProccess(ViewPlayerMan* playerMan, uint16_t id,
                                                 uint16_t firstBlockId, uint16_t lastBlockId)
    : IProcess(PROCESS_GAME),
      manager(playerMan),
      playerId(id),
      nextId(firstBlockId),
      lastId(lastBlockId) {}

void SpawnInitBlocksProccess::OnUpdate(int) {
    if (!manager) {
        Kill();
        return;
    }
    // Only the local player's blocks get the held look and go into the HUD pouch.
    const bool local = playerId == manager->GetLocalPlayerId();
    while (nextId <= lastId) {
        const std::shared_ptr<ViewBlock> block =
            manager->GetBlockMan() ? manager->GetBlockMan()->Find(nextId) : nullptr;
        // When a block or player view does not exist yet, the process returns without dying and
        // resumes from nextId on the next tick, so blocks already handed over are not handed over
        // twice.
        if (!block) return;
        const std::shared_ptr<ViewPlayer> player = manager->FindPlayer(playerId);
        if (!player) return;
        block->HeldLook(local);
        player->TakeBlock(block);
        if (manager->GetHud() && local) manager->GetHud()->PouchAddBlock(block);
        // Incrementing 0xFFFF would wrap to 0, which is still at or below lastId and would loop
        // forever.
        if (nextId == 0xFFFF) break;  // the last id there is
        ++nextId;
    }
    // Reached only once every id up to lastId has been handed over.
    Kill();
}

// ---- PlayerRespawnProc ---------------------------------------------------------

namespace {

constexpr int kCountdownFont = 8;
constexpr const char* kCountdownEffect = "SpawnCountdown";

// A new number in the middle of the window, brought in and faded out by its
// text effect, over a soft shadow.
TextObjPtr ShowCountdownText(int seconds) {
    // The text runs its own effect, which the destructor of PlayerRespawnProc stops.
    TextObjPtr text = TextMan::Instance().RunOnNewText(kCountdownEffect);
    // Sized for the window's height, as the menus' captions are.
    const float scale = Button::CaptionScale();
    text->SetBaseScale({scale, scale});
    text->AddFormat(Platform::DT_CENTER);
    text->SetFontId(kCountdownFont);
    text->SetShadowOffset({0.003f, 0.003f});
    text->SetShadowColour({0.0f, 0.0f, 0.0f, 0.6f});
    text->PushPositions();
    text->PushColours();
    text->SetText(std::to_string(seconds));
    text->Build();
    return text;
}

}  // namespace

// The countdown starts from the tunable respawn delay in milliseconds.
PlayerRespawnProc::PlayerRespawnProc(std::shared_ptr<ViewPlayer> deadPlayer, Display shown)
    : IProcess(PROCESS_GAME),
      player(std::move(deadPlayer)),
      remaining(ViewTunables::Get().respawnDelayMs),
      display(std::move(shown)) {}

// Every number it made is stopped and made invisible, so no digit stays on screen when the process
// dies early.
PlayerRespawnProc::~PlayerRespawnProc() {
    for (const TextObjPtr& text : texts) {
        text->StopRunner();
        text->SetColourAlpha(0.0f);
    }
}

void PlayerRespawnProc::OnUpdate(int ms) {
    if (!player) {
        Kill();
        return;
    }
    remaining -= ms;
    // Below 1 ms left the respawn is due and the countdown ends without showing 0.
    if (remaining < 1) {
        Kill();
        return;
    }
    // Rounds up to whole seconds: 2500 ms shows 3, 2000 ms shows 2 and 1 ms shows 1; a number is
    // shown only when it changes.
    const int seconds = (remaining + 999) / 1000;
    if (seconds != lastShown) Show(seconds);
}

void PlayerRespawnProc::Show(int seconds) {
    // A given display callback replaces the default text entirely.
    if (display) {
        display(seconds);
    } else {
        // Earlier numbers play their own effect out.
        texts.push_back(ShowCountdownText(seconds));
    }
    // The first number of a countdown is silent.
    if (lastShown > 0) {
        // lastShown starts at -1, so the first number queues no effect and each later change does.
        EventSystem::SafeQueueEvent(
            new EventTypes::EventCreateEffect(kCountdownEffect, {0, 0, 0}, {0, 1, 0}, 0));
    }
    // Remembered both for the change test in OnUpdate and for the silent-first rule above.
    lastShown = seconds;
}

// ---- InvincibleFxProc ----------------------------------------------------------

namespace {
constexpr int kInvincibleMaterialTeam0 = 22;
constexpr int kInvincibleMaterialTeam1 = 23;
}  // namespace

InvincibleFxProc::InvincibleFxProc(std::shared_ptr<ViewPlayer> invinciblePlayer)
    : IProcess(PROCESS_GAME),
      player(invinciblePlayer),
      transparency(ViewTunables::Get().invincibleTransparency),
      duration(ViewTunables::Get().invincibleMs),
      flickerPeriod(ViewTunables::Get().invincibleFlickerTimeMs) {
    // Without a player or a draw object nothing is pushed, and SetAlpha and Finish then do
    // nothing.
    if (!invinciblePlayer) return;
    drawObj = invinciblePlayer->GetActor()->GetDrawObj();
    if (!drawObj) return;
    Gfx::GfxState state;
    // Team 0 gets one material and any other team value the other.
    state.RequestMaterial(invinciblePlayer->GetTeam() == 0 ? kInvincibleMaterialTeam0
                                                           : kInvincibleMaterialTeam1);
    state.alpha = 1.0f;
    drawObj->PushState(state);
    // The index of the state just pushed is the top of the stack.
    stateIndex = drawObj->StateCount() - 1;
    pushed = true;
}

void InvincibleFxProc::SetAlpha(float alpha) {
    // The bound check keeps a stack that has since shrunk below our index from being written past
    // its end.
    if (pushed && drawObj && stateIndex < drawObj->StateCount())
        drawObj->StateAt(stateIndex).alpha = alpha;
}

void InvincibleFxProc::Finish() {
    if (!pushed || !drawObj) return;
    // Alpha goes back to opaque first, so a state that cannot be popped because others lie above
    // it is at least left fully visible.
    SetAlpha(1.0f);
    // Only our own state goes, and only while it is still on top.
    if (stateIndex == drawObj->StateCount() - 1) drawObj->PopState();
    // Cleared so a second Kill or Finish does not pop someone else's state.
    pushed = false;
}

void InvincibleFxProc::Kill() {
    Finish();
    // Finish runs before the base Kill so the state is removed however the process ends.
    IProcess::Kill();
}

void InvincibleFxProc::OnUpdate(int ms) {
    // A player that has gone ends the effect at once.
    if (player.expired()) {
        Kill();
        return;
    }
    elapsed += ms;
    flickerElapsed += ms;
    // The toggle fires on the first tick past the period and the excess is dropped; with a 100 ms
    // period and 16 ms ticks it fires at 112 ms. The first toggle makes the player transparent,
    // since opaque starts true.
    if (flickerElapsed > flickerPeriod) {
        if (!opaque) {
            SetAlpha(1.0f);
            opaque = true;
        } else {
            SetAlpha(transparency);
            opaque = false;
        }
        flickerElapsed = 0;
    }
    // Kill here also pops the state through the override.
    if (elapsed > duration) Kill();
}

}  // namespace GameLogicView
