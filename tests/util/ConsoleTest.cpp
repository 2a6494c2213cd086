/*
 * Exercises the console through its public calls: each test builds a console over an input stream
 * and a captured output stream, reads a small INI file to decide whether it is enabled, binds
 * fixture fields as named variables, and then feeds lines either one at a time through ExecuteLine
 * or as a whole stream through RunModal. Output is compared as exact text, so the prompt, the list
 * wording and the variable formatting are all pinned down. The last test uses the process-wide
 * console made by Create and checks that ConsoleRegistrations objects remove their names from it
 * when destroyed, even after a newer owner has taken a name over.
 */
#include "util/Console.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <ext/stdio_filebuf.h>

#include <memory>
#include <sstream>
#include <string>

#include "tests/util/ScopedTempDir.h"

using Utility::Console;
using Utility::ConsoleRegistrations;

namespace {

// Lines written into a real pipe whose write end is closed afterwards, so the
// console reads them the way it reads a terminal and then meets the end of
// its input.
class PipeInput {
public:
    // The whole text is written in one call before anything reads, and the expectation checks that
    // every byte went in. Closing the write end afterwards is what lets a later read meet end of
    // file instead of waiting for more input.
    explicit PipeInput(const std::string& text) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const ssize_t written = write(fds[1], text.data(), text.size());
        EXPECT_EQ(written, static_cast<ssize_t>(text.size()));
        close(fds[1]);
        // stdio_filebuf is a libstdc++ extension that puts a stream buffer over the read
        // descriptor, so the console reads the pipe through an ordinary std::istream.
        buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fds[0], std::ios::in);
        stream = std::make_unique<std::istream>(buffer.get());
    }
    std::istream& Stream() { return *stream; }

private:
    // Declared before stream, so stream is destroyed first and never outlives the buffer it reads
    // from.
    std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
    std::unique_ptr<std::istream> stream;
};

class ConsoleTest : public ::testing::Test {
protected:
    // Three files: an enabled and a disabled [CONSOLE] config, and a command list that the "ini"
    // line prints as it stands. The first test also uses a config name that was never written,
    // which behaves like the disabled one.
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        TestSupport::WriteTextFile(dir.File("on.ini"), "[CONSOLE]\nEnableConsole = 1\n");
        TestSupport::WriteTextFile(dir.File("off.ini"), "[CONSOLE]\nEnableConsole = 0\n");
        TestSupport::WriteTextFile(dir.File("inicommands.ini"),
                                   "# developer command lists\n[Bots]\nbotspeed = 4\n");
    }

    // An enabled console over the given input; its output is captured.
    std::unique_ptr<Console> MakeConsole(std::istream& in, bool interactive = true,
                                         const std::string& config = "on.ini") {
        auto console = std::make_unique<Console>(in, out, interactive);
        console->Init(dir.File(config));
        console->SetIniCommandsPath(dir.File("inicommands.ini"));
        // Discards the title and banner that Init printed, so tests see only the output of the
        // lines they run.
        out.str("");
        // A float, an int, a bool and a string, each parsed and printed its own way; this
        // registration order is the order printvars lists them in.
        console->AddVariable("botspeed", &botspeed);
        console->AddVariable("timeout", &timeout);
        console->AddVariable("drawpath", &drawpath);
        console->AddVariable("audio_effects_config", &effects);
        return console;
    }

    // Clears the shared stream first, so the result is exactly what this one line printed.
    std::string Run(Console& console, const std::string& text) {
        out.str("");
        console.ExecuteLine(text);
        return out.str();
    }

    TestSupport::ScopedTempDir dir;
    // An empty stream for tests that drive the console only through ExecuteLine and never read
    // from it.
    std::istringstream noInput;
    std::ostringstream out;
    float botspeed = 1.0f;
    int timeout = 30;
    bool drawpath = false;
    std::string effects = "Config/Audio/effects.ini";
};

// An enabled console's output starts with the title, and its two built-in commands are registered
// as printvars then printcommands. With EnableConsole = 0, or with no config file at all, the
// console registers nothing and prints nothing for any line.
TEST_F(ConsoleTest, InitPrintsTitleAndBannerRegistersItsCommandsAndPrintsOnlyWhenEnabled) {
    std::ostringstream enabledOut;
    Console enabled(noInput, enabledOut, true);
    enabled.Init(dir.File("on.ini"));
    EXPECT_TRUE(enabled.IsEnabled());
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(enabledOut.str().rfind("Vumba Console\n", 0), 0u);
    ASSERT_EQ(enabled.GetCommands().size(), 2u);
    EXPECT_EQ(enabled.GetCommands()[0].name, "printvars");
    EXPECT_EQ(enabled.GetCommands()[1].name, "printcommands");

    for (const std::string config : {"off.ini", "missing.ini"}) {
        std::ostringstream disabledOut;
        Console disabled(noInput, disabledOut, true);
        disabled.Init(dir.File(config));
        EXPECT_FALSE(disabled.IsEnabled()) << config;
        // What the program prints through it stays off the player's terminal.
        disabled.PrintLine("End Init HGV");
        disabled.PrintLineEnd();
        disabled.ExecuteLine("");
        disabled.ExecuteLine("call nothing");
        EXPECT_EQ(disabledOut.str(), "") << config;
        EXPECT_TRUE(disabled.GetCommands().empty()) << config;
    }
}

