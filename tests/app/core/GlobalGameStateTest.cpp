/*
 * Checks the GlobalGameState singleton under a temporary config home supplied by AppDataTest. User
 * settings are read when Instance first creates the object, so a test that wants a settings file
 * writes it before that call. The fixture destroys the instance after each test, so every test
 * starts without one.
 */
#include <gtest/gtest.h>

#include "app/core/GlobalGameState.h"
#include "tests/app/core/AppDataEnvironment.h"

using GameLogicView::GlobalGameState;

namespace {

class GlobalGameStateTest : public TestSupport::AppDataTest {
protected:
    // Without this, the next test's Instance would return an object that read the settings of an
    // earlier, already removed folder.
    ~GlobalGameStateTest() override { GlobalGameState::Destroy(); }
};

TEST_F(GlobalGameStateTest, FreshStateWithoutUserFile) {
    GlobalGameState* state = GlobalGameState::Instance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(GlobalGameState::Instance(), state);
    for (std::size_t flag = 0; flag < GameLogicView::FLAG_COUNT; ++flag) {
        SCOPED_TRACE(flag);
        // A fresh state is all zeros except the human-player count, which starts at one.
        EXPECT_EQ(state->GetFlagValue(flag), flag == GameLogicView::FLAG_HUMAN_PLAYERS ? 1 : 0);
    }
    EXPECT_EQ(state->GetUserSettings().width, 1024u);
}

TEST_F(GlobalGameStateTest, UserPreferencesSetTheirFlags) {
    WriteSettings("[UserConfig]\ninverty = 1\n");
    GlobalGameState* state = GlobalGameState::Instance();
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_INVERT_MOUSE_Y));
    EXPECT_FALSE(state->GetFlag(GameLogicView::FLAG_LOW_DETAIL));
    EXPECT_FALSE(state->GetFlag(GameLogicView::FLAG_SKIP_TUTORIAL));
    // Only inverty is given, so the height falls back to the default 768.
    EXPECT_EQ(state->GetUserSettings().height, 768u);

    // The options menu changes the settings and applies them again.
    state->GetUserSettings().inverty = false;
    state->GetUserSettings().lowdetail = true;
    state->GetUserSettings().skiptutorial = true;
    // Changing the settings struct alone does not touch the flags; they follow it only after
    // ApplyOptionFlags.
    state->ApplyOptionFlags();
    EXPECT_FALSE(state->GetFlag(GameLogicView::FLAG_INVERT_MOUSE_Y));
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_LOW_DETAIL));
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_SKIP_TUTORIAL));
}

TEST_F(GlobalGameStateTest, FlagsHoldBytesAndDestroyStartsAfresh) {
    GlobalGameState* state = GlobalGameState::Instance();
    state->SetFlag(GameLogicView::FLAG_WINS_TEAM1, 3);
    state->SetFlag(GameLogicView::FLAG_PAUSED, 1);
    // Flags hold whole byte values, so 3 reads back as 3, and GetFlag is true for any nonzero
    // value.
    EXPECT_EQ(state->GetFlagValue(GameLogicView::FLAG_WINS_TEAM1), 3);
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_WINS_TEAM1));
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_PAUSED));
    EXPECT_THROW(state->SetFlag(GameLogicView::FLAG_COUNT, 1), std::out_of_range);

    GlobalGameState::Destroy();
    GlobalGameState* fresh = GlobalGameState::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->GetFlag(GameLogicView::FLAG_PAUSED));
    EXPECT_EQ(fresh->GetFlagValue(GameLogicView::FLAG_WINS_TEAM1), 0);
}

}  // namespace
