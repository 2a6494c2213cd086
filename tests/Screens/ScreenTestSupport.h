#pragma once
// Shared helpers of the screen tests: a recorder of the flow and feedback
// events that menus send, scratch menu files, and a clean game set-up.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/EventRegistry.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"
#include "tests/TempPath.h"

namespace ScreenTests {

// Notes the names (and, for effects, the effect names) of the events that
// screens send, as they are dispatched. Consumes none.
class FlowRecorder {
public:
    FlowRecorder() {
        using namespace EventTypes;
        for (const EventSystem::EventType* type :
             {&EventCreateMainMenu::StaticType(), &EventCreateInGameMenu::StaticType(),
              &EventCreateStartGameMenu::StaticType(), &EventCreateJoinGameMenu::StaticType(),
              &EventCreateOptionsMenu::StaticType(), &EventCreateCreditsMenu::StaticType(),
              &EventCreateWinScreen::StaticType(), &EventScreenClose::StaticType(),
              &EventScreenOpen::StaticType(), &EventJoinSelectedGame::StaticType(),
              &EventUpdateKeepPlaying::StaticType(), &EventCreateEffect::StaticType(),
              &EventUpdateGameOver::StaticType(), &EventUpdateInitializeGameLogic::StaticType(),
              &EventSetupMultiplayer::StaticType(), &EventShutDownNetLogic::StaticType(),
              &EventShutDownNetView::StaticType(), &EventCommandActorMove::StaticType()}) {
            EventSystem::EventManager::Get().AddListener(*type, &registry,
                                                         [this](const EventSystem::IEvent& event) {
                                                             names.push_back(Describe(event));
                                                             if (onEvent) onEvent(event);
                                                             return false;
                                                         });
        }
    }

    // "VtVCreateEffect UIMouseClick", "LtVGameOver 255 1", "VtLInitializeGameLogic 0"...
    static std::string Describe(const EventSystem::IEvent& event) {
        using namespace EventTypes;
        std::string text = event.GetName();
        if (const auto* effect = event.GetDataAs<EventCreateEffectData>()) {
            text += " " + effect->name;
        } else if (const auto* over = event.GetDataAs<EventUpdateGameOverData>()) {
            text += " " + std::to_string(over->winningTeam) + " " + std::to_string(over->quit);
        } else if (const auto* init = event.GetDataAs<EventUpdateInitializeGameLogicData>()) {
            text += " " + std::to_string(init->noLocalPlayer);
        } else if (const auto* win = event.GetDataAs<EventCreateWinScreenData>()) {
            text += " " + std::to_string(win->team);
        }
        return text;
    }

    // Dispatches what is queued and returns the names seen so far, then forgets them.
    std::vector<std::string> Flush() {
        EventSystem::SafeTickEventManager();
        std::vector<std::string> seen;
        seen.swap(names);
        return seen;
    }

    std::vector<std::string> names;
    std::function<void(const EventSystem::IEvent&)> onEvent;

private:
    EventSystem::EventRegistry registry;
};

inline void DrainEvents() {
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
}

// Every game set-up flag back to 0.
inline void ClearFlags() {
    GameLogicView::GlobalGameState* state = GameLogicView::GlobalGameState::Instance();
    for (std::size_t i = 0; i < GameLogicView::FLAG_COUNT; ++i) state->SetFlag(i, 0);
}

// Each test starts and ends with empty event queues and every flag at 0.
class CleanFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainEvents();
        ClearFlags();
    }
    void TearDown() override {
        DrainEvents();
        ClearFlags();
    }
};

// A scratch file with that text; its path.
inline std::string WriteScratch(const std::string& stem, const std::string& text) {
    const std::string path = TestSupport::UniqueTempPath(stem, ".ini");
    std::ofstream(path) << text;
    return path;
}

// The value of the groupfile key that reaches a scratch file (an absolute
// path) from Config/menus/: enough steps up to reach the root from any depth.
inline std::string GroupFileValue(const std::string& path) {
    std::string up;
    for (int i = 0; i < 32; ++i) up += "../";
    return up + path;
}

inline EventSystem::IEventPtr Pressed(const std::string& action) {
    return std::make_shared<Input::EventIsPressed>(action);
}
inline EventSystem::IEventPtr Released(const std::string& action) {
    return std::make_shared<Input::EventIsReleased>(action);
}

}  // namespace ScreenTests
