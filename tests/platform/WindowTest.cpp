/*
 * Tests the SDL window layer. PlaceWindow is a pure function that fits a requested drawing size,
 * plus its frame, into a display's usable area and centres it. Create and FitWindowOnDisplay apply
 * that placement to real windows, checked against the bounds SDL reports. PumpMessages hands
 * queued events to a callback and stops at a quit event.
 */
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Raise and HideCursor are only called here; their effects are not checked.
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

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Formats a rectangle as "w x h at x,y" for failure messages.
std::string Describe(const SDL_Rect& r) {
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at " + std::to_string(r.x) + "," +
           std::to_string(r.y);
}

// The returned x and y are the drawing area's corner, inside the frame. For "the frame counts",
// the room is 1916 by 1048, and 1048 * 16 / 9 gives a width of 1863. The outer width is 1867, so
// the margin is (1920 - 1867) / 2 = 26, and adding the left frame of 2 gives x = 28. Vertically
// the outer height is 1080, so y is just the top frame, 30. With no area at all, the window keeps
// its size, centred on the origin.
TEST(PlaceWindow, FitsTheDrawingAreaAndItsFrameInTheUsableAreaCentred) {
    const Platform::WindowFrame none;
    const Platform::WindowFrame titled{30, 2, 2, 2};  // top, left, bottom, right
    struct Case {
        const char* what;
        int width, height;
        SDL_Rect area;
        Platform::WindowFrame frame;
        SDL_Rect placed;
    } cases[] = {
        {"fits: centred as asked", 1600, 900, {0, 0, 1920, 1080}, none, {160, 90, 1600, 900}},
        {"exactly the display", 1920, 1080, {0, 0, 1920, 1080}, none, {0, 0, 1920, 1080}},
        {"too wide: shrunk keeping its shape", 2560, 1440, {0, 0, 1920, 1080}, none,
         {0, 0, 1920, 1080}},
        {"too tall for a panel", 1920, 1080, {0, 0, 1920, 1050}, none,
         {27, 0, 1866, 1050}},
        {"a 4:3 size on a wide display", 1600, 1200, {0, 0, 1920, 1080}, none,
         {240, 0, 1440, 1080}},
        {"the frame counts", 1920, 1080, {0, 0, 1920, 1080}, titled,
         {28, 30, 1863, 1048}},
        {"a panel at the top and a second display", 800, 600, {1920, 40, 1280, 984}, titled,
         {2160, 246, 800, 600}},
        {"an odd margin rounds down", 641, 481, {0, 0, 1024, 768}, none,
         {191, 143, 641, 481}},
        {"no room: as asked, centred", 640, 480, {0, 0, 0, 0}, none, {-320, -240, 640, 480}},
    };
    for (const Case& c : cases) {
        const SDL_Rect placed = Platform::PlaceWindow(c.width, c.height, c.area, c.frame);
        EXPECT_TRUE(SameRect(placed, c.placed))
            << c.what << ": " << Describe(placed) << ", wanted " << Describe(c.placed);
    }
}

// The display's usable area as SDL reports it for the window's display.
SDL_Rect UsableArea(SDL_Window* window) {
    SDL_Rect area{};
    // SDL_GetWindowDisplayIndex is negative on error, so std::max falls back to display 0;
    // SDL_GetDisplayUsableBounds returns 0 on success.
    EXPECT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &area), 0);
    return area;
}

void ExpectWithinAndCentred(SDL_Window* window, const SDL_Rect& area) {
    SDL_Rect shown{};
    SDL_GetWindowPosition(window, &shown.x, &shown.y);
    SDL_GetWindowSize(window, &shown.w, &shown.h);
    EXPECT_GE(shown.x, area.x) << Describe(shown);
    EXPECT_GE(shown.y, area.y) << Describe(shown);
    EXPECT_LE(shown.x + shown.w, area.x + area.w) << Describe(shown);
    EXPECT_LE(shown.y + shown.h, area.y + area.h) << Describe(shown);
    // The left and right margins may differ by 1, because an odd spare width rounds down; the same
    // holds vertically on the next check.
    EXPECT_LE(std::abs((shown.x - area.x) - (area.x + area.w - shown.x - shown.w)), 1)
        << Describe(shown);
    EXPECT_LE(std::abs((shown.y - area.y) - (area.y + area.h - shown.y - shown.h)), 1)
        << Describe(shown);
}

// 8000 by 4500 is 16:9, so the shrunk window must keep that ratio to within 0.01. The inner scope
// destroys the window before the test ends.
TEST(Window, OpensAndResizesWithinTheDisplayCentred) {
    std::string error;
    SDL_Rect area{};
    {
        // Larger than any display the tests run on.
        auto window = Platform::Window::Create("Vumba", 8000, 4500, 0, error);
        ASSERT_NE(window, nullptr) << error;
        area = UsableArea(window->GetHandle());
        ASSERT_GT(area.w, 0);
        ExpectWithinAndCentred(window->GetHandle(), area);
        int width = 0, height = 0;
        SDL_GetWindowSize(window->GetHandle(), &width, &height);
        EXPECT_NEAR(static_cast<double>(width) / height, 16.0 / 9.0, 0.01);

        // Made smaller, it comes back to the middle.
        Platform::FitWindowOnDisplay(window->GetHandle(), area.w / 2, area.h / 2);
        ExpectWithinAndCentred(window->GetHandle(), area);
        SDL_GetWindowSize(window->GetHandle(), &width, &height);
        EXPECT_EQ(width, area.w / 2);
        EXPECT_EQ(height, area.h / 2);
    }
}

// A user event whose code tells the pushed events apart.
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
    // Clears events queued while the window was created, so the callback sees only the pushed
    // ones.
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
    // The quit event reaches the callback and ends the call with false; the event pushed after it
    // stays queued.
    EXPECT_FALSE(Platform::PumpMessages(record));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1}));

    // Once the queue is empty the call returns true, and a call on an empty queue hands over
    // nothing.
    EXPECT_TRUE(Platform::PumpMessages(record));  // the rest, then an empty queue
    EXPECT_EQ(seen, (std::vector<int>{1, 2, -1, 3}));
    EXPECT_TRUE(Platform::PumpMessages(record));
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace
