/*
 * Tests SingleInstance, which lets one copy of a program hold a lock in a runtime folder and
 * listen on a socket there. Check returns true when this copy may run. It returns false only when
 * a lock holder is already listening, and that holder later sees a raise request through
 * TakeRaiseRequests. Each test gets a fresh folder.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A private folder standing in for the runtime folder.
class SingleInstanceTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, or returns
    // null on failure.
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vumba-instance-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    // Removes the folder together with any lock or socket files left in it.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string folder;
};

// A copy that finds the lock taken but nobody listening still gets true from Check, yet holds no
// lock and cannot Listen.
TEST_F(SingleInstanceTest, LaterCopiesRunUntilTheFirstHasItsWindowThenRaiseIt) {
    Platform::SingleInstance first("vumba", folder);
    ASSERT_TRUE(first.Check());
    EXPECT_TRUE(first.HoldsLock());
    EXPECT_FALSE(first.TakeRaiseRequests());

    {  // the first copy has no window yet: nobody answers, the second runs
        Platform::SingleInstance second("vumba", folder);
        EXPECT_TRUE(second.Check());
        EXPECT_FALSE(second.HoldsLock());
        EXPECT_FALSE(second.Listen());
    }

    ASSERT_TRUE(first.Listen()) << first.GetError();
    {
        Platform::SingleInstance third("vumba", folder);
        EXPECT_FALSE(third.Check());
    }
    EXPECT_TRUE(first.TakeRaiseRequests());
    EXPECT_FALSE(first.TakeRaiseRequests());  // each request counts once
}

// Destroying the first copy deletes its socket file and frees the lock for the next copy.
TEST_F(SingleInstanceTest, TheLockAndTheSocketGoWithTheFirstCopy) {
    std::string socketPath;
    {
        Platform::SingleInstance first("vumba", folder);
        ASSERT_TRUE(first.Check());
        ASSERT_TRUE(first.Listen());
        socketPath = first.GetSocketPath();
        EXPECT_TRUE(std::filesystem::exists(socketPath));
    }
    EXPECT_FALSE(std::filesystem::exists(socketPath));

    Platform::SingleInstance next("vumba", folder);
    EXPECT_TRUE(next.Check());
    EXPECT_TRUE(next.HoldsLock());
}

// The stale file is made before Check, at the path the copy will use; Listen replaces it and a
// later copy reaches the new socket.
TEST_F(SingleInstanceTest, AStaleSocketOfACrashedCopyIsReplaced) {
    Platform::SingleInstance first("vumba", folder);
    // A crashed copy leaves its socket file but no lock.
    { std::ofstream stale(first.GetSocketPath()); }
    ASSERT_TRUE(first.Check());
    ASSERT_TRUE(first.Listen()) << first.GetError();
    Platform::SingleInstance second("vumba", folder);
    EXPECT_FALSE(second.Check());
}

// A folder that cannot be used records an error but Check still returns true; only listening
// fails.
TEST_F(SingleInstanceTest, AnUnusableFolderLetsTheGameRun) {
    Platform::SingleInstance copy("vumba", folder + "/missing/deeper");
    EXPECT_TRUE(copy.Check());
    EXPECT_FALSE(copy.GetError().empty());
    EXPECT_FALSE(copy.Listen());
}

// The saved value is copied because setenv may invalidate the pointer returned by getenv. If the
// variable was unset at the start, it is left unset.
TEST(SingleInstanceFolder, RuntimeFolderComesFromTheEnvironmentElseTheTempFolder) {
    const char* saved = getenv("XDG_RUNTIME_DIR");
    const std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(Platform::SingleInstance::RuntimeFolder(), "/run/user/4242");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(Platform::SingleInstance::RuntimeFolder(),
              std::filesystem::temp_directory_path().string());
    if (saved != nullptr) setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
}

}  // namespace
