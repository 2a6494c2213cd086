// The text-effect script reader: tokens, statements, groups, Init values,
// Repeat, and what it does with scripts that are written wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "gameviews/TextEffectParser.h"
#include "gameviews/TextMan.h"

using namespace GameLogicView;

namespace {

// Collects every definition the parser hands to its callback, in the order they finish; a
// definition reaches the callback only once its End is read, so an unfinished last one is missing
// from the result.
std::vector<TextEffectSystem> ParseText(const std::string& text) {
    std::vector<TextEffectSystem> out;
    TextEffectParser parser;
    parser.SetCallback([&out](const TextEffectSystem& d) { out.push_back(d); });
    std::istringstream in(text);
    parser.Parse(in);
    return out;
}

// Reads the whole text into the tokenizer first, then drains it with HasMore and NextToken, so the
// result lists every token in order.
std::vector<std::string> Tokens(const std::string& text) {
    TextEffectTokenizer tokenizer;
    std::istringstream in(text);
    tokenizer.Tokenize(in);
    std::vector<std::string> out;
    while (tokenizer.HasMore()) out.push_back(tokenizer.NextToken());
    return out;
}

// Each group as a string of type digits, e.g. "13|0".
std::string Shape(const TextEffectSystem& d) {
    // Joining starts only once the string holds something, so a leading empty group adds no digit
    // and no separator and is invisible. A later empty group still shows: groups [[Alpha], [],
    // [Wait]] give "1||0".
    std::string s;
    for (const auto& group : d.groups) {
        if (!s.empty()) s += "|";
        for (const auto& st : group) s += std::to_string(st->type);
    }
    return s;
}

// Spaces, tabs, commas, parentheses, CR and LF all separate tokens and yield nothing themselves. A
// "#" preceded only by whitespace on its line drops the rest of that line, but a "#" inside a
// token stays part of it, as "B#x" shows.
TEST(TextEffectTokenizerTest, CommentsDelimitersAndLineEnds) {
    EXPECT_EQ(Tokens("# a comment\n  \t# indented comment\nA Alpha(1, 250)\r\nB#x\n\n"),
              (std::vector<std::string>{"A", "Alpha", "1", "250", "B#x"}));
    EXPECT_EQ(Tokens(",,( )\t"), std::vector<std::string>{});
}

// "2e1" is read as 20. A read that fails still consumes its token: NextInt rejects "1.5" and moves
// past it, so NextFloat then meets "x", fails, and leaves nothing behind.
TEST(TextEffectTokenizerTest, NumbersMustBeWholeTokens) {
    TextEffectTokenizer tokenizer;
    std::istringstream in("0.5 2e1 -1 12 1.5 x");
    tokenizer.Tokenize(in);
    float f = 0;
    int i = 0;
    EXPECT_TRUE(tokenizer.NextFloat(f));
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_TRUE(tokenizer.NextFloat(f));
    EXPECT_FLOAT_EQ(f, 20.0f);
    EXPECT_TRUE(tokenizer.NextInt(i));
    EXPECT_EQ(i, -1);
    EXPECT_TRUE(tokenizer.NextInt(i));
    EXPECT_EQ(i, 12);
    EXPECT_FALSE(tokenizer.NextInt(i));
    EXPECT_FALSE(tokenizer.NextFloat(f));
    EXPECT_FALSE(tokenizer.HasMore());
}

// The digits give the type of each statement: Wait 0, Alpha 1, Rotate 2, Move, MoveX and MoveY 3,
// Scale 4, Color 5. Wait takes only a duration, and every other statement ends with one.
TEST(TextEffectParserTest, StatementsAndTheirValues) {
    auto defs = ParseText(
        "T Wait 100 Alpha(0.5,100) Rotate 1.5 20 Move -1 0 300 MoveX 5 300 MoveY -1 40\n"
        "Scale 2 3 50 Color 0.1 0.2 0.3 60 End");
    ASSERT_EQ(defs.size(), 1u);
    ASSERT_EQ(Shape(defs[0]), "01233345");
    const auto& g = defs[0].groups[0];
    EXPECT_EQ(g[0]->duration, 100);
    EXPECT_FLOAT_EQ(static_cast<const AlphaTextEffectProps&>(*g[1]).alpha, 0.5f);
    EXPECT_FLOAT_EQ(static_cast<const RotateTextEffectProps&>(*g[2]).angle, 1.5f);
    const auto& move = static_cast<const MoveTextEffectProps&>(*g[3]);
    // A Move coordinate written as -1 is stored as -0.9999f, which the exact comparison checks;
    // MoveY's -1 below is stored the same way.
    EXPECT_EQ(move.x, -0.9999f);
    EXPECT_EQ(move.y, 0.0f);
    EXPECT_EQ(move.duration, 300);
    const auto& moveX = static_cast<const MoveTextEffectProps&>(*g[4]);
    EXPECT_EQ(moveX.x, 5.0f);
    // MoveX fills only x and marks y with kMoveAxisKept; MoveY does the reverse.
    EXPECT_EQ(moveX.y, kMoveAxisKept);
    const auto& moveY = static_cast<const MoveTextEffectProps&>(*g[5]);
    EXPECT_EQ(moveY.x, kMoveAxisKept);
    EXPECT_EQ(moveY.y, -0.9999f);
    const auto& scale = static_cast<const ScaleTextEffectProps&>(*g[6]);
    EXPECT_EQ(scale.sx, 2.0f);
    EXPECT_EQ(scale.sy, 3.0f);
    const auto& colour = static_cast<const ColorTextEffectProps&>(*g[7]);
    EXPECT_FLOAT_EQ(colour.b, 0.3f);
    EXPECT_EQ(colour.duration, 60);
}

// Newlines are only separators, and parentheses and commas are optional, so both spellings must
// give one Alpha of 100 ms.
TEST(TextEffectParserTest, ArgumentsMaySpanLines) {
    auto a = ParseText("A Alpha(0.5,100) End");
    auto b = ParseText("A Alpha 0.5\n100\nEnd");
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(Shape(a[0]), Shape(b[0]));
    EXPECT_EQ(b[0].groups[0][0]->duration, 100);
}

// After Init, Alpha, Scale, Move, Rotate and Color take no duration and set the definition's
// initial values instead of adding statements; Begin switches back. A later Init value overwrites
// an earlier one, so B keeps 0.4.
TEST(TextEffectParserTest, InitValuesAndBegin) {
    auto defs = ParseText(
        "A Init Alpha 0 Scale 2 2 Wait 30 Move -1 -1 Rotate 0.5 Color 1 0 0 Begin Alpha 1 200 End\n"
        "B Init Alpha 0.2 Init Alpha 0.4 End\n"
        "C Alpha 1 10 End");
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(*defs[0].initialAlpha, 0.0f);
    EXPECT_EQ(defs[0].initialScale->x, 2.0f);
    EXPECT_EQ(defs[0].initialPosition->x, -1.0f);  // stored as written
    EXPECT_EQ(defs[0].initialPosition->y, -1.0f);
    EXPECT_EQ(*defs[0].initialRotation, 0.5f);
    EXPECT_EQ(defs[0].initialColour->x, 1.0f);
    EXPECT_EQ(Shape(defs[0]), "01");  // the Wait in Init mode still counts
    EXPECT_FLOAT_EQ(*defs[1].initialAlpha, 0.4f);
    EXPECT_TRUE(defs[1].groups.empty());
    // Init mode ran on across B's End into C, which has no Begin.
    EXPECT_FLOAT_EQ(*defs[2].initialAlpha, 1.0f);
    EXPECT_TRUE(defs[2].groups.empty());
}

// WhenDone closes the current group only if it has statements, so repeated WhenDones add no empty
// groups, and End closes the last one: A yields [Alpha, Scale], [Wait], [Color, Alpha]. "Open"
// never reaches End, so the callback never sees it.
TEST(TextEffectParserTest, GroupsCloseOnWhenDoneAndEnd) {
    auto defs = ParseText(
        "A Alpha 1 10 Scale 1 1 10 WhenDone WhenDone Wait 5 WhenDone Color 1 1 1 5 Alpha 0 5 End\n"
        "B WhenDone End\n"
        "Open Alpha 1 10");
    ASSERT_EQ(defs.size(), 2u);  // a definition without End is never handed out
    EXPECT_EQ(Shape(defs[0]), "14|0|51");
    EXPECT_TRUE(defs[1].groups.empty());
}

TEST(TextEffectParserTest, KeywordsAreCaseSensitiveAndStrayTokensSkipped) {
    // The leading "End" is taken as a definition name. "alpha", its arguments and "Wobble" match
    // no keyword and are skipped. "Stray" starts a definition that never ends.
    auto defs = ParseText("End alpha 1 10 Wobble Alpha 1 10 End Stray");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].name, "End");
    EXPECT_EQ(Shape(defs[0]), "1");
}

