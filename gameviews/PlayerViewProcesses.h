#pragma once
// The timed parts of how players look, run by the view's process manager:
// every player bobs, the block the local player would pick up is
// highlighted, a spawned player's starting blocks are shown once their views
// exist, the local player sees the respawn countdown, and a respawned player
// flickers while invincible.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gameviews/TextObj.h"
#include "processes/IProcess.h"

namespace Gfx {
class IDrawObj;
}

namespace GameLogicView {

class ViewBlockMan;
class ViewPlayer;
class ViewPlayerMan;

class PlayerFloat : public ProcessSystem::IProcess {
public:
    explicit PlayerFloat(ViewPlayerMan& manager);
    void OnUpdate(int ms) override;

private:
    ViewPlayerMan& manager;
};

class SelectBlockProc : public ProcessSystem::IProcess {
public:
    SelectBlockProc(std::shared_ptr<ViewPlayer> player, ViewBlockMan* blocks);
    void OnUpdate(int ms) override;
    uint16_t GetSelected() const { return selected; }

private:
    void ClearSelection();

    uint16_t selected = 0xFFFF;
    std::weak_ptr<ViewPlayer> player;
    ViewBlockMan* blocks;
    bool selectedWhileFull = false;
};

class SpawnInitBlocksProccess : public ProcessSystem::IProcess {
public:
    SpawnInitBlocksProccess(ViewPlayerMan* manager, uint16_t playerId, uint16_t firstBlockId,
                            uint16_t lastBlockId);
    void OnUpdate(int ms) override;

private:
    ViewPlayerMan* manager;
    uint16_t playerId;
    uint16_t nextId;
    uint16_t lastId;
};

class PlayerRespawnProc : public ProcessSystem::IProcess {
public:
    // Shows the whole seconds left; the default shows each number in the
    // middle of the window with the "SpawnCountdown" text effect.
    using Display = std::function<void(int seconds)>;

    explicit PlayerRespawnProc(std::shared_ptr<ViewPlayer> player, Display display = nullptr);
    ~PlayerRespawnProc() override;
    void OnUpdate(int ms) override;
    int GetRemaining() const { return remaining; }
    int GetShown() const { return lastShown; }

private:
    void Show(int seconds);

    std::shared_ptr<ViewPlayer> player;
    int remaining;
    int lastShown = -1;
    Display display;
    std::vector<TextObjPtr> texts;
};

class InvincibleFxProc : public ProcessSystem::IProcess {
public:
    explicit InvincibleFxProc(std::shared_ptr<ViewPlayer> player);
    void OnUpdate(int ms) override;
    // Killed early (death, another spawn) or at its end, it takes its state away.
    void Kill() override;

private:
    void SetAlpha(float alpha);
    void Finish();

    std::weak_ptr<ViewPlayer> player;
    std::shared_ptr<Gfx::IDrawObj> drawObj;
    // Which state of the draw object's stack is ours: its depth when pushed.
    size_t stateIndex = 0;
    bool pushed = false;
    bool opaque = true;
    float transparency;
    int elapsed = 0;
    int duration;
    int flickerElapsed = 0;
    int flickerPeriod;
};

}  // namespace GameLogicView
