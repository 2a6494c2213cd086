/*
 * Keeps processes in a list of entries and runs passes over it. passDepth counts nested
 * UpdateProcesses calls, so while any pass walks the list, Detach and DetachAll only mark entries
 * detached rather than erase what the walk may stand on. Dead processes found in a pass, and their
 * next processes, are queued in pending. When the outermost pass ends, marked entries are erased
 * first, then the queue is applied in order, detaching each dead process before attaching its
 * follower.
 */
#include "processes/ProcessManager.h"

#include <utility>

namespace ProcessSystem {

ProcessManager::ProcessManager() = default;

ProcessManager::~ProcessManager() {
    DetachAll();
}

void ProcessManager::Attach(IProcessPtr process) {
    if (!process) {
        return;
    }
    process->SetAttached(true);
    processes.push_back(Entry{std::move(process), false});
}

void ProcessManager::Detach(const IProcessPtr& process) {
    if (!process) {
        return;
    }
    // Keeps the process alive while its entries go.
    const IProcessPtr keep = process;
    for (auto entry = processes.begin(); entry != processes.end();) {
        if (entry->detached || entry->process != keep) {
            ++entry;
        } else if (passDepth > 0) {
            entry->detached = true;
            hasDetachedEntries = true;
            ++entry;
        } else {
            entry = processes.erase(entry);
        }
    }
    keep->SetAttached(false);
}

void ProcessManager::DetachAll() {
    for (Entry& entry : processes) {
        if (!entry.detached) {
            entry.process->SetAttached(false);
        }
    }
    if (passDepth > 0) {
        for (Entry& entry : processes) {
            entry.detached = true;
        }
        // The flag is set only when there are entries to erase.
        hasDetachedEntries = !processes.empty();
    } else {
        processes.clear();
    }
}

bool ProcessManager::HasProcesses() const {
    for (const Entry& entry : processes) {
        if (!entry.detached) {
            return true;
        }
    }
    return false;
}

void ProcessManager::UpdateProcesses(int ms) {
    ++passDepth;
    // The walk ends at the list's end, so processes attached meanwhile are
    // reached in this pass; list insertions move no other entry.
    for (auto entry = processes.begin(); entry != processes.end(); ++entry) {
        if (entry->detached) {
            continue;
        }
        const IProcessPtr process = entry->process;
        if (!process->IsDead() && process->IsActive()) {
            if (!process->IsInitialized()) {
                process->Initialize();
            }
            process->OnUpdate(ms);
        }
        // Rechecks detached, since OnUpdate may have detached this process; the follower is queued
        // right behind the detach of its predecessor.
        if (!entry->detached && process->IsDead()) {
            pending.push_back(Pending{PENDING_DETACH, process});
            if (IProcessPtr next = process->GetNext()) {
                pending.push_back(Pending{PENDING_ATTACH, std::move(next)});
            }
        }
    }
    // Only the outermost pass erases and applies, so a nested pass never changes the list its
    // caller is walking.
    if (--passDepth == 0) {
        EraseDetachedEntries();
        ApplyPending();
    }
}

void ProcessManager::ApplyPending() {
    std::vector<Pending> operations;
    // Swapping the queue out first means attachments and detachments made here do not touch the
    // list being looped over.
    operations.swap(pending);
    for (Pending& operation : operations) {
        if (operation.op == PENDING_ATTACH) {
            Attach(std::move(operation.process));
        } else {
            Detach(operation.process);
        }
    }
}

void ProcessManager::EraseDetachedEntries() {
    if (!hasDetachedEntries) {
        return;
    }
    processes.remove_if([](const Entry& entry) { return entry.detached; });
    hasDetachedEntries = false;
}

}  // namespace ProcessSystem
