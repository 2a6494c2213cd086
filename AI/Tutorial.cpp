/*
 * Runs a tutorial as one state whose substates are the lessons, taken in the enum's order.
 * Entering a lesson says its line and may arm a timer, or skips straight on when the pupil has
 * already done what it teaches. Each update advances once the pupil's flag for the lesson is set,
 * and otherwise walks the bot towards the pupil. Timer messages bring reminders or move on.
 * lessonStart, recorded on entry, anchors the give-up distance.
 */
#include "AI/Tutorial.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/ChatPool.h"
#include "AI/HumanMember.h"
#include "AI/PathSteps.h"
#include "AI/SearchSpace.h"
#include "AI/Steering.h"
#include "gamelogic/Player.h"

namespace AI {

namespace {

constexpr std::uint8_t kTutorialLine = 1;
constexpr std::int32_t kTimerMark = 1;

}  // namespace

Tutorial::Tutorial(BotGameView* bot, HumanMember* pupil)
    : StateMachine(bot, "Tutorial"), bot(bot), pupil(pupil) {}

Tutorial::~Tutorial() = default;

void Tutorial::Say(const char* cue, std::uint32_t shownMs) const {
    ChatPool::Say(bot->GetActorId(), cue, shownMs, kTutorialLine);
}

void Tutorial::SetTimer(std::uint32_t id, std::int64_t delayMs, bool scopedToLesson) {
    SendMsgDelayedToState(scopedToLesson ? SCOPE_SUBSTATE : SCOPE_NONE, delayMs, id, kTimerMark, 0);
}

bool Tutorial::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    // Without a pupil or its player there is nobody to teach: enter and update both hand back to
    // the default goal and count as handled.
    if (pupil == nullptr || pupil->player == nullptr) {
        if (event == EVENT_UPDATE || event == EVENT_ENTER) RequestDefaultGoal();
        return event == EVENT_UPDATE || event == EVENT_ENTER;
    }
    // The first entry has no substate yet, so it starts the lesson chain at INTRO.
    if (substate == kNoSubstate) {
        if (event != EVENT_ENTER) return false;
        SetSubstate(INTRO);
        return true;
    }
    switch (event) {
        case EVENT_ENTER:
            EnterLesson(substate);
            return true;
        case EVENT_UPDATE:
            UpdateLesson(substate);
            return true;
        case EVENT_MESSAGE:
            return msg != nullptr && OnMessage(*msg, substate);
        default:
            return false;
    }
}

void Tutorial::EnterLesson(int lesson) {
    const Geometry::Vector3 here = BotPosition(*bot);
    switch (lesson) {
        case INTRO:
            // A pupil who already holds a block and has thrown is marked done at once, and no
            // lesson runs.
            if (pupil->holdsBlock && pupil->hasThrown) {
                pupil->tutorialDone = true;
                RequestDefaultGoal();
                return;
            }
            // Team 0 hears the angel intro, any other team the demon one.
            Say(bot->GetTeam() == 0 ? "AngelTutorialIntro" : "DemonTutorialIntro", 5000);
            // This unscoped 2500 ms timer moves INTRO on to THROW when it arrives.
            SetTimer(MSG_ATTACK_DELAY_OVER, 2500, false);
            return;
        case THROW:
            if (pupil->hasThrown) {
                SetSubstate(PICK_UP);
                return;
            }
            Say("HowToThrow", 10000);
            // The 9500 ms timer ends just before the 10000 ms line stops showing, and its arrival
            // brings the impatient reminder.
            SetTimer(MSG_TIMER_UP, 9500, true);
            lessonStart = here;
            return;
        case PICK_UP:
            if (pupil->holdsBlock) {
                SetSubstate(FORM_SQUAD);
                return;
            }
            Say("HowToPickUp", 10000);
            SetTimer(MSG_TIMER_UP, 9500, true);
            lessonStart = here;
            return;
        case FORM_SQUAD:
            if (pupil->whistled) {
                SetSubstate(RELEASE_SQUAD);
                return;
            }
            Say("HowToFormSquad", 10000);
            lessonStart = here;
            return;
        case RELEASE_SQUAD:
            if (pupil->dismissed) {
                SetSubstate(FLAG);
                return;
            }
            Say("HowToReleaseSquad", 10000);
            lessonStart = here;
            return;
        case FLAG:
            // The pupil counts as done as soon as the flag lesson begins; its 9500 ms timer then
            // ends the tutorial.
            pupil->tutorialDone = true;
            Say("Flag", 12300);
            SetTimer(MSG_ATTACK_DELAY_OVER, 9500, false);
            return;
        default:
            return;
    }
}

