/*
 * Owns the lazily created single GlobalGameState and its byte flags. The constructor seeds the
 * flags from UserSettings, and every flag access goes through vector::at, which throws
 * std::out_of_range for a bad index.
 */
#include "app/core/GlobalGameState.h"

#include <new>

namespace GameLogicView {

namespace {
GlobalGameState* instance = nullptr;
}

GlobalGameState* GlobalGameState::Instance() {
    // With nothrow, a failed allocation leaves instance null, so the next call tries again.
    if (instance == nullptr) instance = new (std::nothrow) GlobalGameState();
    return instance;
}

void GlobalGameState::Destroy() {
    delete instance;
    instance = nullptr;
}

// userSettings is declared before flags, so it is read from disk before ApplyOptionFlags copies it
// in.
GlobalGameState::GlobalGameState() : userSettings("UserConfig.ini"), flags(FLAG_COUNT, 0) {
    flags[FLAG_HUMAN_PLAYERS] = 1;
    ApplyOptionFlags();
}

void GlobalGameState::SetFlag(std::size_t index, std::uint8_t value) {
    flags.at(index) = value;
}

bool GlobalGameState::GetFlag(std::size_t index) const {
    return flags.at(index) != 0;
}

std::uint8_t GlobalGameState::GetFlagValue(std::size_t index) const {
    return flags.at(index);
}

void GlobalGameState::ApplyOptionFlags() {
    flags.at(FLAG_INVERT_MOUSE_Y) = userSettings.inverty ? 1 : 0;
    flags.at(FLAG_SKIP_TUTORIAL) = userSettings.skiptutorial ? 1 : 0;
    flags.at(FLAG_LOW_DETAIL) = userSettings.lowdetail ? 1 : 0;
}

}  // namespace GameLogicView
