// Effects on OpenGL: one program per pass, uniforms named after the
// parameters, texture parameters on texture units in their order.
#include <limits>

#include "platform/gfx/Effect.h"
#include "platform/gfx/GlDevice.h"

namespace Platform {

namespace {

// The reported length includes the terminating null. Trailing nulls and newlines are trimmed so
// the log can sit at the end of an error message.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 0, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, &log[0]);
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// The program for one pass, together with per-parameter uniform locations. A location of -1 means
// the program has no uniform of that name.
struct PassProgram {
    GLuint program = 0;
    std::vector<GLint> locations;    // per parameter
    // Starts at the uint64_t maximum, so the first Upload sends every value.
    std::vector<uint64_t> uploaded;  // per parameter: storage version last sent
};

// Holds the compiled programs in programs[technique][pass]. BeginPass selects one as current and
// uploads parameters. Commit re-uploads during the pass, and EndPass clears the selection.
class GlEffect : public NativeEffect {
public:
    explicit GlEffect(GlDevice& d) : device(d) {}
    ~GlEffect() override {
        device.MakeCurrent();
        for (auto& technique : programs)
            for (auto& pass : technique) glDeleteProgram(pass.program);
    }

    // Texture parameters get units in the order they appear. For example, Float4, Texture,
    // Float4x4, Texture produces units -1, 0, -1, 1. Each code entry is compiled at most once and
    // shared by every pass that uses it. Once ok turns false, nothing further is compiled. The
    // shaders are deleted at the end, because linked programs no longer need them.
    bool Compile(const EffectDescription& effect, std::string& errors) {
        device.MakeCurrent();
        int unit = 0;
        for (const auto& param : effect.parameters) {
            units.push_back(param.type == ParamType::Texture ? unit++ : -1);
        }
        if (unit > kMaxSamplers) {
            errors = effect.file + ": error: more than " + std::to_string(kMaxSamplers) +
                     " texture parameters";
            return false;
        }
        std::vector<GLuint> shaders(effect.code.size(), 0);
        bool ok = true;
        for (const auto& technique : effect.techniques) {
            programs.emplace_back();
            for (const auto& pass : technique.passes) {
                for (int code : {pass.vertexCode, pass.fragmentCode}) {
                    if (shaders[code] == 0 && ok) ok = CompileCode(effect, code, shaders, errors);
                }
                if (!ok) break;
                PassProgram program;
                ok = Link(effect, technique.name, pass, shaders, program, errors);
                // A failed program is still stored, so the destructor deletes it.
                programs.back().push_back(program);
                if (!ok) break;
            }
            if (!ok) break;
        }
        for (GLuint shader : shaders)
            if (shader != 0) glDeleteShader(shader);
        return ok;
    }

    // The technique and pass indices must be in range, because they index programs directly.
    void BeginPass(const DeviceEffect& effect, int technique, int pass) override {
        device.MakeCurrent();
        current = &programs[technique][pass];
        glUseProgram(current->program);
        Upload(effect);
    }

    // Does nothing outside a pass. Uses the program again before uploading, since GL uniform calls
    // act on the program in use.
    void Commit(const DeviceEffect& effect) override {
        if (current == nullptr) return;
        device.MakeCurrent();
        glUseProgram(current->program);
        Upload(effect);
    }

