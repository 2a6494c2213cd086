/*
 * Turns effect-file text into an EffectDescription holding parameters, code blocks and techniques.
 * A Lexer first splits the whole text into tokens: words, numbers, strings, one-character symbols,
 * raw code blocks between "<<<" and ">>>", and one End token at the close. A Parser then walks
 * those tokens in a single forward pass. Code blocks named by passes are resolved only at the end,
 * so a block may be declared after the technique that uses it. ParseEffect reports any failure as
 * one "file(line): error: message" string. The remaining functions build GLSL source for a code
 * block, give byte sizes of types, and hold the fixed table of vertex input names and their
 * attribute locations.
 */
#include "platform/gfx/EffectFile.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

namespace Platform {

// Bytes taken by one element of a parameter type; Float4x4 is 16 floats of 4 bytes, giving 64.
// Texture gives 0 because a texture is not stored as bytes.
int ParamTypeSize(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return 4;
        case ParamType::Float2:
            return 8;
        case ParamType::Float3:
            return 12;
        case ParamType::Float4:
            return 16;
        case ParamType::Float4x4:
            return 64;
        case ParamType::Int:
            return 4;
        case ParamType::Bool:
            return 4;
        case ParamType::Texture:
            return 0;
    }
    // Reached only for a value outside the enumerators; the function returns 0 rather than falling
    // off its end.
    return 0;
}

// Spells each type the way effect files write it, the same words ParamTypeFromWord accepts.
const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Float2:
            return "float2";
        case ParamType::Float3:
            return "float3";
        case ParamType::Float4:
            return "float4";
        case ParamType::Float4x4:
            return "float4x4";
        case ParamType::Int:
            return "int";
        case ParamType::Bool:
            return "bool";
        case ParamType::Texture:
            return "texture";
    }
    return "?";
}

namespace {

// GLSL spelling used in the uniform declarations that BuildGlslSource writes; a texture becomes a
// sampler2D uniform.
const char* GlslTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Float2:
            return "vec2";
        case ParamType::Float3:
            return "vec3";
        case ParamType::Float4:
            return "vec4";
        case ParamType::Float4x4:
            return "mat4";
        case ParamType::Int:
            return "int";
        case ParamType::Bool:
            return "bool";
        case ParamType::Texture:
            return "sampler2D";
    }
    return "float";
}

// Looks a type keyword up in a fixed table; false on any other word, including "shared", which
// ParseParameter consumes before calling this.
bool ParamTypeFromWord(const std::string& word, ParamType& out) {
    static const std::map<std::string, ParamType> types = {
        {"float", ParamType::Float},       {"float2", ParamType::Float2},
        {"float3", ParamType::Float3},     {"float4", ParamType::Float4},
        {"float4x4", ParamType::Float4x4}, {"int", ParamType::Int},
        {"bool", ParamType::Bool},         {"texture", ParamType::Texture}};
    auto it = types.find(word);
    if (it == types.end()) return false;
    out = it->second;
    return true;
}

// Code carries the raw text of a "<<<" ... ">>>" block. End is appended once after the last real
// token and serves as a sentinel.
enum class TokenKind { Word, Number, String, Symbol, Code, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    // Line where the token starts, used for error messages.
    int line = 0;
    int codeLine = 0;  // Code tokens: line where the code text starts
};

// Keeps only a reference to the text, so the string must outlive the Lexer. The line counter goes
// up by one for each newline it consumes.
class Lexer {
public:
    explicit Lexer(const std::string& t) : text(t) {}

