#pragma once
// The countdown over a dropped flag: it runs for [FLAGMAN] RespawnTime, the
// time the logic lets a dropped flag lie before it goes home, and during the
// last RespawnDispTime ms shows the whole seconds left, each number a new
// text running the "FlagCountdown" effect, placed over the flag on screen.
// The numbers hide while the flag is behind the camera or well off screen.
#include <cstdint>
#include <memory>
#include <vector>

#include "gameviews/TextObj.h"
#include "processes/IProcess.h"

namespace GameLogicView {

class ViewFlag;

class FlagRespawnProc : public ProcessSystem::IProcess {
public:
    static constexpr const char* kTextEffect = "FlagCountdown";
    static constexpr int kFont = 3;
    // How far past the window's edges (fractions of it) a flag still shows its count.
    static constexpr float kMargin = 0.1f;

    // Without a flag (or once it is gone) the process ends at its next pass.
    explicit FlagRespawnProc(std::weak_ptr<ViewFlag> flag);
    // Hides the numbers it made and lets go of them.
    ~FlagRespawnProc() override;
    FlagRespawnProc(const FlagRespawnProc&) = delete;
    FlagRespawnProc& operator=(const FlagRespawnProc&) = delete;

    void OnUpdate(int ms) override;

    int32_t GetRemaining() const { return remaining; }
    bool IsHidden() const { return hidden != 0; }
    const std::vector<TextObjPtr>& GetTexts() const { return texts; }

private:
    void ShowSeconds(int32_t seconds);
    void PlaceOver(const ViewFlag& flag);
    void SetHidden(bool hide);

    std::weak_ptr<ViewFlag> flag;
    int32_t remaining;
    int32_t lastShown = -1;
    uint8_t hidden = 0;
    std::vector<TextObjPtr> texts;
};

}  // namespace GameLogicView
