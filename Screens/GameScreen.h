#pragma once
// The bottom screen of the human view for its whole life: turns the local
// player's input actions into game commands, steers the camera with keyboard
// and mouse, switches the display mode, opens the console and the in-game
// menu, and every frame advances the scene and moves the audio listener to
// the camera. It never reports an event handled.
#include <memory>

#include "Screens/IScreen.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace Gfx {
class Camera;
}

namespace GameLogicView {

class HumanGameView;

class GameScreen : public IScreen {
public:
    static constexpr const char* kIniPath = "Config/defaultScreen.ini";
    static constexpr float kMouseScale = 0.003f;
    static constexpr float kWheelScale = 0.005f;
    static constexpr float kFreeCameraStep = 0.5f;
    // The windowed mode of "WN1024".
    static constexpr int kWindowedWidth = 1152;
    static constexpr int kWindowedHeight = 864;

    explicit GameScreen(HumanGameView* humanView);

    void Update(uint32_t elapsedMs, bool isTop) override;
    bool OnEvent(const EventSystem::IEvent& event) override;

    // The camera's facing direction (eye toward look-at).
    static Geometry::Vector3 Facing(const Gfx::Camera& camera);
    // The rotation that turns (0, 0, 1) onto the camera's facing across the
    // ground; false when the camera looks straight up or down.
    static bool GroundRotation(const Gfx::Camera& camera, Geometry::Quaternion& out);
    // A movement vector of the input layer in the world: turned by the
    // ground rotation, or unturned when the camera has none.
    static Geometry::Vector3 MoveInWorld(const Gfx::Camera* camera, const Geometry::Vector3& v);

private:
    void OnPressed(const std::string& action);
    void OnHeld(const std::string& action);
    void OnMouseMove(int32_t dx, int32_t dy, int32_t wheel);
    void OnMoveDir(const Geometry::Vector3& direction);
    uint16_t LocalId() const;
    void SetAudioListener(const Gfx::Camera& camera);

    HumanGameView* humanView;
};

}  // namespace GameLogicView
