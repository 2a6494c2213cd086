#pragma once
// Keeps the game to one running copy per user. The first copy holds a lock
// file; once its window is open it also listens on a local socket beside the
// lock. A later copy that finds the lock taken asks the first, through that
// socket, to bring its window to the front, and then does not run. When the
// first copy has no window yet (nobody listens), the later copy runs anyway.
#include <string>

namespace Platform {

class SingleInstance {
public:
    // The lock and the socket are named after `name` and live in `folder`
    // (by default RuntimeFolder()).
    explicit SingleInstance(const std::string& name, const std::string& folder = RuntimeFolder());
    // Stops listening and releases the lock.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // $XDG_RUNTIME_DIR when set, else the temporary folder.
    static std::string RuntimeFolder();

    // True when this process may run: it took the lock, or the copy holding
    // it has no window to show. False when another copy was asked to come to
    // the front.
    bool Check();
    // Only for the copy that holds the lock, once its window exists: from now
    // on later copies reach it. False when the socket cannot be opened.
    bool Listen();
    // Takes every waiting request without blocking; true when at least one
    // later copy asked for the window.
    bool TakeRaiseRequests();

    bool HoldsLock() const { return holdsLock; }
    const std::string& GetLockPath() const { return lockPath; }
    const std::string& GetSocketPath() const { return socketPath; }
    // Why the last Check or Listen could not do its whole work.
    const std::string& GetError() const { return error; }

private:
    bool AskRunningCopyToRaise() const;

    std::string lockPath;
    std::string socketPath;
    std::string error;
    int lockFd = -1;
    int listenFd = -1;
    bool holdsLock = false;
};

}  // namespace Platform
