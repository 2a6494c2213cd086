/*
 * Runs a subclass's Run on a std::thread through the static Entry. Start and the destructor both
 * go through Stop, which sets done and joins, so only one body runs at a time.
 */
#include "app/core/Thread.h"

#include <system_error>

#include "util/HtmlLog.h"

namespace Utility {

Thread::~Thread() {
    Stop();
}

bool Thread::Start() {
    Stop();
    done = false;
    try {
        // std::thread's constructor throws system_error when no thread can be started.
        handle = std::thread(&Thread::Entry, this);
    } catch (const std::system_error& error) {
        GfxLog().Write(LOG_ERROR, "Thread::Start: Could not start a thread: %s", error.what());
        return false;
    }
    return true;
}

void Thread::Stop() {
    if (!handle.joinable()) return;
    done = true;
    handle.join();
}

void Thread::Entry(Thread* thread) {
    thread->Run();
}

}  // namespace Utility