// A line is dispatched on its first word: "set" and "call" are verbs, and any other word is taken
// as a variable name, printed when alone and assigned when followed by a value. Unknown names and
// verbs without their argument print nothing.
TEST_F(ConsoleTest, LinesSetPrintAndCallAsTheirFirstWordSays) {
    auto console = MakeConsole(noInput);
    std::string called;
    // The command gets the words after its name as a stream; the captured "a b " shows each word
    // is passed on followed by a space.
    console->RegisterCommand("say", [&](std::stringstream& args) { called = args.str(); });
    // Binds a name that merely starts with "set", to show it is looked up as a variable rather
    // than read as the verb.
    console->AddVariable("settings", &timeout);

    struct Case {
        const char* line;
        const char* printed;
    } cases[] = {
        {"botspeed 2.5", ""},   // name and value set the variable
        {"botspeed", "2.5\n"},  // the name alone prints it
        {"set botspeed 3", ""},
        {"botspeed", "3\n"},
        {"set botspeed", ""},  // no value: nothing happens
        {"call", ""},          // no name: nothing happens
        {"call nope", "Invalid function: nope\n"},
        {"call say a b", ""},
        {"settings", "30\n"},  // only the whole word "set" is the verb
        {"unknown", ""},
        {"unknown 5", ""},
        {"ini more words", ""},
        {"drawpath 1", ""},
        {"drawpath", "1\n"},
        {"timeout abc", ""},  // does not parse: the value stays
        {"timeout", "30\n"},
        {"set audio_effects_config a b c", ""},
        {"audio_effects_config", "a b c \n"},
    };
    // Rows run in order on the same console, so each sees the values left by the rows before it,
    // e.g. botspeed goes from 1 to 2.5 to 3.
    for (const Case& c : cases) EXPECT_EQ(Run(*console, c.line), c.printed) << c.line;
    // botspeed keeps 3 because the later bare "set botspeed" changed nothing; drawpath took "1" as
    // true; the string variable took every remaining word, each followed by a space.
    EXPECT_FLOAT_EQ(botspeed, 3.0f);
    EXPECT_TRUE(drawpath);
    EXPECT_EQ(called, "a b ");
    EXPECT_EQ(effects, "a b c ");
}

// An empty line prints the command list, the same text as call printcommands. The ini line prints
// the file given to SetIniCommandsPath, so only its section header and one entry are looked for.
TEST_F(ConsoleTest, ListsAndTheCommandFile) {
    auto console = MakeConsole(noInput);
    const std::string commands =
        "This is the list of available commands: \n - printvars\n - printcommands\n";
    EXPECT_EQ(Run(*console, ""), commands);
    EXPECT_EQ(Run(*console, "call printcommands"), commands);
    EXPECT_EQ(Run(*console, "call printvars"),
              "This is the list of registered Variables: \n - botspeed\n - timeout\n"
              " - drawpath\n - audio_effects_config\n");
    const std::string file = Run(*console, "ini");
    EXPECT_NE(file.find("[Bots]"), std::string::npos);
    EXPECT_NE(file.find("botspeed = 4"), std::string::npos);
}

// Uses the path held in Console::kIniCommandsPath instead of the fixture's file and checks only
// that it is found and has a [Bots] section.
TEST_F(ConsoleTest, TheShippedCommandFilePrints) {
    auto console = MakeConsole(noInput);
    console->SetIniCommandsPath(Console::kIniCommandsPath);
    const std::string file = Run(*console, "ini");
    EXPECT_NE(file.find("[Bots]"), std::string::npos) << file;
}

// RunModal prints the prompt before each read: three lines give three prompts, and a fourth comes
// before the read that meets end of input, after which a newline is printed and the loop returns
// with no exit line.
TEST_F(ConsoleTest, PromptReadsFromAPipeUntilTheEndOfInput) {
    PipeInput pipeInput("botspeed 2.5\nbotspeed\ncall nope\n");
    auto console = MakeConsole(pipeInput.Stream());
    console->RunModal();  // returns although no "exit" came
    const std::string prompt = Console::kPrompt;
    EXPECT_EQ(out.str(),
              prompt + prompt + "2.5\n" + prompt + "Invalid function: nope\n" + prompt + "\n");
    EXPECT_FLOAT_EQ(botspeed, 2.5f);
}

