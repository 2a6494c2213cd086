/*
 * Turns the tokenizer's token stream into text-effect definitions, one at a time. Walk reads the
 * tokens in order: outside a definition the first token becomes its name, keywords switch Init
 * mode or close groups, and statement keywords go to ReadStatement. ReadStatement consumes the
 * statement's arguments and either sets a starting value or appends a record to the pending group.
 * WhenDone and End move the pending group into the definition, Repeat copies closed groups, and
 * End hands the finished definition to the callback and starts an empty one. Tokens that match
 * nothing are skipped without a warning.
 */
#include "gameviews/TextEffectParser.h"

#include <cstdint>
#include <cstring>

#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

// How many numeric arguments a statement keyword takes. The normal form also reads one integer
// duration after the floats; the Init form reads none.
struct StatementForm {
    const char* keyword;
    int floats;      // arguments before the duration
    int initFloats;  // arguments of the Init form; -1 when there is none
};

// Wait, MoveX and MoveY have no Init form, so inside Init they are still read as timed statements.
constexpr StatementForm kForms[] = {
    {"Wait", 0, -1},  {"Alpha", 1, 1},  {"Rotate", 1, 1}, {"Move", 2, 2},
    {"MoveX", 1, -1}, {"MoveY", 1, -1}, {"Scale", 2, 2},  {"Color", 3, 3},
};

// Linear search over the eight forms; null means the token is not a statement keyword.
const StatementForm* FindForm(const std::string& keyword) {
    for (const StatementForm& form : kForms) {
        if (keyword == form.keyword) return &form;
    }
    return nullptr;
}

// A written target of -1 must not read as "this axis stays".
float MoveTarget(float value) {
    // For example, "Move -1 5 200" stores x as -0.9999.
    return value == kMoveAxisKept ? -0.9999f : value;
}

}  // namespace

// The tokenizer replaces all earlier tokens. A file that opens returns true even if every
// statement in it is dropped.
bool TextEffectParser::Parse(const std::string& path) {
    if (!tokenizer.Tokenize(path)) return false;
    Walk();
    return true;
}

void TextEffectParser::Parse(std::istream& in) {
    tokenizer.Tokenize(in);
    Walk();
}

// A definition still open when the tokens run out, because it has no End, is never passed to the
// callback.
void TextEffectParser::Walk() {
    initMode = false;
    while (tokenizer.HasMore()) {
        const std::string token = tokenizer.NextToken();
        if (!inside) {
            definition.name = token;
            inside = true;
        } else if (token == "Init") {
            initMode = true;
        } else if (token == "Begin") {
            initMode = false;
        } else if (token == "WhenDone") {
            ClosePendingGroup();
        } else if (token == "End") {
            EndDefinition();
        } else if (token == "Repeat") {
            ReadRepeat();
        } else if (FindForm(token)) {
            ReadStatement(token);
        }
    }
}

// In Init mode, "Move 10 20" sets initialPosition to (10, 20) and reads two tokens. Outside Init,
// "Move 10 20 500" reads three and queues a 500 ms move.
void TextEffectParser::ReadStatement(const std::string& keyword) {
    const StatementForm& form = *FindForm(keyword);
    const bool asInit = initMode && form.initFloats >= 0;
    const int count = asInit ? form.initFloats : form.floats;
    // The +1 is the duration that every non-Init form ends with.
    const std::size_t needed = static_cast<std::size_t>(count) + (asInit ? 0 : 1);
    // Too few tokens means the file ends inside this statement, so the rest is drained, which also
    // ends Walk.
    if (tokenizer.Remaining() < needed) {
        Warn(keyword, "runs past the end of the file");
        while (tokenizer.HasMore()) tokenizer.NextToken();
        return;
    }
    float v[3] = {0.0f, 0.0f, 0.0f};
    bool numbers = true;
    // The read comes before && so that every argument token is consumed even after a bad one, and
    // the next token read is the one after this statement.
    for (int i = 0; i < count; ++i) numbers = tokenizer.NextFloat(v[i]) && numbers;
    int ms = 0;
    if (!asInit) numbers = tokenizer.NextInt(ms) && numbers;
    if (!numbers) {
        Warn(keyword, "has an argument that is not a number");
        return;
    }

    // Init values are stored as optionals, and a later Init statement of the same kind overwrites
    // an earlier one.
    if (asInit) {
        if (keyword == "Alpha") definition.initialAlpha = v[0];
        if (keyword == "Rotate") definition.initialRotation = v[0];
        if (keyword == "Move") definition.initialPosition = Geometry::Vector2{v[0], v[1]};
        if (keyword == "Scale") definition.initialScale = Geometry::Vector2{v[0], v[1]};
        if (keyword == "Color") definition.initialColour = Geometry::Vector3{v[0], v[1], v[2]};
        return;
    }

    // The record type follows the keyword. The final else is reached only by Color, because
    // FindForm has already rejected any other keyword.
    std::shared_ptr<const ITextEffectProps> statement;
    if (keyword == "Wait") {
        statement = std::make_shared<ITextEffectProps>(TEXT_EFFECT_WAIT, ms);
    } else if (keyword == "Alpha") {
        statement = std::make_shared<AlphaTextEffectProps>(v[0], ms);
    } else if (keyword == "Rotate") {
        statement = std::make_shared<RotateTextEffectProps>(v[0], ms);
    } else if (keyword == "Move") {
        statement = std::make_shared<MoveTextEffectProps>(MoveTarget(v[0]), MoveTarget(v[1]), ms);
    } else if (keyword == "MoveX") {
        statement = std::make_shared<MoveTextEffectProps>(MoveTarget(v[0]), kMoveAxisKept, ms);
    } else if (keyword == "MoveY") {
        statement = std::make_shared<MoveTextEffectProps>(kMoveAxisKept, MoveTarget(v[0]), ms);
    } else if (keyword == "Scale") {
        statement = std::make_shared<ScaleTextEffectProps>(v[0], v[1], ms);
    } else {
        statement = std::make_shared<ColorTextEffectProps>(v[0], v[1], v[2], ms);
    }
    // Records collect in pending until WhenDone or End closes them into a group.
    pending.push_back(std::move(statement));
}

