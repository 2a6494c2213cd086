#include "network/NetworkClientLogic.h"

#include "util/HtmlLog.h"

namespace GameLogicView {

NetworkClientLogic::NetworkClientLogic(const PerfSetting& perfSetting)
    : BaseGameLogic(perfSetting) {
    manager = Networking::NetworkManager::Create(&incoming, false);
    if (manager == nullptr) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkClientLogic::NetworkClientLogic: No network manager");
    }
}

NetworkClientLogic::~NetworkClientLogic() {
    Networking::NetworkManager::Destroy();
    incoming.clear();
}

void NetworkClientLogic::OnUpdate(int ms) {
    BaseGameLogic::OnUpdate(ms, true);
    ProcessIncoming();
}

void NetworkClientLogic::ProcessIncoming() {
    Networking::QueueIncoming(incoming);
}

}  // namespace GameLogicView
