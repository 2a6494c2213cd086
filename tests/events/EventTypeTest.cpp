/*
 * Checks HashName, which maps an event name to a 32-bit id at compile time or at run time, and the
 * event basics the sample events rely on. These are a type static shared by every event of one
 * kind, one record shared between copies, and typed access to that record.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "events/EventType.h"
#include "events/IEvent.h"
#include "tests/events/SampleEvents.h"

namespace {

using EventSystem::EventType;
using EventSystem::HashName;
using EventSystemTests::SampleData;
using EventSystemTests::SampleEvent;
using EventSystemTests::SampleKindType;

struct HashCase {
    const char* name;
    uint32_t id;
};

// An EventType built from a name alone takes HashName of that name as its id.
TEST(HashNameTest, KnownValues) {
    const std::vector<HashCase> cases = {
        {"", 0u},
        {"a", 0x9E377A1Au},
        {"box", 0xFB52A5BBu},
        {"LtVFlagCaptured", 0xA09A1ABFu},
        {"\xE9", 0x9E3779A2u},  // a high byte counts as -23, not 233
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HashName(c.name), c.id) << '"' << c.name << '"';
        EXPECT_EQ(EventType(c.name).id, c.id) << '"' << c.name << '"';
    }
}

TEST(HashNameTest, IsCaseSensitiveAndUsableAtCompileTime) {
    static_assert(HashName("a") == 0x9E377A1Au);
    // Letter case changes the id, and a null name hashes to 0.
    EXPECT_NE(HashName("LtVFlagCaptured"), HashName("ltvflagcaptured"));
    EXPECT_EQ(HashName(nullptr), 0u);
}

TEST(EventTest, EventsOfOneKindShareTheTypeStatic) {
    SampleEvent first(SampleKindType(), 1, 1.0f, "x");
    SampleEvent second(SampleKindType());
    EXPECT_EQ(first.GetName(), second.GetName());  // the same pointer, not just equal text
    EXPECT_EQ(first.GetId(), HashName("SampleKind"));
    EXPECT_FALSE(first.IsReliable());
}

// Copying an event copies the pointer to its record, not the record itself. A change made through
// the copy shows in the original, and the record lives on after the original is freed.
TEST(EventTest, CopiesShareOneRecordThatOutlivesTheOriginal) {
    auto original = std::make_unique<SampleEvent>(SampleKindType(), 7, 2.5f, "abc");
    SampleEvent copy(*original);
    copy.GetDataAs<SampleData>()->actorId = 9;
    EXPECT_EQ(original->GetDataAs<SampleData>()->actorId, 9);

    std::weak_ptr<EventSystem::IEventData> record = original->GetData();
    original.reset();
    ASSERT_FALSE(record.expired());
    EXPECT_EQ(copy.GetDataAs<SampleData>()->text, "abc");
}

// GetDataAs returns null both when the event has no record and when its record is of another
// class.
TEST(EventTest, RecordOfAnotherClassReadsAsNull) {
    struct OtherData : EventSystem::IEventData {};
    SampleEvent empty(SampleKindType());
    SampleEvent other(SampleKindType(), std::make_shared<OtherData>());
    EXPECT_EQ(empty.GetDataAs<SampleData>(), nullptr);
    EXPECT_EQ(other.GetDataAs<SampleData>(), nullptr);
    EXPECT_NE(other.GetDataAs<OtherData>(), nullptr);
}

}  // namespace
