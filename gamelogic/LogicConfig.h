#pragma once
// Reads one game-rule tunable from Config/Config.ini. Callers keep the value in
// a function-local static, so each key is read once, on first use, with its
// default written where it is read:
//
//     static const float speed = LogicConfig::ReadFloat("LOGIC", "PlayerSpeed", 20.0f);
//
// A missing file or key gives the default.
#include <cstdint>

namespace GameLogicView {
namespace LogicConfig {

float ReadFloat(const char* section, const char* key, float defaultValue);
uint32_t ReadUInt(const char* section, const char* key, uint32_t defaultValue);
int32_t ReadInt(const char* section, const char* key, int32_t defaultValue);

}  // namespace LogicConfig
}  // namespace GameLogicView
