#include "platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Window, OpensWithTheOpenGlFlagSoTheGraphicsLayerCanAttach) {
    std::string error;
    auto window = Platform::Window::Create("Vumba", 640, 480, SDL_WINDOW_OPENGL, error);
    ASSERT_NE(window, nullptr) << error;
    ASSERT_NE(window->GetHandle(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window->GetHandle()), "Vumba");
    EXPECT_TRUE(SDL_GetWindowFlags(window->GetHandle()) & SDL_WINDOW_OPENGL);
    window->Raise();
    window->HideCursor();
}

SDL_Event UserEvent(int code) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    return event;
}

TEST(MessagePump, StopsAtTheQuitEventAndLeavesTheRestQueued) {
    std::string error;
    auto window = Platform::Window::Create("Vumba", 64, 48, 0, error);
    ASSERT_NE(window, nullptr) << error;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    for (SDL_Event event : {UserEvent(1), UserEvent(2), quit, UserEvent(3)}) {
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    std::vector<int> seen;
    auto record = [&](const SDL_Event& event) {
        seen.push_back(event.type == SDL_QUIT ? -1 : event.user.code);
    };
    EXPECT_FALSE(Platform::PumpMessages(record));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));

    EXPECT_TRUE(Platform::PumpMessages(record));  // the rest, then an empty queue
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 3}));
    EXPECT_TRUE(Platform::PumpMessages(record));
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