    void EndPass() override { current = nullptr; }

private:
    bool CompileCode(const EffectDescription& effect, int index, std::vector<GLuint>& shaders,
                     std::string& errors) {
        const EffectCode& code = effect.code[index];
        std::string source = BuildGlslSource(effect, code);
        GLuint shader = glCreateShader(code.vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint status = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
        // The shader is stored even when compiling fails, so Compile's cleanup loop deletes it.
        shaders[index] = shader;
        if (status != GL_TRUE) {
            errors = effect.file + ": " + (code.vertex ? "vertex" : "fragment") + " code '" +
                     code.name + "' does not compile:\n" + ShaderLog(shader);
            return false;
        }
        return true;
    }

    bool Link(const EffectDescription& effect, const std::string& techniqueName,
              const EffectPassDecl& pass, const std::vector<GLuint>& shaders, PassProgram& out,
              std::string& errors) {
        GLuint program = glCreateProgram();
        out.program = program;
        glAttachShader(program, shaders[pass.vertexCode]);
        glAttachShader(program, shaders[pass.fragmentCode]);
        // Attribute and output locations must be bound before linking to take effect. This is what
        // makes DoDraw's AttributeLocation values match the program.
        for (const auto& input : VertexInputNames())
            glBindAttribLocation(program, input.location, input.name);
        glBindFragDataLocation(program, 0, "FragColor");
        glLinkProgram(program);
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        // Detaching lets the shaders be freed when Compile deletes them.
        glDetachShader(program, shaders[pass.vertexCode]);
        glDetachShader(program, shaders[pass.fragmentCode]);
        if (status != GL_TRUE) {
            errors = effect.file + ": pass '" + pass.name + "' of technique '" + techniqueName +
                     "' does not link:\n" + ProgramLog(program);
            return false;
        }
        // Sampler uniforms are program state, so each one is pointed at its unit once here.
        // Setting a uniform needs the program to be in use.
        glUseProgram(program);
        for (size_t i = 0; i < effect.parameters.size(); ++i) {
            GLint location = glGetUniformLocation(program, effect.parameters[i].name.c_str());
            out.locations.push_back(location);
            if (location >= 0 && units[i] >= 0) glUniform1i(location, units[i]);
        }
        out.uploaded.assign(effect.parameters.size(), std::numeric_limits<uint64_t>::max());
        glUseProgram(0);
        return true;
    }

    // Texture parameters are rebound on every call. Value parameters are skipped when their
    // storage version matches the last one sent to this pass's program, so each program tracks
    // versions on its own. A parameter with zero elements is sent as one value.
    void Upload(const DeviceEffect& effect) {
        const auto& params = effect.Description().parameters;
        for (size_t i = 0; i < params.size(); ++i) {
            const ParameterStorage& value = effect.Storage(static_cast<int>(i));
            const EffectParameterDecl& param = params[i];
            if (units[i] >= 0) {
                BindTexture(param, value, units[i]);
                continue;
            }
            GLint location = current->locations[i];
            if (location < 0 || current->uploaded[i] == value.version) continue;
            current->uploaded[i] = value.version;
            GLsizei count = param.elements > 0 ? param.elements : 1;
            const auto* f = reinterpret_cast<const GLfloat*>(value.bytes.data());
            switch (param.type) {
                case ParamType::Float:
                    glUniform1fv(location, count, f);
                    break;
                case ParamType::Float2:
                    glUniform2fv(location, count, f);
                    break;
                case ParamType::Float3:
                    glUniform3fv(location, count, f);
                    break;
                case ParamType::Float4:
                    glUniform4fv(location, count, f);
                    break;
                case ParamType::Float4x4:
                    glUniformMatrix4fv(location, count, GL_FALSE, f);
                    break;
                case ParamType::Int:
                case ParamType::Bool:
                    // Int and Bool storage is read as 32-bit integers.
                    glUniform1iv(location, count, reinterpret_cast<const GLint*>(f));
                    break;
                case ParamType::Texture:
                    break;
            }
        }
    }

    // Starts from the device's sampler states for the unit and lets the parameter's own states
    // override them. The first three entries are passed as address U, address V and filter, so the
    // SamplerState order must begin with those three.
    void BindTexture(const EffectParameterDecl& param, const ParameterStorage& value, int unit) {
        unsigned states[static_cast<int>(SamplerState::Count)];
        for (int s = 0; s < static_cast<int>(SamplerState::Count); ++s)
            states[s] = device.GetSamplerState(unit, static_cast<SamplerState>(s));
        for (const auto& state : param.samplerStates)
            states[static_cast<int>(state.first)] = state.second;
        GLuint name = value.texture ? GlTextureName(value.texture->Native()) : 0;
        device.BindTexture(unit, name, states[0], states[1], states[2]);
    }

    GlDevice& device;
    std::vector<int> units;  // per parameter: texture unit, -1 for values
    std::vector<std::vector<PassProgram>> programs;
    PassProgram* current = nullptr;
};

}  // namespace

// Returns null on failure, with the message left in errors.
std::unique_ptr<NativeEffect> GlDevice::CompileEffect(const EffectDescription& effect,
                                                      std::string& errors) {
    auto native = std::make_unique<GlEffect>(*this);
    if (!native->Compile(effect, errors)) return nullptr;
    return native;
}

}  // namespace Platform