    // Splits the whole text; false with a message on a malformed token.
    bool Run(std::vector<Token>& tokens, std::string& error, int& errorLine) {
        // Each round skips blanks and // comments, then picks the token kind from its first
        // character.
        while (true) {
            SkipBlanksAndComments();
            if (pos >= text.size()) break;
            Token token;
            token.line = line;
            char c = text[pos];
            // "<<<" is tested before the symbol branch; otherwise it would be read as three '<'
            // symbols.
            if (text.compare(pos, 3, "<<<") == 0) {
                if (!ReadCode(token, error)) {
                    errorLine = token.line;
                    return false;
                }
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                token.kind = TokenKind::Word;
                while (pos < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '_'))
                    token.text += text[pos++];
            } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
                token.kind = TokenKind::Number;
                while (pos < text.size() &&
                       (std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '.' ||
                        text[pos] == '-' || text[pos] == '+'))
                    token.text += text[pos++];
            } else if (c == '"') {
                token.kind = TokenKind::String;
                ++pos;
                while (pos < text.size() && text[pos] != '"' && text[pos] != '\n')
                    token.text += text[pos++];
                if (pos >= text.size() || text[pos] != '"') {
                    error = "unterminated string";
                    errorLine = token.line;
                    return false;
                }
                ++pos;
            } else if (std::string("{}[]<>;:=,").find(c) != std::string::npos) {
                token.kind = TokenKind::Symbol;
                token.text = std::string(1, c);
                ++pos;
            } else {
                error = std::string("unexpected character '") + c + "'";
                errorLine = line;
                return false;
            }
            tokens.push_back(token);
        }
        // The End token takes the last line, so "expected ... but found end of file" points at the
        // file's end.
        Token end;
        end.line = line;
        tokens.push_back(end);
        return true;
    }

private:
    // A // comment stops before its newline, so the next round of this loop counts that newline.
    void SkipBlanksAndComments() {
        while (pos < text.size()) {
            char c = text[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos;
            } else if (text.compare(pos, 2, "//") == 0) {
                while (pos < text.size() && text[pos] != '\n') ++pos;
            } else {
                break;
            }
        }
    }

    // "<<<" then the rest of that line is ignored; the code runs up to a line
    // that holds only ">>>".
    bool ReadCode(Token& token, std::string& error) {
        // After "<<<" only whitespace may follow on the same line; the code itself starts on the
        // next line.
        token.kind = TokenKind::Code;
        pos += 3;
        while (pos < text.size() && text[pos] != '\n') {
            if (!std::isspace(static_cast<unsigned char>(text[pos]))) {
                error = "code must start on the line after '<<<'";
                return false;
            }
            ++pos;
        }
        // Steps over the newline after "<<<". At end of file the loop below finds nothing and the
        // unclosed-block error is returned.
        if (pos < text.size()) {
            ++pos;
            ++line;
        }
        token.codeLine = line;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            // With no final newline, npos makes substr take the rest of the text as the last line.
            std::string lineText = text.substr(pos, end == std::string::npos ? end : end - pos);
            size_t first = lineText.find_first_not_of(" \t\r");
            size_t last = lineText.find_last_not_of(" \t\r");
            // A line closes the block only when, with spaces, tabs and '\r' trimmed, it is exactly
            // ">>>". So "a >>>" stays code, and a blank line has first == npos and is never
            // closing.
            bool closing =
                first != std::string::npos && lineText.substr(first, last - first + 1) == ">>>";
            pos = end == std::string::npos ? text.size() : end + 1;
            if (closing) {
                ++line;
                return true;
            }
            // Code lines are kept untrimmed, each followed by '\n', so line positions in the block
            // match the file.
            token.text += lineText;
            token.text += '\n';
            ++line;
        }
        error = "code block is not closed by '>>>'";
        return false;
    }

    const std::string& text;
    size_t pos = 0;
    int line = 1;
};

// Accepts three spellings of each value; any other word is rejected.
bool ParseBool(const std::string& word, unsigned& out) {
    if (word == "true" || word == "TRUE" || word == "True") {
        out = 1;
        return true;
    }
    if (word == "false" || word == "FALSE" || word == "False") {
        out = 0;
        return true;
    }
    return false;
}

