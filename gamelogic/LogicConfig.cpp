/*
 * Reads numeric settings from the fixed file Config/Config.ini, one function per number type, each
 * returning the caller's default when the INI reader yields no value.
 */
#include "gamelogic/LogicConfig.h"

#include "INI/IniFile.h"

namespace GameLogicView {
namespace LogicConfig {

namespace {
const char* const kConfigPath = "Config/Config.ini";
}  // namespace

float ReadFloat(const char* section, const char* key, float defaultValue) {
    // value_or keeps any value the reader returns, zero included; only an empty result falls back
    // to the default.
    return Utility::IniFile::ReadOneValue<float>(kConfigPath, section, key).value_or(defaultValue);
}

uint32_t ReadUInt(const char* section, const char* key, uint32_t defaultValue) {
    return Utility::IniFile::ReadOneValue<unsigned int>(kConfigPath, section, key)
        .value_or(defaultValue);
}

int32_t ReadInt(const char* section, const char* key, int32_t defaultValue) {
    return Utility::IniFile::ReadOneValue<int>(kConfigPath, section, key).value_or(defaultValue);
}

}  // namespace LogicConfig
}  // namespace GameLogicView