// "exit " with a trailing space is not the exit word; it runs as an ordinary line and prints
// nothing. The bare "exit" then ends the loop, so exactly two prompts appear and "botspeed 9" is
// never read.
TEST_F(ConsoleTest, OnlyTheExactWordExitEndsThePrompt) {
    PipeInput pipeInput("exit \nexit\nbotspeed 9\n");
    auto console = MakeConsole(pipeInput.Stream());
    console->RunModal();
    const std::string prompt = Console::kPrompt;
    EXPECT_EQ(out.str(), prompt + prompt);
    EXPECT_FLOAT_EQ(botspeed, 1.0f);  // the line after "exit" was not read
}

// With interactive false the loop is skipped although input is waiting, and a disabled console
// skips it too. Nothing is printed and botspeed keeps its start value, so neither console executed
// the pending line.
TEST_F(ConsoleTest, PromptReturnsAtOnceWithoutATerminalOrWhenDisabled) {
    PipeInput notTerminal("botspeed 2.5\n");
    auto console = MakeConsole(notTerminal.Stream(), false);
    console->RunModal();
    EXPECT_EQ(out.str(), "");

    PipeInput disabledInput("botspeed 2.5\n");
    auto disabled = MakeConsole(disabledInput.Stream(), true, "off.ini");
    disabled->RunModal();
    EXPECT_EQ(out.str(), "");
    EXPECT_FLOAT_EQ(botspeed, 1.0f);
}

// Adding a variable or command under a name already present replaces the binding instead of adding
// an entry: the counts stay at four and two, and the old botspeed field no longer changes.
// ConsoleFunctionWrapper lets a callable that takes no arguments be registered, here over the
// built-in printvars.
TEST_F(ConsoleTest, RegisteringAgainReplacesTheEntry) {
    auto console = MakeConsole(noInput);
    float newSpeed = 7.0f;
    console->AddVariable("botspeed", &newSpeed);
    int calls = 0;
    console->RegisterCommand(
        "printvars", Utility::ConsoleFunctionImpl::ConsoleFunctionWrapper([&] { ++calls; }));

    // A float of 7 prints as "7", with no decimal point.
    EXPECT_EQ(Run(*console, "botspeed"), "7\n");
    Run(*console, "botspeed 8");
    EXPECT_FLOAT_EQ(newSpeed, 8.0f);
    EXPECT_FLOAT_EQ(botspeed, 1.0f);
    EXPECT_EQ(Run(*console, "call printvars"), "");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(console->GetVariables().size(), 4u);
    EXPECT_EQ(console->GetCommands().size(), 2u);
}

// Create makes the process-wide console that Get returns, and ConsoleRegistrations objects
// register through it. When the old owner goes, its catmullrom variable and its command are
// removed, but botspeed, already rebound by the new owner, stays with newSpeed.
TEST_F(ConsoleTest, OwnersTakeTheirNamesAlongWhenDestroyed) {
    // Checks that no global console exists beforehand, since one left over would change the counts
    // below.
    ASSERT_EQ(Console::Get(), nullptr);
    ASSERT_NE(Console::Create(dir.File("on.ini")), nullptr);
    Console& console = *Console::Get();

    // A game's owner registers; the next game's owner is built before the old
    // one goes and takes the same names over.
    auto oldOwner = std::make_unique<ConsoleRegistrations>();
    float oldSpeed = 1.0f;
    oldOwner->AddVariable("botspeed", &oldSpeed);
    oldOwner->RegisterCommand("reload_hud_blocks", [](std::stringstream&) {});
    oldOwner->AddVariable("catmullrom", &drawpath);

    auto newOwner = std::make_unique<ConsoleRegistrations>();
    float newSpeed = 2.0f;
    newOwner->AddVariable("botspeed", &newSpeed);
    oldOwner.reset();

    ASSERT_EQ(console.GetVariables().size(), 1u);
    EXPECT_EQ(console.GetVariables()[0].pointer, &newSpeed);
    EXPECT_EQ(console.GetCommands().size(), 2u);  // only the console's own

    // With the last owner gone no variables remain; Destroy then clears the instance so Get
    // returns null again.
    newOwner.reset();
    EXPECT_TRUE(console.GetVariables().empty());
    Console::Destroy();
    EXPECT_EQ(Console::Get(), nullptr);

    // Without a console registrations do nothing and go quietly.
    ConsoleRegistrations orphan;
    orphan.AddVariable("botspeed", &oldSpeed);
}

}  // namespace