// Maps blend factor names in pass states to the BLEND_ constants.
bool ParseBlend(const std::string& word, unsigned& out) {
    static const std::map<std::string, unsigned> blends = {
        {"Zero", BLEND_ZERO},           {"One", BLEND_ONE},
        {"SrcColor", BLEND_SRCCOLOR},   {"InvSrcColor", BLEND_INVSRCCOLOR},
        {"SrcAlpha", BLEND_SRCALPHA},   {"InvSrcAlpha", BLEND_INVSRCALPHA},
        {"DestAlpha", BLEND_DESTALPHA}, {"InvDestAlpha", BLEND_INVDESTALPHA},
        {"DestColor", BLEND_DESTCOLOR}, {"InvDestColor", BLEND_INVDESTCOLOR}};
    auto it = blends.find(word);
    if (it == blends.end()) return false;
    out = it->second;
    return true;
}

// Reads tokens by index in one forward pass, filling desc. It relies on the token list ending with
// an End token, which Lexer::Run always appends.
class Parser {
public:
    Parser(const std::vector<Token>& t, EffectDescription& d) : tokens(t), desc(d) {}

    bool Run(std::string& error, int& errorLine) {
        bool ok = ParseFile();
        if (!ok) {
            error = message;
            errorLine = messageLine;
        }
        return ok;
    }

private:
    const Token& Peek() const { return tokens[index]; }
    // Never moves past End, so Peek stays valid. A loop waiting for '>' or '}' then meets End and
    // fails in ExpectWord instead of reading past the vector.
    const Token& Next() {
        const Token& t = tokens[index];
        if (t.kind != TokenKind::End) ++index;
        return t;
    }
    bool IsSymbol(const char* s) const {
        return Peek().kind == TokenKind::Symbol && Peek().text == s;
    }
    // The message takes the line of the current token. Several callers step index back first so
    // that line is the offending token's.
    bool Fail(const std::string& what) {
        message = what;
        messageLine = Peek().line;
        return false;
    }
    std::string Describe(const Token& t) const {
        switch (t.kind) {
            case TokenKind::End:
                return "end of file";
            case TokenKind::Code:
                return "code block";
            default:
                return "'" + t.text + "'";
        }
    }
    bool Expect(const char* symbol) {
        if (!IsSymbol(symbol))
            return Fail(std::string("expected '") + symbol + "' but found " + Describe(Peek()));
        Next();
        return true;
    }
    bool ExpectWord(std::string& out, const char* what) {
        if (Peek().kind != TokenKind::Word)
            return Fail(std::string("expected ") + what + " but found " + Describe(Peek()));
        out = Next().text;
        return true;
    }

    // Top-level dispatch: "technique", "vertex" or "fragment" begin their sections; any other
    // word, "shared" included, begins a parameter. Pass code names are resolved after the whole
    // file is read.
    bool ParseFile() {
        while (Peek().kind != TokenKind::End) {
            if (Peek().kind != TokenKind::Word)
                return Fail("expected a parameter, code block or technique but found " +
                            Describe(Peek()));
            // A reference into the const token vector, which never changes while parsing, so it
            // stays valid across the calls below.
            const std::string& word = Peek().text;
            bool ok;
            if (word == "technique")
                ok = ParseTechnique();
            else if (word == "vertex" || word == "fragment")
                ok = ParseCode();
            else
                ok = ParseParameter();
            if (!ok) return false;
        }
        return ResolvePasses();
    }

