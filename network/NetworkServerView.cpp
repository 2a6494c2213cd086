#include "network/NetworkServerView.h"

#include "util/HtmlLog.h"

namespace GameLogicView {

NetworkServerView::NetworkServerView(BaseGameLogic* hostLogic) : logic(hostLogic) {
    manager = Networking::NetworkManager::Create(&incoming, true);
    if (manager == nullptr) {
        Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                    "NetworkServerView::NetworkServerView: No network manager");
    }
}

NetworkServerView::~NetworkServerView() {
    Networking::NetworkManager::Destroy();
    incoming.clear();
}

void NetworkServerView::VOnUpdate(int ms) {
    if (manager != nullptr && ms > 0) manager->Process(static_cast<uint32_t>(ms));
    ProcessIncoming();
}

void NetworkServerView::ProcessIncoming() {
    Networking::QueueIncoming(incoming);
}

}  // namespace GameLogicView
