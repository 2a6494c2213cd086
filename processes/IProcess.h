#pragma once
// Something that lasts longer than one call and advances with time. A
// ProcessManager updates it once per pass until it kills itself (or someone
// kills it); its next process, if any, is then attached in its place, which
// turns delays and follow-ups into chains.
#include <cstdint>
#include <memory>

namespace ProcessSystem {

// Codes that process classes pass to the IProcess constructor.
enum ProcessType : int {
    PROCESS_FUNCTOR = 1,
    PROCESS_TIMED = 2,  // WaitProcess, ITimeProcess, IRepeatProcess and their kin
    PROCESS_AI = 4,
    PROCESS_PHYSICS = 6,
    PROCESS_GAME = 7,  // the game's own timed and looping processes
    PROCESS_FADE_ACTOR = 8,
};

class IProcess;
using IProcessPtr = std::shared_ptr<IProcess>;

class IProcess {
public:
    explicit IProcess(int type);
    IProcess(const IProcess&) = delete;
    IProcess& operator=(const IProcess&) = delete;

    // The process's work for one pass, given the elapsed milliseconds.
    virtual void OnUpdate(int ms) = 0;
    // Called once, just before the first OnUpdate.
    virtual void OnInitialize();
    virtual ~IProcess();
    virtual void Kill();
    // Kills the process and drops the chain behind it.
    virtual void KillAndClearNext();
    virtual bool IsDead() const;

    // Stores the process to attach when this one dies and returns it, so that
    // chains read left to right: wait->SetNext(call)->SetNext(wait2).
    IProcessPtr SetNext(IProcessPtr process);
    IProcessPtr GetNext() const;

    bool IsActive() const { return (flags & FLAG_ACTIVE) != 0; }
    bool IsInitialized() const { return (flags & FLAG_NEEDS_INIT) == 0; }
    bool IsAttached() const { return (flags & FLAG_ATTACHED) != 0; }
    void SetAttached(bool attached);
    int GetType() const { return type; }

private:
    friend class ProcessManager;

    enum Flag : uint8_t {
        FLAG_NEEDS_INIT = 0x01,
        FLAG_DEAD = 0x02,
        FLAG_ACTIVE = 0x04,
        FLAG_ATTACHED = 0x08,
    };

    // Clears the needs-initialisation bit and runs OnInitialize.
    void Initialize();

    int type;
    uint8_t flags = FLAG_NEEDS_INIT | FLAG_ACTIVE;
    IProcessPtr next;
};

}  // namespace ProcessSystem