    // Grammar: [shared] type name ['[' count ']'] [':' semantic] ['<' annotations '>'] ['{'
    // sampler states '}'] ';'. The optional parts must appear in this order.
    bool ParseParameter() {
        EffectParameterDecl param;
        param.line = Peek().line;
        if (Peek().text == "shared") {
            param.shared = true;
            Next();
        }
        std::string typeWord;
        if (!ExpectWord(typeWord, "a type")) return false;
        if (!ParamTypeFromWord(typeWord, param.type)) {
            // Steps back onto the type word so the error line is that token's.
            --index;
            return Fail("unknown type '" + typeWord + "'");
        }
        if (!ExpectWord(param.name, "a parameter name")) return false;
        // A linear scan over the parameters read so far; a second declaration of a name fails,
        // whether or not either is shared.
        for (const auto& other : desc.parameters)
            if (other.name == param.name) {
                --index;
                return Fail("parameter '" + param.name + "' is declared twice");
            }
        if (IsSymbol("[")) {
            Next();
            if (Peek().kind != TokenKind::Number) return Fail("expected an array count");
            // atoi reads the leading digits, so "4" gives 4. A zero or negative count is rejected
            // on the next line.
            param.elements = std::atoi(Next().text.c_str());
            if (param.elements <= 0) return Fail("array count must be positive");
            if (param.type == ParamType::Texture) return Fail("texture arrays are not supported");
            if (!Expect("]")) return false;
        }
        if (IsSymbol(":")) {
            Next();
            if (!ExpectWord(param.semantic, "a semantic")) return false;
        }
        if (IsSymbol("<") && !ParseAnnotations(param)) return false;
        if (IsSymbol("{")) {
            if (param.type != ParamType::Texture) return Fail("only textures take sampler states");
            if (!ParseSamplerStates(param)) return false;
        }
        if (!Expect(";")) return false;
        desc.parameters.push_back(param);
        return true;
    }

