#pragma once
// A bot of the person's team walks up to them and teaches, lesson by lesson:
// throwing, picking up, forming a squad, releasing it, and the flag. Lines
// come from the chat pool, reminders on a timer; the bot gives up when the
// person walks off or out of straight reach.
#include "AI/SML/statemch.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;
struct HumanMember;

class Tutorial : public StateMachine {
public:
    enum Lesson { INTRO = 0, THROW = 1, PICK_UP = 2, FORM_SQUAD = 3, RELEASE_SQUAD = 4, FLAG = 5 };
    static constexpr float kGiveUpDistanceSquared = 850.0f;
    static constexpr float kStandDistanceSquared = 16.0f;

    Tutorial(BotGameView* bot, HumanMember* pupil);
    ~Tutorial() override;

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void EnterLesson(int lesson);
    bool OnMessage(const Msg& msg, int lesson);
    void UpdateLesson(int lesson);
    // Walks up to the pupil and faces them; gives up when the lesson's start
    // is left too far behind (from the throw lesson on).
    void ApproachPupil(int lesson);
    void Say(const char* cue, std::uint32_t shownMs) const;
    void SetTimer(std::uint32_t id, std::int64_t delayMs, bool scopedToLesson);

    BotGameView* bot;
    HumanMember* pupil;
    Geometry::Vector3 lessonStart;
};

}  // namespace AI
