// Vumba: start-up, the main loop and shutdown.
#include <signal.h>

#include "app/App.h"
#include "app/GameRunner.h"
#include "app/core/GlobalGameState.h"
#include "platform/SingleInstance.h"
#include "util/Console.h"
#include "util/HtmlLog.h"

namespace {

// Shutdown after the loop or a failed start-up, in this order: the window,
// the console, the settings.
void ShutDown() {
    GameLogicView::App::Destroy();
    Utility::Console::Destroy();
    GameLogicView::GlobalGameState::Destroy();
}

}  // namespace

int main() {
    // A game started in the background of a script inherits an ignored SIGINT.
    // With the default disposition SDL turns SIGINT, like SIGTERM, into the
    // quit message, so the game always ends through its normal shutdown.
    signal(SIGINT, SIG_DFL);

    // The logs open now and close after everything else at exit.
    Utility::GfxLog();
    Utility::NetworkLog();

    // Held for the whole run: while it exists, later copies defer to this one.
    Platform::SingleInstance instance("vumba");
    if (!GameLogicView::CheckSingleInstance(instance)) return -1;

    Utility::Console::Create();
    GameLogicView::GlobalGameState::Instance();

    GameLogicView::App* app = GameLogicView::App::Create("vumba", &instance);
    if (app == nullptr || !app->CreateMainWindow("Vumba")) {
        ShutDown();
        return -1;
    }

    GameLogicView::GameRunner::Run(*app);

    ShutDown();
    return 0;
}
