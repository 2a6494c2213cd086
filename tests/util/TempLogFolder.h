#pragma once
// Opens the program's two logs inside a temporary folder before the first
// test runs, so code under test that logs never writes into the working
// directory. Include it in one source file of a test executable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/util/ScopedTempDir.h"
#include "util/HtmlLog.h"

namespace TestSupport {

class TempLogFolder : public ::testing::Environment {
public:
    void SetUp() override {
        const std::filesystem::path workingDirectory = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        Utility::GfxLog();
        Utility::NetworkLog();
        std::filesystem::current_path(workingDirectory);
    }

    const std::filesystem::path& Path() const { return folder.Path(); }

private:
    ScopedTempDir folder;
};

inline TempLogFolder* const tempLogFolder =
    static_cast<TempLogFolder*>(::testing::AddGlobalTestEnvironment(new TempLogFolder));

}  // namespace TestSupport
