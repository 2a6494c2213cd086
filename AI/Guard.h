#pragma once
// Stands on the bot's guard position and looks around in slow random turns,
// pausing between them; every five to six seconds it moves to another free
// guard position, when there is one.
#include <cstdint>
#include <memory>
#include <optional>

#include "AI/SML/statemch.h"
#include "util/GeometryVector.h"
#include "util/Rand.h"

namespace AI {

class BotGameView;

// The angle between the vectors in radians; none when either has length 0.
std::optional<float> AngleBetween(const Geometry::Vector3& a, const Geometry::Vector3& b);

class Guard : public StateMachine {
public:
    enum Substate { TURNING = 0, PAUSE = 1 };
    // Turning speed: kTurnStep radians every kTurnStepMs of game time, so a
    // guard looks around as fast at any frame length.
    static constexpr float kTurnStep = 0.1f;
    static constexpr std::uint64_t kTurnStepMs = 16;
    static constexpr float kMaxTurn = 2.0f;
    static constexpr float kFacingTolerance = 0.3f;
    static constexpr int kMoveOnMinMs = 5000;
    static constexpr int kMoveOnMaxMs = 6000;
    static constexpr int kPauseMinMs = 1000;
    static constexpr int kPauseMaxMs = 1500;

    explicit Guard(BotGameView* bot);
    ~Guard() override;

    const Geometry::Vector3& GetLookDirection() const { return look; }
    float GetTurnSign() const { return turnSign; }
    float GetTurned() const { return turned; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void OnEnter();
    void Turn();
    void DrawLook(Utility::Implementation::IRandImpl<float>& source);
    void ArmMoveOn();
    void MoveOn();

    BotGameView* bot;
    Geometry::Vector3 look{0.0f, 0.0f, 1.0f};
    float turnSign = 1.0f;
    float turned = 0.0f;
    std::uint64_t turnedAt = 0;  // AI clock of the last turn, or of the look's draw
    std::shared_ptr<Utility::Implementation::IRandImpl<float>> looks;
    std::shared_ptr<Utility::Implementation::IRandImpl<long>> delays;
};

}  // namespace AI
