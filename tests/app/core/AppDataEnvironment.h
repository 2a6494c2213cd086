#pragma once
// Points the application-data folder at a temporary folder for one test and
// puts XDG_CONFIG_HOME and HOME back afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/util/ScopedTempDir.h"

namespace TestSupport {

class SavedVariable {
public:
    explicit SavedVariable(const char* variableName) : name(variableName) {
        if (const char* value = getenv(name)) saved = value;
    }
    ~SavedVariable() {
        if (saved) {
            setenv(name, saved->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

class AppDataTest : public ::testing::Test {
protected:
    AppDataTest() { setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1); }

    // Where the user's settings file lives during the test.
    std::string SettingsFolder() const { return home.File("Vumba"); }
    std::string SettingsFile() const { return home.File("Vumba/UserConfig.ini"); }
    void WriteSettings(const std::string& text) const {
        std::filesystem::create_directories(SettingsFolder());
        WriteTextFile(SettingsFile(), text);
    }

    SavedVariable savedConfigHome{"XDG_CONFIG_HOME"};
    SavedVariable savedHome{"HOME"};
    ScopedTempDir home;
};

}  // namespace TestSupport
