/*
 * Tests the resource cache, which loads a file's bytes once and then serves them from memory,
 * evicting the least recently used files so its total size stays within kCapacity. Each test
 * builds its files in a scoped temporary folder, some sparse, and checks the cache's returned
 * data, its names (most recent first) and its total. The cases show the capacity is at least 10
 * MiB and less than 11 MiB.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "resourceman/ResourceCache.h"
#include "tests/util/ScopedTempDir.h"
#include "tests/util/TempLogFolder.h"

using Utility::ResourceCache;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

class ResourceCacheTest : public ::testing::Test {
protected:
    // A file of the given size; large files are sparse, so they cost no disk.
    std::string MakeFile(const std::string& name, std::uint64_t size) {
        const std::string file = dir.File(name);
        // resize_file needs an existing file, so an empty one is created first and then grown.
        std::ofstream(file, std::ios::binary).close();
        std::filesystem::resize_file(file, size);
        return file;
    }

    std::vector<std::string> CachedNames() const {
        std::vector<std::string> names;
        for (const std::string& file : cache.GetNames()) {
            names.push_back(std::filesystem::path(file).filename().string());
        }
        return names;
    }

    TestSupport::ScopedTempDir dir;
    ResourceCache cache;
};

TEST_F(ResourceCacheTest, LeastRecentlyUsedFilesMakeRoom) {
    struct Case {
        const char* title;
        std::vector<std::pair<const char*, std::uint64_t>> files;
        std::vector<const char*> gets;              // in order
        std::vector<std::string> refused;           // gets expected to give null
        std::vector<std::string> cachedMostRecent;  // names left, most recent first
        std::uint64_t total;
    };
    // In "used again", the second Get of A makes B the least recently used, so adding D (4 + 4 + 3
    // = 11 MiB) evicts B and leaves D and A at 7 MiB. A file over the capacity is refused and
    // evicts nothing.
    const Case cases[] = {
        {"second file evicts the first",
         {{"A", 6 * kMiB}, {"B", 5 * kMiB}},
         {"A", "B"},
         {},
         {"B"},
         5 * kMiB},
        {"a file used again is kept",
         {{"A", 4 * kMiB}, {"B", 4 * kMiB}, {"D", 3 * kMiB}},
         {"A", "B", "A", "D"},
         {},
         {"D", "A"},
         7 * kMiB},
        {"files that fill the cache exactly all stay",
         {{"A", 4 * kMiB}, {"B", 4 * kMiB}, {"C", 2 * kMiB}},
         {"A", "B", "C"},
         {},
         {"C", "B", "A"},
         10 * kMiB},
        {"a file of the whole capacity evicts everything else",
         {{"A", 1 * kMiB}, {"B", 2 * kMiB}, {"X", ResourceCache::kCapacity}},
         {"A", "B", "X"},
         {},
         {"X"},
         ResourceCache::kCapacity},
        {"one byte more than the capacity is never cached",
         {{"A", 1 * kMiB}, {"Y", ResourceCache::kCapacity + 1ull}},
         {"A", "Y"},
         {"Y"},
         {"A"},
         1 * kMiB},
        {"empty and missing files are refused",
         {{"A", 1 * kMiB}, {"E", 0}},
         {"A", "E", "missing"},
         {"E", "missing"},
         {"A"},
         1 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The fixture's cache and folder are shared by every case, so the cache is emptied first;
        // MakeFile truncates any same-named file from a previous case.
        cache.Clear();
        for (const auto& [name, size] : c.files) MakeFile(name, size);
        for (const char* name : c.gets) {
            const bool expectRefused =
                std::find(c.refused.begin(), c.refused.end(), name) != c.refused.end();
            // Only whether the result is null is compared with the refused list.
            EXPECT_EQ(cache.Get(dir.File(name)) == nullptr, expectRefused) << name;
        }
        EXPECT_EQ(CachedNames(), c.cachedMostRecent);
        EXPECT_EQ(cache.GetTotal(), c.total);
    }
    cache.Clear();
    EXPECT_EQ(cache.GetTotal(), 0u);
    EXPECT_TRUE(cache.GetNames().empty());
}

TEST_F(ResourceCacheTest, ServesTheFileBytesAndReadsTheDiskOnce) {
    const std::string file = dir.File("sound.wav");
    // The explicit length keeps the bytes after the embedded NUL, which a plain string literal
    // would cut off.
    const std::string content("RIFF\0\x01\x02wave", 11);
    TestSupport::WriteTextFile(file, content);

    const ResourceCache::Data first = cache.Get(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->begin(), first->end()), content);

    // Later calls come from memory, even with the file gone from disk.
    std::filesystem::remove(file);
    const ResourceCache::Data second = cache.Get(file);
    // The second Get returns the same data object without touching the disk, and Find looks only
    // in memory.
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.Find(file), first);
    EXPECT_EQ(cache.Find(dir.File("other.wav")), nullptr);
}

TEST_F(ResourceCacheTest, HeldDataOutlivesEviction) {
    const std::string small = dir.File("small.ogg");
    TestSupport::WriteTextFile(small, "vorbis data");
    const ResourceCache::Data held = cache.Get(small);
    ASSERT_NE(held, nullptr);

    // A file of the whole capacity evicts small.ogg, yet the data held here stays readable, and
    // Clear does not affect it either.
    ASSERT_NE(cache.Get(MakeFile("big.ogg", ResourceCache::kCapacity)), nullptr);
    EXPECT_EQ(cache.Find(small), nullptr);
    EXPECT_EQ(std::string(held->begin(), held->end()), "vorbis data");

    cache.Clear();
    EXPECT_EQ(std::string(held->begin(), held->end()), "vorbis data");
}

TEST_F(ResourceCacheTest, ShortReadIsNotCached) {
    // Kernel attribute files claim a page of size but hold a few bytes.
    const std::string file = "/sys/devices/system/cpu/online";
    std::ifstream probe(file, std::ios::binary | std::ios::ate);
    // The case is skipped on systems without such a file, or where it reports 16 bytes or fewer.
    if (!probe.is_open() || probe.tellg() <= 16) GTEST_SKIP() << "no short-reading file here";

    const std::string before = dir.File("kept.wav");
    TestSupport::WriteTextFile(before, "kept");
    ASSERT_NE(cache.Get(before), nullptr);

    // The read yields fewer bytes than the reported size, so nothing is cached and the earlier
    // 4-byte entry stays.
    EXPECT_EQ(cache.Get(file), nullptr);
    EXPECT_EQ(cache.Find(file), nullptr);
    EXPECT_EQ(cache.GetTotal(), 4u);
    EXPECT_NE(cache.Find(before), nullptr);
}

TEST(ResourceCacheInstanceTest, OneCacheForTheProgram) {
    EXPECT_EQ(&ResourceCache::Instance(), &ResourceCache::Instance());
}

}  // namespace
