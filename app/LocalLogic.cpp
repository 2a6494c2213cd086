#include "app/LocalLogic.h"

namespace GameLogicView {

namespace {

// Stands in for the game's logic until it joins the build: the common frame
// of processes, an event tick and the views, with no game rules.
class LocalPlayLogic : public BaseGameLogic {
public:
    explicit LocalPlayLogic(const PerfSetting& perfSetting) : BaseGameLogic(perfSetting) {}
    void OnUpdate(int ms) override { BaseGameLogic::OnUpdate(ms, true); }
};

}  // namespace

std::shared_ptr<BaseGameLogic> MakeVumbaGameLogic(const PerfSetting& perfSetting) {
    return std::make_shared<LocalPlayLogic>(perfSetting);
}

}  // namespace GameLogicView