// "Repeat n -k" appends n more copies of the last k closed groups. With the base groups [Alpha]
// and [Wait], "Repeat 2 -2" adds two copies of both, giving "1|0|1|0|1|0". A count of zero or
// below, an offset of zero or above, an offset reaching past the existing groups, a non-number,
// and the very large count all leave the groups unchanged.
TEST(TextEffectParserTest, RepeatForms) {
    struct Case {
        const char* repeat;
        const char* shape;
    };
    const Case cases[] = {
        {"Repeat 2 -2", "1|0|1|0|1|0"}, {"Repeat 1 -1", "1|0|0"}, {"Repeat 3 0", "1|0"},
        {"Repeat 0 -1", "1|0"},         {"Repeat -2 -1", "1|0"},  {"Repeat 1 2", "1|0"},
        {"Repeat 1 -3", "1|0"},         {"Repeat 1 x", "1|0"},    {"Repeat 2000000000 -2", "1|0"},
    };
    for (const Case& c : cases) {
        auto defs =
            ParseText(std::string("A Alpha 1 10 WhenDone Wait 5 WhenDone ") + c.repeat + " End");
        ASSERT_EQ(defs.size(), 1u) << c.repeat;
        EXPECT_EQ(Shape(defs[0]), c.shape) << c.repeat;
    }
    // Pending statements are not part of what is copied, and copies share records.
    auto defs = ParseText("A Alpha 1 10 WhenDone Wait 5 Repeat 1 -1 End");
    ASSERT_EQ(Shape(defs[0]), "1|1|0");
    EXPECT_EQ(defs[0].groups[0][0], defs[0].groups[1][0]);
}

