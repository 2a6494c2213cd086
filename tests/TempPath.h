#pragma once
// A file name in the test temp folder that no other test process uses, so
// tests run in parallel never share a scratch file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace TestSupport {

inline std::string UniqueTempPath(const std::string& stem, const std::string& extension) {
    std::string suffix = "_" + std::to_string(getpid());
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        suffix += std::string("_") + test->name();
    }
    for (char& c : suffix) {
        if (c == '/') c = '_';  // parameterised test names
    }
    return ::testing::TempDir() + stem + suffix + extension;
}

}  // namespace TestSupport
