// Vumba: start-up, the main loop and shutdown.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "app/DataFolder.h"
#include "app/GameRunner.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/PhysicsMaterials.h"
#include "platform/SingleInstance.h"
#include "util/Console.h"
#include "util/HtmlLog.h"

// Mesa's software OpenGL keeps two small blocks allocated from code the leak
// checker of a sanitizer build cannot tie to any library; the game's own
// leaks are checked by the tests.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// Shutdown after the loop or a failed start-up, in this order: the window,
// the console, the settings.
void ShutDown() {
    GameLogicView::App::Destroy();
    Utility::Console::Destroy();
    GameLogicView::GlobalGameState::Destroy();
}

// Shown on the console and in a message box when the game cannot start.
void ReportStartFailure(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vumba", message.c_str(), nullptr);
}

// The game reads and writes everything relative to its data folder. False,
// with a message, when there is none.
bool EnterDataFolder(int argc, char** argv) {
    std::string named;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0) named = argv[i + 1];
    }
    if (named.empty()) {
        if (const char* env = std::getenv("VUMBA_DATA")) named = env;
    }
    std::error_code error;
    const std::string start = std::filesystem::current_path(error).string();
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string folder = GameLogicView::FindDataFolder(named, start, executable);
    if (folder.empty() || chdir(folder.c_str()) != 0) {
        ReportStartFailure(GameLogicView::MissingDataMessage(named, start));
        return false;
    }
    return true;
}

// Every body takes its material from the data folder; a game whose materials cannot be read
// would play on frictionless blocks, so it does not start.
bool LoadMaterials() {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    std::string message;
    if (GameLogicView::LoadPhysicsMaterials(folder, message)) return true;
    ReportStartFailure(message);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A game started in the background of a script inherits an ignored SIGINT.
    // With the default disposition SDL turns SIGINT, like SIGTERM, into the
    // quit message, so the game always ends through its normal shutdown.
    signal(SIGINT, SIG_DFL);

    if (!EnterDataFolder(argc, argv)) return 1;

    // The logs open now and close after everything else at exit.
    Utility::GfxLog();
    Utility::NetworkLog();
    if (!LoadMaterials()) return 1;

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

    const int exitCode = app->GetExitCode();
    ShutDown();
    return exitCode;
}