TEST(TextEffectParserTest, StatementsRunningPastTheFileAreDropped) {
    // In each case B's last statement lacks arguments at the end of the text, so that statement
    // and B itself are dropped, and only A is handed out.
    for (const char* tail : {"Alpha 1", "Move 1 2", "Repeat 1", "Color 1 2 3"}) {
        auto defs = ParseText(std::string("A Alpha 1 10 End B Wait 5 ") + tail);
        ASSERT_EQ(defs.size(), 1u) << tail;
        EXPECT_EQ(Shape(defs[0]), "1") << tail;
    }
    // The Move's third argument is the first End, so the second End is what closes A.
    auto defs = ParseText("A Alpha 1 10 Move 1 2 End End");
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(Shape(defs[0]), "1");  // "End" is no duration: the Move is dropped
}

TEST(TextEffectParserTest, FilesAndDuplicateNames) {
    TextEffectParser parser;
    // A missing file makes Parse return false, and TextMan::Load does the same.
    EXPECT_FALSE(parser.Parse("no/such/effects.txt"));

    TextMan man;
    EXPECT_FALSE(man.Load("no/such/effects.txt"));
    TextEffectSystem first;
    first.name = "Twice";
    first.groups.resize(1);
    TextEffectSystem second;
    second.name = "Twice";
    // Adding a second definition under a name already in use replaces the first: the runner below
    // gets the empty groups of "Twice"'s second version, not the single group of the first.
    man.AddDefinition(first);
    man.AddDefinition(second);
    auto text = man.CreateTextObj();
    auto runner = man.Run("Twice", text);
    ASSERT_TRUE(runner);
    EXPECT_TRUE(runner->GetDefinition().groups.empty());
}

// The shipped file holds every effect the game runs, and the cue entries
// place their texts themselves while the captions and the battery read-out
// are left where their owners put them.
TEST(ShippedTextEffectsTest, EveryRequiredEffectIsDefined) {
    std::vector<TextEffectSystem> defs;
    TextEffectParser parser;
    parser.SetCallback([&defs](const TextEffectSystem& d) { defs.push_back(d); });
    ASSERT_TRUE(parser.Parse(TextMan::kEffectsPath));
    // Returns a pointer into defs, which stays valid because defs is not changed after parsing;
    // unknown names give nullptr.
    auto find = [&defs](const std::string& name) -> const TextEffectSystem* {
        for (const auto& d : defs)
            if (d.name == name) return &d;
        return nullptr;
    };
    for (const char* name : {"CueNormalEntry", "CueHighEntry", "CueWinEntry", "CueScoreUpdateEntry",
                             "CueEarlyExit", "PowerToHigh", "PowerToMedium", "PowerToLow",
                             "PowerHide", "MenuEffectNew", "MenuEffectUpdate", "FlagCountdown",
                             "SpawnCountdown", "SpeechBubble", "SpeechBubbleTutorial"}) {
        ASSERT_NE(find(name), nullptr) << name;
    }
    for (const char* name : {"CueNormalEntry", "CueHighEntry", "CueWinEntry", "CueScoreUpdateEntry",
                             "SpawnCountdown"}) {
        EXPECT_TRUE(find(name)->initialPosition) << name;
        // CueScoreUpdateEntry needs an initial position but no initial scale.
        EXPECT_TRUE(find(name)->initialScale || std::string(name) == "CueScoreUpdateEntry") << name;
    }
    for (const char* name : {"MenuEffectNew", "MenuEffectUpdate", "PowerToHigh", "PowerToMedium",
                             "PowerToLow", "PowerHide"}) {
        const TextEffectSystem& d = *find(name);
        // These effects must leave a text's placement and size to its owner, so they may carry
        // neither initial values nor any Move or Scale statement.
        EXPECT_FALSE(d.initialPosition || d.initialScale) << name;
        for (const auto& group : d.groups)
            for (const auto& st : group) {
                EXPECT_NE(st->type, TEXT_EFFECT_MOVE) << name;
                EXPECT_NE(st->type, TEXT_EFFECT_SCALE) << name;
            }
    }
}

}  // namespace