    // Each entry is "type name = value ;" until '>'; an empty "<>" list is accepted.
    bool ParseAnnotations(EffectParameterDecl& param) {
        Next();  // '<'
        while (!IsSymbol(">")) {
            EffectAnnotation annotation;
            std::string typeWord;
            if (!ExpectWord(typeWord, "an annotation type")) return false;
            if (typeWord == "int")
                annotation.type = AnnotationType::Int;
            else if (typeWord == "float")
                annotation.type = AnnotationType::Float;
            else if (typeWord == "string")
                annotation.type = AnnotationType::String;
            else {
                --index;
                return Fail("unknown annotation type '" + typeWord + "'");
            }
            if (!ExpectWord(annotation.name, "an annotation name")) return false;
            if (!Expect("=")) return false;
            // A reference into the token vector taken before Next, still valid because the vector
            // does not change.
            const Token& value = Peek();
            if (annotation.type == AnnotationType::String) {
                if (value.kind != TokenKind::String) return Fail("expected a string");
                annotation.stringValue = value.text;
            } else {
                if (value.kind != TokenKind::Number) return Fail("expected a number");
                char* end = nullptr;
                // Annotations become texture ids and counts: only values an
                // int holds are accepted.
                double number = 0.0;
                // Int annotations go through strtoll in base 10, so "1.5" stops at '.' and is
                // reported as malformed below; float annotations use strtod.
                if (annotation.type == AnnotationType::Int) {
                    number = static_cast<double>(std::strtoll(value.text.c_str(), &end, 10));
                } else {
                    number = std::strtod(value.text.c_str(), &end);
                }
                // The whole token must be consumed; for example "3f" fails.
                if (end == nullptr || *end != '\0') return Fail("malformed number " + value.text);
                // The range check runs on the double, so "3000000000" fails as above INT_MAX.
                // Float annotations must fit in an int too, since intValue is derived from them.
                if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
                    number > std::numeric_limits<int>::max())
                    return Fail("number out of range " + value.text);
                if (annotation.type == AnnotationType::Int) {
                    // Both fields are filled so either can be read. A float annotation of 2.7 gets
                    // intValue 2, because the cast truncates toward zero.
                    annotation.intValue = static_cast<int>(number);
                    annotation.floatValue = static_cast<float>(annotation.intValue);
                } else {
                    annotation.floatValue = static_cast<float>(number);
                    annotation.intValue = static_cast<int>(number);
                }
            }
            Next();
            if (!Expect(";")) return false;
            param.annotations.push_back(annotation);
        }
        Next();  // '>'
        return true;
    }

    // Entries are "state = value ;" with AddressU, AddressV or Filter, stored in file order.
    bool ParseSamplerStates(EffectParameterDecl& param) {
        Next();  // '{'
        while (!IsSymbol("}")) {
            std::string state, value;
            if (!ExpectWord(state, "a sampler state")) return false;
            if (!Expect("=")) return false;
            if (!ExpectWord(value, "a sampler state value")) return false;
            if (state == "AddressU" || state == "AddressV") {
                unsigned mode;
                if (value == "Wrap")
                    mode = TADDRESS_WRAP;
                else if (value == "Mirror")
                    mode = TADDRESS_MIRROR;
                else if (value == "Clamp")
                    mode = TADDRESS_CLAMP;
                else {
                    --index;
                    return Fail("unknown address mode '" + value + "'");
                }
                param.samplerStates.push_back(
                    {state == "AddressU" ? SamplerState::AddressU : SamplerState::AddressV, mode});
            } else if (state == "Filter") {
                unsigned filter;
                if (value == "Point")
                    filter = TFILTER_POINT;
                else if (value == "Linear")
                    filter = TFILTER_LINEAR;
                else {
                    --index;
                    return Fail("unknown filter '" + value + "'");
                }
                param.samplerStates.push_back({SamplerState::Filter, filter});
            } else {
                // Steps back over the state, '=' and value so the error line is that of the state
                // word.
                index -= 3;
                return Fail("unknown sampler state '" + state + "'");
            }
            if (!Expect(";")) return false;
        }
        Next();  // '}'
        return true;
    }

    // Grammar: "vertex|fragment name" followed by one code token; the keyword sets whether the
    // block is vertex code.
    bool ParseCode() {
        EffectCode code;
        code.vertex = Next().text == "vertex";
        if (!ExpectWord(code.name, "a code block name")) return false;
        for (const auto& other : desc.code)
            if (other.name == code.name) {
                --index;
                return Fail("code block '" + code.name + "' is declared twice");
            }
        if (Peek().kind != TokenKind::Code)
            return Fail("expected '<<<' but found " + Describe(Peek()));
        code.text = Peek().text;
        // Carries the lexer's first code line on to BuildGlslSource's "#line".
        code.firstLine = Peek().codeLine;
        Next();
        desc.code.push_back(code);
        return true;
    }

    // Grammar: "technique name { pass name { states } ... }" with no closing ';'; at least one
    // pass is required.
    bool ParseTechnique() {
        Next();  // "technique"
        EffectTechniqueDecl technique;
        if (!ExpectWord(technique.name, "a technique name")) return false;
        for (const auto& other : desc.techniques)
            if (other.name == technique.name) {
                --index;
                return Fail("technique '" + technique.name + "' is declared twice");
            }
        if (!Expect("{")) return false;
        while (!IsSymbol("}")) {
            std::string word;
            if (!ExpectWord(word, "'pass'")) return false;
            if (word != "pass") {
                --index;
                return Fail("expected 'pass' but found '" + word + "'");
            }
            EffectPassDecl pass;
            if (!ExpectWord(pass.name, "a pass name")) return false;
            // The indices passed are the positions this technique and pass will hold once pushed,
            // so the deferred code references in pendingCode can find them later.
            if (!ParsePass(pass, desc.techniques.size(), technique.passes.size())) return false;
            technique.passes.push_back(pass);
        }
        Next();  // '}'
        if (technique.passes.empty()) return Fail("technique '" + technique.name + "' has no pass");
        desc.techniques.push_back(technique);
        return true;
    }

    // Vertex and Fragment entries are deferred to pendingCode because the named block may appear
    // later in the file. Other entries become render states in file order.
    bool ParsePass(EffectPassDecl& pass, size_t techniqueIndex, size_t passIndex) {
        if (!Expect("{")) return false;
        while (!IsSymbol("}")) {
            std::string state, value;
            int line = Peek().line;
            if (!ExpectWord(state, "a pass state")) return false;
            if (!Expect("=")) return false;
            if (!ExpectWord(value, "a value")) return false;
            if (state == "Vertex" || state == "Fragment") {
                pendingCode.push_back({techniqueIndex, passIndex, state == "Vertex", value, line});
            } else if (!AddRenderState(pass, state, value)) {
                index -= 3;
                return false;
            }
            if (!Expect(";")) return false;
        }
        Next();
        return true;
    }

    // Boolean states take true or false; CullMode takes None, Front or Back; SrcBlend and
    // DestBlend take blend factor names. Any other state word fails.
    bool AddRenderState(EffectPassDecl& pass, const std::string& state, const std::string& value) {
        static const std::map<std::string, RenderState> boolStates = {
            {"ZEnable", RenderState::ZEnable},
            {"ZWriteEnable", RenderState::ZWriteEnable},
            {"AlphaBlendEnable", RenderState::AlphaBlendEnable},
            {"StencilEnable", RenderState::StencilEnable}};
        unsigned v = 0;
        auto b = boolStates.find(state);
        if (b != boolStates.end()) {
            if (!ParseBool(value, v)) return Fail("'" + state + "' takes true or false");
            pass.states.push_back({b->second, v});
            return true;
        }
        if (state == "CullMode") {
            if (value == "None")
                v = CULL_NONE;
            else if (value == "Front")
                v = CULL_FRONT;
            else if (value == "Back")
                v = CULL_BACK;
            else
                return Fail("'CullMode' takes None, Front or Back");
            pass.states.push_back({RenderState::CullMode, v});
            return true;
        }
        if (state == "SrcBlend" || state == "DestBlend") {
            if (!ParseBlend(value, v)) return Fail("unknown blend factor '" + value + "'");
            pass.states.push_back(
                {state == "SrcBlend" ? RenderState::SrcBlend : RenderState::DestBlend, v});
            return true;
        }
        return Fail("unknown pass state '" + state + "'");
    }

    // Passes may name code blocks declared anywhere in the file.
    bool ResolvePasses() {
        // Block names are unique, being checked in ParseCode, so at most one index matches each
        // pending name.
        for (const auto& pending : pendingCode) {
            int found = -1;
            for (size_t i = 0; i < desc.code.size(); ++i)
                if (desc.code[i].name == pending.name) found = static_cast<int>(i);
            // Set before the checks, so either error below points at the pass line where the name
            // was written.
            messageLine = pending.line;
            if (found < 0) {
                message = "unknown code block '" + pending.name + "'";
                return false;
            }
            if (desc.code[found].vertex != pending.vertex) {
                message = "code block '" + pending.name + "' is not " +
                          (pending.vertex ? "vertex" : "fragment") + " code";
                return false;
            }
            EffectPassDecl& pass = desc.techniques[pending.technique].passes[pending.pass];
            (pending.vertex ? pass.vertexCode : pass.fragmentCode) = found;
        }
        // Every pass needs both stages, even one that named neither.
        for (const auto& technique : desc.techniques)
            for (const auto& pass : technique.passes)
                if (pass.vertexCode < 0 || pass.fragmentCode < 0) {
                    message = "pass '" + pass.name + "' of technique '" + technique.name +
                              "' needs both Vertex and Fragment code";
                    messageLine = 0;
                    return false;
                }
        return true;
    }

    // A code reference waiting for the whole file to be read: which technique and pass it belongs
    // to, its stage, the block name and the line for errors.
    struct PendingCode {
        size_t technique;
        size_t pass;
        bool vertex;
        std::string name;
        int line;
    };

    const std::vector<Token>& tokens;
    EffectDescription& desc;
    size_t index = 0;
    std::string message;
    int messageLine = 0;
    std::vector<PendingCode> pendingCode;
};

}  // namespace

