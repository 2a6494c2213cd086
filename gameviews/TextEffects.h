#pragma once
// The timed processes that carry out the statements of a text-effect script.
// Each takes its start value from the text when it is made (when its group
// starts) and moves the text linearly to its end value; the end value is
// always reached exactly on the last update.
#include "gameviews/TextEffectProps.h"
#include "gameviews/TextObj.h"
#include "processes/ITimeProcess.h"

namespace GameLogicView {

class ITextEffect : public ProcessSystem::ITimeProcess {
public:
    ITextEffect(TextObj& target, int durationMs) : ITimeProcess(durationMs), text(&target) {}
    void OnUpdate(int ms) override;

protected:
    // Applies the value at this fraction of the effect's time.
    virtual void Apply(float fraction) = 0;
    static float Lerp(float start, float end, float fraction) {
        return start + (end - start) * fraction;
    }

    TextObj* text;  // the runner that made the effect keeps the text alive
};

class AlphaTextEffect : public ITextEffect {
public:
    AlphaTextEffect(TextObj& target, const AlphaTextEffectProps& props);

private:
    void Apply(float fraction) override;
    float start, end;
};

class RotateTextEffect : public ITextEffect {
public:
    RotateTextEffect(TextObj& target, const RotateTextEffectProps& props);

private:
    void Apply(float fraction) override;
    float start, end;
};

class MoveTextEffect : public ITextEffect {
public:
    MoveTextEffect(TextObj& target, const MoveTextEffectProps& props);

private:
    void Apply(float fraction) override;
    Geometry::Vector2 start, end;
};

class ScaleTextEffect : public ITextEffect {
public:
    ScaleTextEffect(TextObj& target, const ScaleTextEffectProps& props);

private:
    void Apply(float fraction) override;
    Geometry::Vector2 start, end;
};

class ColorTextEffect : public ITextEffect {
public:
    ColorTextEffect(TextObj& target, const ColorTextEffectProps& props);

private:
    void Apply(float fraction) override;
    Geometry::Vector3 start, end;
};

// The process of one statement, or null for a type it does not know.
ProcessSystem::IProcessPtr MakeTextEffectProcess(TextObj& text, const ITextEffectProps& props);

}  // namespace GameLogicView
