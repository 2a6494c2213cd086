/*
 * Implements the timed processes that move a text's properties for each statement type.
 * ITextEffect::OnUpdate lets the time base advance, then asks the subclass to Apply the fraction
 * of time passed. Each subclass reads its start value from the text in its constructor and
 * interpolates linearly toward the end value from the record. MakeTextEffectProcess picks the
 * class from the record's type field, and Wait becomes a plain WaitProcess with no effect on the
 * text.
 */
#include "gameviews/TextEffects.h"

#include "processes/WaitProcess.h"

namespace GameLogicView {

// Time is advanced before Apply, so the fraction includes this update.
void ITextEffect::OnUpdate(int ms) {
    ITimeProcess::OnUpdate(ms);
    Apply(GetFraction());
}

// The start is read when the process is made, that is when its group starts, not when the file was
// parsed.
AlphaTextEffect::AlphaTextEffect(TextObj& target, const AlphaTextEffectProps& props)
    : ITextEffect(target, props.duration), start(target.GetAlpha()), end(props.alpha) {}

void AlphaTextEffect::Apply(float fraction) {
    text->SetAlpha(Lerp(start, end, fraction));
}

RotateTextEffect::RotateTextEffect(TextObj& target, const RotateTextEffectProps& props)
    : ITextEffect(target, props.duration), start(target.GetRotation()), end(props.angle) {}

void RotateTextEffect::Apply(float fraction) {
    text->SetRotation(Lerp(start, end, fraction));
}

MoveTextEffect::MoveTextEffect(TextObj& target, const MoveTextEffectProps& props)
    : ITextEffect(target, props.duration),
      start(target.GetPosition()),
      end(Geometry::Vector2{props.x, props.y}) {}

// With start (0,0) and a move to (-1, 100), x is kept and y reaches 50 at fraction 0.5. The
// interpolated x is computed and then discarded.
void MoveTextEffect::Apply(float fraction) {
    Geometry::Vector2 value{Lerp(start.x, end.x, fraction), Lerp(start.y, end.y, fraction)};
    // The axis that is not moved keeps whatever others gave it meanwhile.
    if (end.x == kMoveAxisKept) {
        value.x = text->GetPosition().x;
    } else if (end.y == kMoveAxisKept) {
        value.y = text->GetPosition().y;
    }
    text->SetPosition(value);
}

ScaleTextEffect::ScaleTextEffect(TextObj& target, const ScaleTextEffectProps& props)
    : ITextEffect(target, props.duration),
      start(target.GetScale()),
      end(Geometry::Vector2{props.sx, props.sy}) {}

void ScaleTextEffect::Apply(float fraction) {
    text->SetScale(
        Geometry::Vector2{Lerp(start.x, end.x, fraction), Lerp(start.y, end.y, fraction)});
}

ColorTextEffect::ColorTextEffect(TextObj& target, const ColorTextEffectProps& props)
    : ITextEffect(target, props.duration),
      start(Geometry::Vector3{target.GetColour().r, target.GetColour().g, target.GetColour().b}),
      end(Geometry::Vector3{props.r, props.g, props.b}) {}

// Only red, green and blue are interpolated. The colour's own alpha is taken from the text on each
// update and left unchanged.
void ColorTextEffect::Apply(float fraction) {
    TextColour colour = text->GetColour();
    colour.r = Lerp(start.x, end.x, fraction);
    colour.g = Lerp(start.y, end.y, fraction);
    colour.b = Lerp(start.z, end.z, fraction);
    text->SetColour(colour);
}

// The static_casts depend on the type field matching the concrete record class, which each
// record's constructor sets.
ProcessSystem::IProcessPtr MakeTextEffectProcess(TextObj& text, const ITextEffectProps& props) {
    switch (props.type) {
        case TEXT_EFFECT_WAIT:
            // A Wait only spends its duration and never touches the text.
            return std::make_shared<ProcessSystem::WaitProcess>(props.duration);
        case TEXT_EFFECT_ALPHA:
            return std::make_shared<AlphaTextEffect>(
                text, static_cast<const AlphaTextEffectProps&>(props));
        case TEXT_EFFECT_ROTATE:
            return std::make_shared<RotateTextEffect>(
                text, static_cast<const RotateTextEffectProps&>(props));
        case TEXT_EFFECT_MOVE:
            return std::make_shared<MoveTextEffect>(text,
                                                    static_cast<const MoveTextEffectProps&>(props));
        case TEXT_EFFECT_SCALE:
            return std::make_shared<ScaleTextEffect>(
                text, static_cast<const ScaleTextEffectProps&>(props));
        case TEXT_EFFECT_COLOR:
            return std::make_shared<ColorTextEffect>(
                text, static_cast<const ColorTextEffectProps&>(props));
        default:
            return nullptr;
    }
}

}  // namespace GameLogicView
