/*
 * Loads Mesa's software GL driver with RTLD_NODELETE, from the first of its loader's search
 * folders where it opens, so it stays mapped even once every handle to it is closed. If no folder
 * holds a loadable driver, nothing happens.
 */
#include "tests/support/ResidentGlDriver.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace TestSupport {

namespace {

constexpr const char* kDriver = "swrast_dri.so";

// The folders Mesa's loader searches: those LIBGL_DRIVERS_PATH names, else
// "dri" beside the system's own libraries (found from where libdl lives).
std::vector<std::string> DriverFolders() {
    std::vector<std::string> folders;
    if (const char* named = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::string list = named;
        // Empty entries are skipped: "a::b" gives a and b. Letting start reach the list's size
        // still reads the last entry.
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    Dl_info info{};
    // The folder of the library that defines dlopen stands for the system's library folder.
    if (dladdr(reinterpret_cast<void*>(&dlopen), &info) != 0 && info.dli_fname != nullptr) {
        std::string library = info.dli_fname;
        const std::size_t slash = library.rfind('/');
        if (slash != std::string::npos) {
            const std::string folder = library.substr(0, slash);
            folders.push_back(folder + "/dri");
            // A folder under /lib/, such as /lib/x, also adds /usr/lib/x/dri.
            if (folder.rfind("/lib/", 0) == 0) folders.push_back("/usr" + folder + "/dri");
        }
    }
    return folders;
}

}  // namespace

void KeepTheSoftwareGlDriverLoaded() {
    for (const std::string& folder : DriverFolders()) {
        const std::string path = folder + "/" + kDriver;
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE) != nullptr) return;
    }
}

}  // namespace TestSupport
