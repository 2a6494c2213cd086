#include "platform/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Platform {

namespace {

// Fills a socket address; false when the path is too long for one.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

const char kRaiseRequest[] = "raise\n";

}  // namespace

std::string SingleInstance::RuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] != '\0') return runtime;
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? "/tmp" : temp.string();
}

SingleInstance::SingleInstance(const std::string& name, const std::string& folder) {
    // The temporary folder is shared by every user; the runtime folder is not.
    const std::string stem = folder + "/" + name + "-" + std::to_string(getuid());
    lockPath = stem + ".lock";
    socketPath = stem + ".sock";
}

SingleInstance::~SingleInstance() {
    if (listenFd >= 0) {
        close(listenFd);
        unlink(socketPath.c_str());
    }
    if (lockFd >= 0) close(lockFd);
}

bool SingleInstance::Check() {
    if (lockFd < 0) lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0) {
        error = "could not open " + lockPath + ": " + std::strerror(errno);
        return true;
    }
    if (flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
        holdsLock = true;
        return true;
    }
    return !AskRunningCopyToRaise();
}

bool SingleInstance::AskRunningCopyToRaise() const {
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The first copy listens only while its window exists, so a connection
    // taken is a window that will come to the front.
    const bool reached =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (reached) send(fd, kRaiseRequest, sizeof(kRaiseRequest) - 1, MSG_NOSIGNAL);
    close(fd);
    return reached;
}

bool SingleInstance::Listen() {
    if (!holdsLock) return false;
    if (listenFd >= 0) return true;
    sockaddr_un address;
    if (!MakeAddress(socketPath, address)) {
        error = "path too long for a socket: " + socketPath;
        return false;
    }
    // Holding the lock, any socket file left here is a crashed copy's.
    unlink(socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, 8) != 0) {
        error = socketPath + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    listenFd = fd;
    return true;
}

bool SingleInstance::TakeRaiseRequests() {
    if (listenFd < 0) return false;
    bool asked = false;
    for (;;) {
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        asked = true;  // every connection is a request; what it says does not matter
        close(fd);
    }
    return asked;
}

}  // namespace Platform
