#pragma once
// A parsed text-effect script: statements that change a text over time,
// grouped so that the statements of one group run together and the groups run
// one after another, plus the values the text takes when the script starts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {

enum TextEffectType : int32_t {
    TEXT_EFFECT_WAIT = 0,
    TEXT_EFFECT_ALPHA = 1,
    TEXT_EFFECT_ROTATE = 2,
    TEXT_EFFECT_MOVE = 3,
    TEXT_EFFECT_SCALE = 4,
    TEXT_EFFECT_COLOR = 5,
};

// A plain record is a Wait.
struct ITextEffectProps {
    ITextEffectProps(int32_t t, int32_t ms) : type(t), duration(ms) {}
    virtual ~ITextEffectProps() = default;
    int32_t type;
    int32_t duration;  // milliseconds
};

struct AlphaTextEffectProps : ITextEffectProps {
    AlphaTextEffectProps(float a, int32_t ms) : ITextEffectProps(TEXT_EFFECT_ALPHA, ms), alpha(a) {}
    float alpha;
};

struct RotateTextEffectProps : ITextEffectProps {
    RotateTextEffectProps(float a, int32_t ms)
        : ITextEffectProps(TEXT_EFFECT_ROTATE, ms), angle(a) {}
    float angle;
};

// An axis whose target is exactly kMoveAxisKept does not move.
constexpr float kMoveAxisKept = -1.0f;

struct MoveTextEffectProps : ITextEffectProps {
    MoveTextEffectProps(float tx, float ty, int32_t ms)
        : ITextEffectProps(TEXT_EFFECT_MOVE, ms), x(tx), y(ty) {}
    float x, y;
};

struct ScaleTextEffectProps : ITextEffectProps {
    ScaleTextEffectProps(float x, float y, int32_t ms)
        : ITextEffectProps(TEXT_EFFECT_SCALE, ms), sx(x), sy(y) {}
    float sx, sy;
};

struct ColorTextEffectProps : ITextEffectProps {
    ColorTextEffectProps(float red, float green, float blue, int32_t ms)
        : ITextEffectProps(TEXT_EFFECT_COLOR, ms), r(red), g(green), b(blue) {}
    float r, g, b;
};

// Records are shared: a repeated group holds the records of its source.
using TextEffectGroup = std::vector<std::shared_ptr<const ITextEffectProps>>;

struct TextEffectSystem {
    std::vector<TextEffectGroup> groups;
    std::string name;
    std::optional<Geometry::Vector3> initialColour;
    std::optional<float> initialAlpha;
    std::optional<Geometry::Vector2> initialPosition;
    std::optional<Geometry::Vector2> initialScale;
    std::optional<float> initialRotation;
};

}  // namespace GameLogicView
