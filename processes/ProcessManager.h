#pragma once
// Owns a list of processes and updates them once per pass, in the order they
// were attached. A process that dies leaves the list at the end of that pass,
// and its next process joins then, to be first updated in the following pass.
//
// During a pass, Attach appends at once (the new process is reached in the
// same pass); Detach and DetachAll take effect at once too (a detached process
// is updated no more), but the list entries are only erased when the
// outermost pass ends.
#include <list>
#include <vector>

#include "processes/IProcess.h"

namespace ProcessSystem {

class ProcessManager {
public:
    ProcessManager();
    ~ProcessManager();
    ProcessManager(const ProcessManager&) = delete;
    ProcessManager& operator=(const ProcessManager&) = delete;

    // No check for a process already listed: attached twice, it is updated
    // twice per pass. A null process is ignored.
    void Attach(IProcessPtr process);
    // Takes out every entry of the process.
    void Detach(const IProcessPtr& process);
    void UpdateProcesses(int ms);
    // Takes out every process; attachments already queued by a pass still land.
    void DetachAll();
    bool HasProcesses() const;

private:
    enum PendingOp { PENDING_ATTACH = 0, PENDING_DETACH = 1 };
    struct Pending {
        int op;
        IProcessPtr process;
    };
    struct Entry {
        IProcessPtr process;
        bool detached = false;  // waiting to be erased after the pass
    };

    void ApplyPending();
    void EraseDetachedEntries();

    std::list<Entry> processes;
    std::vector<Pending> pending;
    int passDepth = 0;
    bool hasDetachedEntries = false;
};

}  // namespace ProcessSystem