// out is reset at the start and again on failure, so a caller never sees a partly filled
// description; errors is written only when parsing fails. A failure yields, for example,
// "a.fx(12): error: unknown type 'flaot'".
bool ParseEffect(const std::string& text, const std::string& file, EffectDescription& out,
                 std::string& errors) {
    out = EffectDescription();
    out.file = file;
    std::vector<Token> tokens;
    std::string error;
    int line = 0;
    // A lexer error stops here, and the parser never runs on partial tokens.
    bool ok = Lexer(text).Run(tokens, error, line);
    if (ok) {
        ok = Parser(tokens, out).Run(error, line);
    }
    if (!ok) {
        std::ostringstream message;
        message << file;
        if (line > 0) message << "(" << line << ")";
        message << ": error: " << error;
        errors = message.str();
        out = EffectDescription();
        out.file = file;
    }
    return ok;
}

// The file is read whole in binary mode, so '\r' characters reach the lexer. It skips them as
// blanks, and code blocks keep them.
bool ParseEffectFile(const std::string& file, EffectDescription& out, std::string& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors = file + ": error: cannot open the file";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseEffect(text.str(), file, out, errors);
}

// Declares every parameter of the effect as a uniform in each stage, whether the stage uses it or
// not. For example, "float4 Colors[3]" becomes "uniform vec4 Colors[3];". The "#line" directive
// makes compiler messages use effect-file line numbers.
std::string BuildGlslSource(const EffectDescription& effect, const EffectCode& code) {
    std::ostringstream src;
    src << "#version 330 core\n";
    for (const auto& param : effect.parameters) {
        src << "uniform " << GlslTypeName(param.type) << " " << param.name;
        if (param.elements > 0) src << "[" << param.elements << "]";
        src << ";\n";
    }
    // Only fragment code gets the FragColor output; vertex code declares its own outputs in its
    // text.
    if (!code.vertex) src << "out vec4 FragColor;\n";
    // "#line N" numbers the following line N, which is the first line of the block's code.
    src << "#line " << code.firstLine << "\n";
    src << code.text;
    return src.str();
}

