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
    if (manager != nullptr && ms > 0) manager->Process(static_cast<uint32_t>(ms));
    ProcessIncoming();
}

void NetworkClientLogic::ProcessIncoming() {
    Networking::QueueIncoming(incoming);
}

}  // namespace GameLogicView