bool Tutorial::OnMessage(const Msg& msg, int lesson) {
    if (lesson == INTRO && msg.id == MSG_ATTACK_DELAY_OVER) {
        SetSubstate(THROW);
        return true;
    }
    if (lesson == THROW && msg.id == MSG_TIMER_UP) {
        Say("ImpatientThrow", 9000);
        // Re-arming makes the throw reminder repeat every 6000 ms until the pupil throws.
        SetTimer(MSG_TIMER_UP, 6000, true);
        return true;
    }
    // The pick-up reminder is said once, since no timer is re-armed here.
    if (lesson == PICK_UP && msg.id == MSG_TIMER_UP) {
        Say("ImpatientPick", 9000);
        return true;
    }
    if (lesson == FLAG && msg.id == MSG_ATTACK_DELAY_OVER) {
        RequestDefaultGoal();
        return true;
    }
    return false;
}

void Tutorial::UpdateLesson(int lesson) {
    // INTRO and FLAG never pass here; they move on only through their timers.
    const bool passed =
        (lesson == THROW && pupil->hasThrown) || (lesson == PICK_UP && pupil->holdsBlock) ||
        (lesson == FORM_SQUAD && pupil->whistled) || (lesson == RELEASE_SQUAD && pupil->dismissed);
    if (passed) {
        // This depends on the lesson values being consecutive, so THROW (1) passes to PICK_UP (2),
        // and so on up to RELEASE_SQUAD (4) passing to FLAG (5).
        SetSubstate(lesson + 1);
        return;
    }
    ApproachPupil(lesson);
}

void Tutorial::ApproachPupil(int lesson) {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return;
    const SearchSpace& space = ai->GetSearchSpace();
    const Geometry::Vector3 here = BotPosition(*bot);
    const Geometry::Vector3 there = pupil->player->GetPosition();
    // A blocked straight line between pupil and bot ends the tutorial without marking it done.
    if (!space.IsLineClear(space.WorldToCell(there), space.WorldToCell(here))) {
        RequestDefaultGoal();
        return;
    }
    // The limit is squared: 850 is about 29.2 units from where the bot stood when the lesson
    // began. In FLAG, lessonStart still holds the point recorded by the lesson before it.
    if (lesson != INTRO &&
        Geometry::LengthSquared(Geometry::Subtract(here, lessonStart)) > kGiveUpDistanceSquared) {
        if (lesson != FLAG) Say("CancelTutorial", 5000);
        RequestDefaultGoal();
        pupil->tutorialDone = true;
        return;
    }
    Geometry::Vector3 toPupil{there.x - here.x, 0.0f, there.z - here.z};
    // The stop test counts height as well, while the walk direction ignores it: a squared distance
    // of 16 means standing within 4 units.
    const float distanceSquared = Geometry::LengthSquared(Geometry::Subtract(there, here));
    // A pupil straight above or below leaves no horizontal direction to normalise, so the bot
    // stands still.
    if (distanceSquared <= kStandDistanceSquared || !Geometry::TryNormalize(toPupil)) {
        SendMove(*bot, Geometry::ZeroVector);
    } else {
        SendMove(*bot, Geometry::Scale(toPupil, ai->GetSettings().botSpeed));
    }
    SendTurn(*bot, Geometry::Subtract(there, here));
}

}  // namespace AI
