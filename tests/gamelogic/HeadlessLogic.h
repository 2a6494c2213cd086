#pragma once
// A game logic without window, graphics or human view, for tests of the game
// rules: a VumbaGameLogic with a RecordingGameView attached, driven frame by
// frame with a fixed step the way the main loop drives it (one event tick,
// then the logic's frame).
//
//     HeadlessLogic game;
//     game.StartGame();                  // initialised and running
//     game.Queue(std::make_shared<EventTypes::EventCommandActorJump>(id));
//     game.Frames(3);
//     EXPECT_EQ(game.View().Count("LtVUpdateJump"), 1u);
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/IGameView.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {
namespace Testing {

// Every event the logic sends to its views (and the logic's own block and
// bomb events), by name.
inline const std::vector<const char*>& LogicToViewEventNames() {
    static const std::vector<const char*> names = {
        "LtVInitializeGameView",
        "LtVStartGame",
        "LtVJoinConfirmed",
        "LtVEventUpdateCreateActor",
        "LtVEventUpdateDeleteActor",
        "LtVUpdateActorMove",
        "LtVCollision",
        "LtVUpdateJump",
        "LtVUpdatePickUpBlock",
        "LtoVUpdateThrowBlock",
        "LtVUpdateActorDeath",
        "LtVUpdateActorSpawn",
        "LtVHeldBlocks",
        "LtVBlockInactive",
        "LtVBlockFade",
        "LtVUpdateDetachBlock",
        "VtLUpdateExplosion",
        "VtLCreateBlock",
        "LtVFlagGrabbed",
        "LtVFlagDropped",
        "LtVFlagCaptured",
        "LtVFlagRecovered",
        "LtVFlagStatus",
        "LtVTeamVictory",
        "LtVGameOver",
        "LtVCapPtCreated",
        "LtVBotFollowPlyaer",
    };
    return names;
}

// A view that keeps every event it hears, in the order heard, with the frame
// in which it arrived. It consumes nothing.
class RecordingGameView : public IGameView {
public:
    struct Record {
        EventSystem::EventType type;
        EventSystem::IEventDataPtr data;
        int frame;

        std::string Name() const { return type.name != nullptr ? type.name : ""; }
        // The payload as record class T, or null (another class of the name).
        template <class T>
        const T* As() const {
            return dynamic_cast<const T*>(data.get());
        }
    };

    explicit RecordingGameView(const std::vector<const char*>& names = LogicToViewEventNames()) {
        for (const char* name : names) Listen(name);
    }

    // Records one more event name.
    void Listen(const char* name) {
        EventSystem::EventManager::Get().AddListener(
            EventSystem::EventType(name), &registry, [this](const EventSystem::IEvent& event) {
                records.push_back(Record{event.GetType(), event.GetData(), frame});
                return false;
            });
    }

    void OnAttach() override {}
    void VOnUpdate(int) override { ++updates; }
    void VOnRender(int) override {}

    const std::vector<Record>& Records() const { return records; }
    void Clear() { records.clear(); }
    int Updates() const { return updates; }
    void SetFrame(int current) { frame = current; }

    size_t Count(const std::string& name) const {
        size_t count = 0;
        for (const Record& record : records) count += record.Name() == name ? 1 : 0;
        return count;
    }
    // Every record of the name whose payload is of class T, in order.
    template <class T>
    std::vector<const T*> All(const std::string& name) const {
        std::vector<const T*> found;
        for (const Record& record : records) {
            if (record.Name() != name) continue;
            if (const T* data = record.As<T>()) found.push_back(data);
        }
        return found;
    }
    // The last record of the name whose payload is of class T, or null.
    template <class T>
    const T* Last(const std::string& name) const {
        const std::vector<const T*> found = All<T>(name);
        return found.empty() ? nullptr : found.back();
    }
    // Position of the first record of the name, or -1.
    int IndexOf(const std::string& name) const {
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].Name() == name) return static_cast<int>(i);
        }
        return -1;
    }
    // The names heard, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Record& record : records) names.push_back(record.Name());
        return names;
    }

private:
    std::vector<Record> records;
    int updates = 0;
    int frame = 0;
    EventSystem::EventRegistry registry;
};

class HeadlessLogic {
public:
    static constexpr int kStepMs = 16;
    static constexpr uint8_t kNoLevelChoice = 9;

    HeadlessLogic() {
        DrainEvents();
        ResetSettings();
        logic = std::make_unique<VumbaGameLogic>();
        view = std::make_shared<RecordingGameView>();
        logic->AddView(view);
    }

    ~HeadlessLogic() {
        logic.reset();
        view.reset();
        DrainEvents();
        ResetSettings();
    }

    HeadlessLogic(const HeadlessLogic&) = delete;
    HeadlessLogic& operator=(const HeadlessLogic&) = delete;

    VumbaGameLogic& Logic() { return *logic; }
    RecordingGameView& View() { return *view; }
    int FrameCount() const { return frames; }

    // One pass of the main loop: the event tick, then the logic's frame.
    void Frame(int ms = kStepMs) {
        ++frames;
        view->SetFrame(frames);
        EventSystem::SafeTickEventManager();
        logic->OnUpdate(ms);
    }
    void Frames(int count, int ms = kStepMs) {
        for (int i = 0; i < count; ++i) Frame(ms);
    }
    // Runs frames until the condition holds; false when it did not within
    // maxFrames.
    bool RunUntil(const std::function<bool()>& condition, int maxFrames, int ms = kStepMs) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Frame(ms);
        }
        return condition();
    }

    bool Queue(const EventSystem::IEventPtr& event) {
        return EventSystem::SafeQueueEventPtr(event);
    }

    // "VtLInitializeGameLogic", then frames until the logic runs and
    // "LtVStartGame" has reached the views. By default the game has no local
    // player, like the game behind the menus.
    bool StartGame(uint8_t noLocalPlayer = 1) {
        Queue(std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(noLocalPlayer));
        return RunUntil([this] { return view->Count("LtVStartGame") > 0; }, 10);
    }

    // Pauses the game as the in-game menu does (GlobalGameState flag 12).
    static void SetPaused(bool paused) {
        if (GlobalGameState* settings = GlobalGameState::Instance()) {
            settings->SetFlag(FLAG_PAUSED, paused ? 1 : 0);
        }
    }

private:
    // Events another test left queued must not reach this logic.
    static void DrainEvents() {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }
    static void ResetSettings() {
        if (GlobalGameState* settings = GlobalGameState::Instance()) {
            settings->SetFlag(FLAG_PAUSED, 0);
            settings->SetFlag(FLAG_GAME_STARTED, 0);
            settings->SetFlag(FLAG_TEAM, 0);
            // The rule tests build their own scenes: a level choice that
            // Levels/levels.ini does not name leaves the world empty.
            settings->SetFlag(FLAG_LEVEL, kNoLevelChoice);
        }
    }

    std::unique_ptr<VumbaGameLogic> logic;
    std::shared_ptr<RecordingGameView> view;
    int frames = 0;
};

}  // namespace Testing
}  // namespace GameLogicView
