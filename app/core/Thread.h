#pragma once
// A worker thread whose body is the virtual Run. The game's only worker reads
// the power status for the HUD's battery display (ThreadBatteryQuery).
#include <atomic>
#include <thread>

namespace Utility {

class Thread {
public:
    Thread() = default;
    // Joins a thread still running. A subclass must call Stop in its own
    // destructor, because Run may still use the subclass's members.
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs Run on a new thread. A run still going is joined first, so one
    // Thread never has two bodies at once. False when no thread could be made.
    bool Start();
    // Asks the body to finish (IsDone turns true) and joins it.
    void Stop();

    bool IsRunning() const { return handle.joinable(); }
    bool IsDone() const { return done.load(); }

protected:
    virtual void Run() = 0;

private:
    static void Entry(Thread* thread);

    std::thread handle;
    std::atomic<bool> done{false};
};

}  // namespace Utility
