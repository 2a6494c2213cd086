#pragma once
// The view of one flag: its actor and the particle looks it wears at rest
// (a glow and sparks in its team's colour) and while carried (the glow only).
// With reduced detail a flag wears no particles at all.
#include <cstdint>
#include <memory>

namespace GameLogicView {

class ViewActor;

class ViewFlag {
public:
    // Particle templates of the looks.
    static constexpr int kGlowEffect = 6;
    static constexpr int kSparksTeam0 = 8;
    static constexpr int kSparksTeam1 = 7;

    // The flag starts in its standing look.
    explicit ViewFlag(std::shared_ptr<ViewActor> actor);

    // At home or lying: the glow and three sparks of the team's colour.
    void StandingLook();
    // In a player's hands: the glow only.
    void CarriedLook();

    const std::shared_ptr<ViewActor>& GetActor() const { return actor; }
    uint16_t GetId() const;
    uint8_t GetTeam() const;

private:
    void AttachGlow();

    std::shared_ptr<ViewActor> actor;
};

}  // namespace GameLogicView