// Fixed input names that vertex code uses, each pairing a usage and usage index with an attribute
// location from 0 to 8, with four texture coordinate sets.
const std::vector<VertexInputName>& VertexInputNames() {
    static const std::vector<VertexInputName> names = {
        {"inPosition", DeclUsage::Position, 0, 0},
        {"inNormal", DeclUsage::Normal, 0, 1},
        {"inTexCoord0", DeclUsage::TexCoord, 0, 2},
        {"inTexCoord1", DeclUsage::TexCoord, 1, 3},
        {"inTexCoord2", DeclUsage::TexCoord, 2, 4},
        {"inTexCoord3", DeclUsage::TexCoord, 3, 5},
        {"inColor", DeclUsage::Color, 0, 6},
        {"inBlendWeight", DeclUsage::BlendWeight, 0, 7},
        {"inBlendIndices", DeclUsage::BlendIndices, 0, 8},
    };
    return names;
}

// Linear search of the table above. It returns -1 when no entry matches, for example TexCoord
// index 4 or Color index 1.
int AttributeLocation(DeclUsage usage, int usageIndex) {
    for (const auto& input : VertexInputNames())
        if (input.usage == usage && input.usageIndex == usageIndex) return input.location;
    return -1;
}

// Bytes per vertex element: Color and UByte4 pack four bytes into 4, and Unused takes none.
int DeclTypeSize(DeclType type) {
    switch (type) {
        case DeclType::Float1:
            return 4;
        case DeclType::Float2:
            return 8;
        case DeclType::Float3:
            return 12;
        case DeclType::Float4:
            return 16;
        case DeclType::Color:
            return 4;
        case DeclType::UByte4:
            return 4;
        case DeclType::Unused:
            return 0;
    }
    return 0;
}

}  // namespace Platform
