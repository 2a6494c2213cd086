#pragma once
// The actions that menu buttons carry. Dispatch turns an action name into
// changes of the game set-up in GlobalGameState and into the events that open
// screens, start and end games and set up networking.
#include <string>

namespace GameLogicView {
namespace ScreenActions {

// Runs the action of that name; a name it does not know (for instance "none",
// the action of decoration) changes nothing. False for such a name.
bool Dispatch(const std::string& action);

// Queues "VtVCreateEffect" for a user-interface sound or effect by its name.
void QueueUiEffect(const std::string& effectName);

}  // namespace ScreenActions
}  // namespace GameLogicView