// Repeat always takes two integer tokens, times then offset.
void TextEffectParser::ReadRepeat() {
    if (tokenizer.Remaining() < 2) {
        Warn("Repeat", "runs past the end of the file");
        while (tokenizer.HasMore()) tokenizer.NextToken();
        return;
    }
    int times = 0;
    int offset = 0;
    // Times is read first, and the NextInt for offset stands left of ||, so both tokens are
    // consumed whatever they hold.
    const bool timesRead = tokenizer.NextInt(times);
    if (!tokenizer.NextInt(offset) || !timesRead) {
        Warn("Repeat", "has an argument that is not a number");
        return;
    }
    // A zero or negative count, or an offset of 0, is ignored with no warning.
    if (times <= 0 || offset == 0) return;
    // Only closed groups count; statements still pending are neither copied nor counted.
    const std::size_t count = definition.groups.size();
    // The offset is widened before it is negated, so INT_MIN does not overflow. It must lie
    // between -count and -1.
    if (offset > 0 || static_cast<std::size_t>(-static_cast<int64_t>(offset)) > count) {
        Warn("Repeat", "names groups that do not exist");
        return;
    }
    const std::size_t range = static_cast<std::size_t>(-static_cast<int64_t>(offset));
    // With 3 groups, "Repeat 2 -2" adds 2*2 = 4 groups, well under 1024-3. The product is taken in
    // 64 bits so a huge times cannot wrap.
    if (static_cast<uint64_t>(times) * range > kMaxGroups - count) {
        Warn("Repeat", "would make too many groups");
        return;
    }
    // The copies are gathered apart from groups, because inserting a range of groups into groups
    // itself could invalidate that range. Groups [A,B,C] with "Repeat 2 -2" become
    // [A,B,C,B,C,B,C], and each copy shares its records with the source.
    std::vector<TextEffectGroup> copies;
    for (int i = 0; i < times; ++i) {
        copies.insert(copies.end(), definition.groups.end() - static_cast<std::ptrdiff_t>(range),
                      definition.groups.end());
    }
    definition.groups.insert(definition.groups.end(), copies.begin(), copies.end());
}

void TextEffectParser::ClosePendingGroup() {
    // An empty pending group adds nothing, so "WhenDone WhenDone" creates no empty group.
    if (pending.empty()) return;
    definition.groups.push_back(std::move(pending));
    // A moved-from vector has an unspecified state, so it is cleared explicitly before new
    // statements collect in it.
    pending.clear();
}

void TextEffectParser::EndDefinition() {
    ClosePendingGroup();
    if (callback) callback(definition);
    inside = false;
    // Resetting the definition clears the name, groups and starting values for the next one.
    definition = TextEffectSystem();
}

// The message names the keyword, the definition it appeared in and the problem.
void TextEffectParser::Warn(const std::string& keyword, const char* problem) const {
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "TextEffectParser: %s in text effect \"%s\" %s; the statement is "
                            "dropped",
                            keyword.c_str(), definition.name.c_str(), problem);
}

}  // namespace GameLogicView
