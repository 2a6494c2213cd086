#pragma once
// One speech bubble over a speaker's head: a panel, a small tail, for some
// lines a team icon, and the word-wrapped line on top. Its alpha never
// exceeds its maximum alpha, which the fade process lowers to 0 at the end of
// the bubble's display time.
#include <cstdint>
#include <memory>
#include <string>

#include "gameviews/BubbleLayout.h"
#include "gameviews/TextObj.h"
#include "processes/ITimeProcess.h"

namespace Gfx {
class IDrawObj;
}

namespace GameLogicView {

class SpeechBubbleFadeProc;

class SpeechBubble {
public:
    static constexpr float kStartMaxAlpha = 0.85f;
    static constexpr float kIconWidth = 0.125f;

    SpeechBubble(uint16_t speaker, std::string line, std::shared_ptr<Gfx::IDrawObj> panel,
                 std::shared_ptr<Gfx::IDrawObj> tail, std::shared_ptr<Gfx::IDrawObj> icon,
                 TextObjPtr text, uint8_t tutorial);
    // Takes the panel, tail and icon out of the scene, clears the text and
    // tells a running fade to forget the bubble.
    ~SpeechBubble();
    SpeechBubble(const SpeechBubble&) = delete;
    SpeechBubble& operator=(const SpeechBubble&) = delete;

    // Clamped to 0 .. maximum alpha; while hidden only remembered.
    void SetAlpha(float alpha);
    void Show();
    void Hide();
    // Screen fractions of the panel's centre.
    void SetPosition(float x, float y);
    // Its box with the panel centred at (x, y): panel, tail and icon.
    BubbleBox BoxAt(float x, float y) const;

    uint16_t GetSpeaker() const { return speaker; }
    const std::string& GetLine() const { return line; }
    bool IsTutorial() const { return tutorial != 0; }
    bool IsHidden() const { return hidden != 0; }
    bool HasIcon() const { return icon != nullptr; }
    float GetMaxAlpha() const { return maxAlpha; }
    void SetMaxAlpha(float value) { maxAlpha = value; }
    const TextObjPtr& GetText() const { return text; }
    const std::shared_ptr<Gfx::IDrawObj>& GetPanel() const { return panel; }
    const std::shared_ptr<Gfx::IDrawObj>& GetTail() const { return tail; }
    const std::shared_ptr<Gfx::IDrawObj>& GetIcon() const { return icon; }
    void SetFadeProcess(std::weak_ptr<SpeechBubbleFadeProc> process) { fade = std::move(process); }

private:
    uint16_t speaker;
    std::string line;
    std::shared_ptr<Gfx::IDrawObj> panel;
    std::shared_ptr<Gfx::IDrawObj> tail;
    std::shared_ptr<Gfx::IDrawObj> icon;
    float maxAlpha = kStartMaxAlpha;
    float savedAlpha = 0.0f;
    uint8_t hidden = 0;
    // Not owned: the process manager may drop the fade first.
    std::weak_ptr<SpeechBubbleFadeProc> fade;
    TextObjPtr text;
    uint8_t tutorial;
};

// Fades a bubble's maximum alpha to 0 over 300 ms.
class SpeechBubbleFadeProc : public ProcessSystem::ITimeProcess {
public:
    static constexpr int kDurationMs = 300;

    explicit SpeechBubbleFadeProc(SpeechBubble* bubble);
    void OnUpdate(int ms) override;
    void ForgetBubble() { bubble = nullptr; }

private:
    SpeechBubble* bubble;
    float startAlpha;
};

}  // namespace GameLogicView
