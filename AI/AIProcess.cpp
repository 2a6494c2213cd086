/*
 * Ties the AI manager's lifetime to this process and passes each frame's elapsed milliseconds to
 * it.
 */
#include "AI/AIProcess.h"

#include "AI/AIMan.h"

namespace AI {

AIProcess::AIProcess() : IProcess(ProcessSystem::PROCESS_AI) {
    AIMan::Create();
}

AIProcess::~AIProcess() {
    AIMan::Destroy();
}

void AIProcess::OnUpdate(int ms) {
    if (AIMan* manager = AIMan::Get()) manager->Update(ms);
}

}  // namespace AI
