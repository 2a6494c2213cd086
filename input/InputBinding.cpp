/*
 * Reads the [DEV_KBD] and [DEV_MOUSE] sections of an input file into bindings, and steps a
 * binding's four-state machine once a frame. ReadBindings calls ReadSection once per device.
 * ReadSection turns each entry's value into a code with ParseCode and keeps only the codes that
 * are valid for that device.
 */
#include "input/InputBinding.h"

#include <cctype>
#include <cstdlib>

#include "INI/IniFile.h"
#include "input/KeyCodes.h"
#include "util/HtmlLog.h"

namespace Input {

BindingState StepBinding(BindingState state, bool down) {
    switch (state) {
        case BindingState::Idle:
        case BindingState::Released:
            // Released goes straight to Pressed if the key is down again in the next frame, so
            // each new press gives exactly one Pressed frame.
            return down ? BindingState::Pressed : BindingState::Idle;
        case BindingState::Pressed:
        case BindingState::Held:
            return down ? BindingState::Held : BindingState::Released;
    }
    // Reached only with a value outside the enum.
    return BindingState::Idle;
}

int ParseCode(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
    const std::size_t start = i;
    // start is kept before the sign so that strtol sees it; " -5" parses to -5, which ReadSection
    // then rejects as out of range.
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) ++i;
    // A value such as "abc", or an empty one, gives 0, so that entry binds code 0.
    if (i >= value.size() || !std::isdigit(static_cast<unsigned char>(value[i]))) return 0;
    // Clamped so that a very long number cannot overflow into the valid range.
    const long parsed = std::strtol(value.c_str() + start, nullptr, 10);
    if (parsed > 1 << 20) return 1 << 20;
    if (parsed < -(1 << 20)) return -(1 << 20);
    return static_cast<int>(parsed);
}

namespace {

void ReadSection(const Utility::IniFile& file, const char* section, Device device, int limit,
                 std::vector<InputBinding>& out) {
    for (const Utility::IniFile::Entry& entry : file.GetSection(section)) {
        if (entry.key.empty()) continue;
        const int code = ParseCode(entry.value);
        if (code < 0 || code >= limit) {
            Utility::GfxLog().Write(Utility::LOG_WARNING,
                                    "Input::LoadBindings: %s code %i of %s is out of range",
                                    section, code, entry.key.c_str());
            continue;
        }
        InputBinding binding;
        binding.action = entry.key;
        binding.device = device;
        binding.code = code;
        out.push_back(binding);
    }
}

}  // namespace

std::vector<InputBinding> ReadBindings(const std::string& path) {
    std::vector<InputBinding> bindings;
    const Utility::IniFile file(path);
    ReadSection(file, "DEV_KBD", Device::Keyboard, kKeyCount, bindings);
    ReadSection(file, "DEV_MOUSE", Device::Mouse, kMouseButtonCount, bindings);
    return bindings;
}

}  // namespace Input
