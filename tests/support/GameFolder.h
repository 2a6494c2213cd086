// Helpers for tests that start the built game as a process of its own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

// Generous: a sanitizer build starts slowly on a busy machine.
constexpr std::chrono::seconds kProcessPatience{60};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills `folder` with links to the repository root's entries (the game's data)
// but not its Logs, build tree or git folder, so a game started there writes
// its logs and takes its single-instance lock apart from every other copy.
inline void MirrorGameData(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        const std::string name = entry.path().filename().string();
        if (name == "Logs" || name == "build" || name == ".git") continue;
        fs::create_symlink(entry.path(), folder / name);
    }
}

// How StartGameProcess starts the game beyond its folder and environment.
struct GameProcessOptions {
    std::vector<std::string> arguments;
    // Environment names the game does not inherit.
    std::vector<std::string> unset;
    // Starts it with SIGINT ignored, as a script's background job does.
    bool ignoringSigint = false;
};

// Like MirrorGameData, but the copy's Config.ini asks a team for more
// captures than a level has flags, so no match ends while a test watches it:
// the bots win a normal match within a minute or two.
inline void MirrorGameDataWithEndlessMatches(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    MirrorGameData(folder);
    const fs::path config = folder / "Config";
    fs::remove(config);
    fs::create_directory(config);
    for (const auto& entry : fs::directory_iterator(fs::current_path() / "Config")) {
        if (entry.path().filename() != "Config.ini") {
            fs::create_symlink(entry.path(), config / entry.path().filename());
        }
    }
    std::istringstream shipped(ReadWholeFile(fs::current_path() / "Config" / "Config.ini"));
    std::ofstream endless(config / "Config.ini");
    for (std::string line; std::getline(shipped, line);) {
        endless << (line.rfind("NumFlags", 0) == 0 ? "NumFlags = 1000" : line) << '\n';
    }
}

// Starts `program` (the built game) from `folder` with this process's
// environment, headless, and `extra` over it; its standard output and error
// go to `output`. The process id, or -1.
inline pid_t StartGameProcess(const std::string& program, const std::filesystem::path& folder,
                              const std::map<std::string, std::string>& extra,
                              const std::filesystem::path& output,
                              const GameProcessOptions& options = {}) {
    std::map<std::string, std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::size_t eq = text.find('=');
        if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
    }
    env["SDL_VIDEODRIVER"] = "offscreen";
    env["SDL_AUDIODRIVER"] = "dummy";
    for (const std::string& name : options.unset) env.erase(name);
    for (const auto& [key, value] : extra) env[key] = value;
    std::vector<std::string> envText;
    for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : envText) envp.push_back(text.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::string name = program;
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv{name.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // An ignored signal stays ignored across the spawn.
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    if (options.ignoringSigint) sigaction(SIGINT, &ignore, &previous);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), envp.data());
    if (options.ignoringSigint) sigaction(SIGINT, &previous, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

}  // namespace TestSupport
