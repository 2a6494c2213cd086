/*
 * Keeps a process's state in one flags byte: death, attachment and the pending first
 * initialisation are bits set and cleared here. The follow-up process is a shared pointer stored
 * by SetNext and read by GetNext.
 */
#include "processes/IProcess.h"

#include <utility>

namespace ProcessSystem {

IProcess::IProcess(int processType) : type(processType) {}

IProcess::~IProcess() = default;

void IProcess::OnInitialize() {}

// Only marks the process; the manager removes it at the end of its pass.
void IProcess::Kill() {
    flags |= FLAG_DEAD;
}

void IProcess::KillAndClearNext() {
    Kill();
    next.reset();
}

bool IProcess::IsDead() const {
    return (flags & FLAG_DEAD) != 0;
}

IProcessPtr IProcess::SetNext(IProcessPtr process) {
    next = std::move(process);
    return next;
}

IProcessPtr IProcess::GetNext() const {
    return next;
}

void IProcess::SetAttached(bool attached) {
    if (attached) {
        flags |= FLAG_ATTACHED;
    } else {
        flags &= static_cast<uint8_t>(~FLAG_ATTACHED);
    }
}

void IProcess::Initialize() {
    flags &= static_cast<uint8_t>(~FLAG_NEEDS_INIT);
    OnInitialize();
}

}  // namespace ProcessSystem
