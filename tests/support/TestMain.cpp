// The main of every test program. Each test process keeps its user settings
// in a folder of its own below the one the test environment names, so a test
// that saves options cannot change what a later test reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/support/ResidentGlDriver.h"

namespace {

class PrivateSettingsFolder {
public:
    PrivateSettingsFolder() {
        const char* shared = std::getenv("XDG_CONFIG_HOME");
        const std::filesystem::path base =
            shared != nullptr && *shared != '\0' ? std::filesystem::path(shared)
                                                 : std::filesystem::temp_directory_path();
        folder = base / ("process-" + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::filesystem::create_directories(folder, error);
        if (error) return;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~PrivateSettingsFolder() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    PrivateSettingsFolder(const PrivateSettingsFolder&) = delete;
    PrivateSettingsFolder& operator=(const PrivateSettingsFolder&) = delete;

private:
    std::filesystem::path folder;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrivateSettingsFolder settings;
    TestSupport::KeepTheSoftwareGlDriverLoaded();
    return RUN_ALL_TESTS();
}
