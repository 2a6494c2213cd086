// Keyboard and mouse through the bindings of an input file: binding states
// over frames, the movement direction, the events of a frame, and the codes
// an input file may hold.
#include "input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "tests/util/ScopedTempDir.h"

namespace {

using Input::BindingState;
using Input::InputBinding;

// A first down frame gives Pressed and later down frames give Held. The first up frame gives
// Released and later up frames give Idle. A down frame straight after Released gives Pressed
// again, not Held.
TEST(InputBinding, StatesOverFramesOfDownAndUp) {
    struct Case {
        const char* what;
        std::vector<bool> down;
        std::vector<BindingState> states;
    } cases[] = {
        {"held four frames, then let go",
         {true, true, true, true, false, false},
         {BindingState::Pressed, BindingState::Held, BindingState::Held, BindingState::Held,
          BindingState::Released, BindingState::Idle}},
        {"tapped", {true, false}, {BindingState::Pressed, BindingState::Released}},
        {"pressed again straight after release",
         {true, false, true},
         {BindingState::Pressed, BindingState::Released, BindingState::Pressed}},
        {"never down", {false, false}, {BindingState::Idle, BindingState::Idle}},
    };
    for (const Case& c : cases) {
        BindingState state = BindingState::Idle;
        std::vector<BindingState> seen;
        // Each step's result is both recorded and fed back as the state for the next frame.
        for (bool down : c.down) seen.push_back(state = Input::StepBinding(state, down));
        EXPECT_EQ(seen, c.states) << c.what;
    }
}

// Only the action and state are set; every other binding field keeps its default.
InputBinding Held(const std::string& action) {
    InputBinding binding;
    binding.action = action;
    binding.state = BindingState::Held;
    return binding;
}

// UP and BACK move along z, and LEFT and RIGHT move along x with LEFT as +x. Opposite keys cancel,
// and a diagonal is scaled to length 1, so each axis gets 0.70710677. Actions that are not
// movement add nothing.
TEST(InputBinding, HeldMovementBindingsSumToOneDirection) {
    const float d = 0.70710677f;
    struct Case {
        std::vector<std::string> held;
        Geometry::Vector3 direction;
    } cases[] = {
        {{}, {0, 0, 0}},
        {{"UP"}, {0, 0, 1}},
        {{"BACK"}, {0, 0, -1}},
        {{"LEFT"}, {1, 0, 0}},
        {{"RIGHT"}, {-1, 0, 0}},
        {{"UP", "BACK"}, {0, 0, 0}},
        {{"UP", "LEFT"}, {d, 0, d}},
        {{"BACK", "RIGHT"}, {-d, 0, -d}},
        {{"JUMP", "THROW"}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<InputBinding> bindings;
        for (const std::string& action : c.held) bindings.push_back(Held(action));
        // Every case also carries a Pressed UP binding, and the empty case's zero result shows
        // that Pressed does not count toward movement.
        InputBinding pressedOnly = Held("UP");
        pressedOnly.state = BindingState::Pressed;  // not yet held: no movement
        bindings.push_back(pressedOnly);
        const Geometry::Vector3 v = Input::MoveDirection(bindings);
        EXPECT_NEAR(v.x, c.direction.x, 1e-6f) << ::testing::PrintToString(c.held);
        EXPECT_NEAR(v.y, c.direction.y, 1e-6f);
        EXPECT_NEAR(v.z, c.direction.z, 1e-6f) << ::testing::PrintToString(c.held);
    }
}

TEST(InputBinding, CodesAreReadAndRangeChecked) {
    struct Case {
        const char* value;
        int code;
    } codes[] = {{"17", 17}, {" 57 # space", 57},        {"200x", 200}, {"abc", 0}, {"", 0},
                 {"-3", -3}, {"99999999999999", 1 << 20}};
    for (const auto& c : codes) EXPECT_EQ(Input::ParseCode(c.value), c.code) << c.value;

    TestSupport::ScopedTempDir dir;
    const std::string path = dir.File("Input.ini");
    // Mouse codes 0 to 3 are kept and 4 is dropped. Keyboard codes 0 to 255 are kept, and 256, -1
    // and the huge value are dropped. "jump" reads as code 0, which is in range, so it stays.
    TestSupport::WriteTextFile(path,
                               "[DEV_MOUSE]\nTHROW = 0\nTOO_FAR = 4\nSIDE = 3\n"
                               "[DEV_KBD]\nUP = 17\nLAST = 255\nPAST = 256\nNEGATIVE = -1\n"
                               "HUGE = 99999999999\nWORD = jump\n");
    std::vector<std::string> read;
    for (const InputBinding& b : Input::ReadBindings(path)) {
        read.push_back(std::string(b.device == Input::Device::Keyboard ? "kbd " : "mouse ") +
                       b.action + " " + std::to_string(b.code));
        // Every binding read from a file starts Idle.
        EXPECT_EQ(b.state, BindingState::Idle);
    }
    // The keyboard first, then the mouse; out-of-range codes are left out.
    EXPECT_EQ(read, (std::vector<std::string>{"kbd UP 17", "kbd LAST 255", "kbd WORD 0",
                                              "mouse THROW 0", "mouse SIDE 3"}));
    // A file that does not exist gives no bindings rather than an error.
    EXPECT_TRUE(Input::ReadBindings(dir.File("missing.ini")).empty());
}

TEST(KeyCodes, TableTranslatesBothWaysAndRejectsWhatItDoesNotKnow) {
    // These pairs are fixed by the table. Codes the table does not list, negative codes and codes
    // of 256 or more all give SDL_SCANCODE_UNKNOWN.
    EXPECT_EQ(Input::ScancodeFromKeyCode(17), SDL_SCANCODE_W);
    EXPECT_EQ(Input::ScancodeFromKeyCode(57), SDL_SCANCODE_SPACE);
    EXPECT_EQ(Input::ScancodeFromKeyCode(200), SDL_SCANCODE_UP);
    EXPECT_EQ(Input::ScancodeFromKeyCode(87), SDL_SCANCODE_F11);
    for (int code : {-1, 0, 0x54, 255, 256, 100000}) {
        EXPECT_EQ(Input::ScancodeFromKeyCode(code), SDL_SCANCODE_UNKNOWN) << code;
    }
    // Every key code below kKeyCount that maps to a scancode must map back to the same code, so
    // the two lookups stay inverses.
    for (int code = 0; code < Input::kKeyCount; ++code) {
        const SDL_Scancode scancode = Input::ScancodeFromKeyCode(code);
        if (scancode != SDL_SCANCODE_UNKNOWN) {
            EXPECT_EQ(Input::KeyCodeFromScancode(scancode), code);
        }
    }
    // Unknown scancodes, including ones outside the valid range, give -1. Left and right mouse
    // buttons give 0 and 1, and X2 has no index.
    EXPECT_EQ(Input::KeyCodeFromScancode(SDL_SCANCODE_UNKNOWN), -1);
    EXPECT_EQ(Input::KeyCodeFromScancode(static_cast<SDL_Scancode>(-5)), -1);
    EXPECT_EQ(Input::MouseButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(Input::MouseButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(Input::MouseButtonFromSdl(SDL_BUTTON_X2), -1);
}

// An Input fed window events, whose frames are recorded as event names.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        for (const EventSystem::EventType& type :
             {Input::EventIsPressed::StaticType(), Input::EventIsHeld::StaticType(),
              Input::EventIsReleased::StaticType(), Input::EventMoveDir::StaticType(),
              Input::EventMouseMove::StaticType(), Input::EventAsciiKey::StaticType()}) {
            // All six event types share one recorder; Note tells them apart by their data type.
            EventSystem::EventManager::Get().AddListener(type, &recorder,
                                                         [this](const EventSystem::IEvent& e) {
                                                             Note(e);
                                                             return false;
                                                         });
        }
    }
    void TearDown() override {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }

    void Make(const std::string& bindings) {
        TestSupport::WriteTextFile(dir.File("Input.ini"), bindings);
        // Each call writes a fresh Input.ini and builds a new Input from it, then sets up its
        // devices with a null argument.
        input = std::make_unique<Input::Input>(dir.File("Input.ini"));
        input->InitDevices(nullptr);
    }
    void Key(SDL_Scancode scancode, bool down) {
        // Only the event type and scancode are set; the rest of the event stays zeroed.
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.scancode = scancode;
        input->OnSystemEvent(event);
    }
    // One frame: the names of what it queued, without the two sent every frame.
    std::vector<std::string> Frame() {
        // Names are cleared first so only this frame's events are returned. The tick after
        // OnUpdate delivers the queued events to Note.
        names.clear();
        input->OnUpdate(16);
        EventSystem::SafeTickEventManager();
        return names;
    }
    void Note(const EventSystem::IEvent& e) {
        // The move-direction and mouse-move events arrive every frame, so they are counted and
        // their last values kept instead of being named.
        if (const auto* move = e.GetDataAs<Input::EventMoveDirData>()) {
            lastMove = move->direction;
            ++moveDirs;
        } else if (const auto* mouse = e.GetDataAs<Input::EventMouseMoveData>()) {
            lastMouse = {mouse->x, mouse->y, mouse->wheel};
            ++mouseMoves;
        } else if (const auto* ascii = e.GetDataAs<Input::EventAsciiKeyData>()) {
            // A character of 0 is written as the character '0'.
            names.push_back(std::string("ascii ") + (ascii->character ? ascii->character : '0'));
        } else if (const auto* button = e.GetDataAs<Input::EventIsPressedData>()) {
            // Held and released events also reach this branch, as the names the tests expect show,
            // and each is named with its event name and action.
            names.push_back(e.GetName() + std::string(" ") + button->action);
        }
    }

    TestSupport::ScopedTempDir dir;
    EventSystem::EventRegistry recorder;
    std::unique_ptr<Input::Input> input;
    std::vector<std::string> names;
    Geometry::Vector3 lastMove;
    std::vector<int> lastMouse;
    int moveDirs = 0;
    int mouseMoves = 0;
};

TEST_F(InputFrames, AHeldKeyPressesHoldsAndReleasesAndMovesFromItsSecondFrame) {
    Make("[DEV_KBD]\nUP = 17\nJUMP = 57\n");
    Key(SDL_SCANCODE_W, true);
    // The pressed frame reports no movement; only the held frame that follows gives z 1. Each
    // frame with the key down also sends its character.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ItvIsPressed UP", "ascii w"}));
    EXPECT_EQ(lastMove.z, 0.0f);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ItvIsHeld UP", "ascii w"}));
    EXPECT_EQ(lastMove.z, 1.0f);
    Key(SDL_SCANCODE_W, false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ItvIsReleased UP"}));
    EXPECT_EQ(lastMove.z, 0.0f);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(moveDirs, 4);  // every frame, moving or not
    EXPECT_EQ(mouseMoves, 4);
}

// A tap whose press and release both fall between two frames is pressed for
// the next frame and released in the one after, for keys and mouse buttons.
TEST_F(InputFrames, ATapBetweenTwoFramesIsPressedForOneFrame) {
    // The space bar is bound to JUMP and sends a space as its character, which shows up as "ascii
    // " followed by a space.
    Make("[DEV_KBD]\nJUMP = 57\n[DEV_MOUSE]\nLEFTCLICK = 0\n");
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    input->OnSystemEvent(button);
    button.type = SDL_MOUSEBUTTONUP;
    input->OnSystemEvent(button);
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"ItvIsPressed JUMP", "ItvIsPressed LEFTCLICK", "ascii  "}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ItvIsReleased JUMP", "ItvIsReleased LEFTCLICK"}));
    EXPECT_TRUE(Frame().empty());
}

TEST_F(InputFrames, MouseMovesAddUpOverAFrameAndButtonsBindLikeKeys) {
    Make("[DEV_MOUSE]\nTHROW = 0\nLEFTCLICK = 0\n");
    // Three motions of (5, -2) add up to 15 and -6 within one frame, and a wheel step of -1 is
    // reported as -120.
    for (int i = 0; i < 3; ++i) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.xrel = 5;
        motion.motion.yrel = -2;
        input->OnSystemEvent(motion);
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    input->OnSystemEvent(wheel);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    input->OnSystemEvent(button);
    // Both actions bound to mouse button 0 fire from the one click.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ItvIsPressed THROW", "ItvIsPressed LEFTCLICK"}));
    EXPECT_EQ(lastMouse, (std::vector<int>{15, -6, -120}));
    // The next frame reports a zero mouse move, since movement is not carried over between frames.
    Frame();
    EXPECT_EQ(lastMouse, (std::vector<int>{0, 0, 0}));
    // Losing the focus lets go of everything.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->OnSystemEvent(focus);
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"ItvIsReleased THROW", "ItvIsReleased LEFTCLICK"}));
}

TEST_F(InputFrames, WithoutBindingsOnlyTheEveryFrameEventsCome) {
    // With no bindings, a key press still sends its character, and each frame still sends one
    // move-direction and one mouse-move event.
    Make("");
    Key(SDL_SCANCODE_W, true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"ascii w"}));
    EXPECT_EQ(moveDirs, 1);
    EXPECT_EQ(mouseMoves, 1);
}

}  // namespace
