/*
 * Checks how object-state and model-extent text is parsed into an ObjectStateTable.
 * LoadObjectStates reads named records between STATES_START and STATES_END, LoadModelExtents reads
 * a counted EXTENT_START list, and GetExtents joins the two through a state's model tag. Text is
 * fed from strings, so each test checks the returned flag and the table's counts, including what a
 * partial or failed load leaves behind. Two tests load the shipped files through LoadForLogic.
 */
#include "gamelogic/ObjectStateTable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace GameLogicView {
namespace {

// Returns the table even when loading fails, so partial results can be checked; the loader's flag
// goes out only through a given pointer.
ObjectStateTable LoadStates(const std::string& text, bool* complete = nullptr) {
    ObjectStateTable table;
    std::istringstream in(text);
    const bool read = LoadObjectStates(in, "test states", table);
    if (complete != nullptr) *complete = read;
    return table;
}

// An unknown tag is a non-fatal failure; default tags are returned so later checks still run.
ObjectStateTags FindOrFail(const ObjectStateTable& table, uint32_t tag) {
    ObjectStateTags tags;
    EXPECT_TRUE(table.FindState(tag, tags)) << "state " << tag;
    return tags;
}

// The values an unset state holds: no flags, every tag -1 and alpha -1.
void ExpectUnset(const ObjectStateTags& tags) {
    EXPECT_EQ(tags.flags, 0u);
    EXPECT_EQ(tags.modelTag, -1);
    EXPECT_EQ(tags.materialTag, -1);
    EXPECT_EQ(tags.effectTag, -1);
    EXPECT_EQ(tags.textureTag, -1);
    EXPECT_EQ(tags.techniqueTag, -1);
    EXPECT_FLOAT_EQ(tags.alpha, -1.0f);
}

// Text before STATES_START is skipped; a record is a name, its state tag, then keyword and value
// pairs.
TEST(ObjectStateTableTest, RecordTakesEveryKeyword) {
    const ObjectStateTable table = LoadStates(
        "remarks before the section STATES_START\n"
        "Wall 12 MODEL 3 MATERIAL 4 EFFECT 1 TEXTURE 7 TECHNIQUE 2 ALPHA 0.5 FLAGS 2\n"
        "STATES_END");
    const ObjectStateTags tags = FindOrFail(table, 12);
    EXPECT_EQ(tags.stateTag, 12u);
    EXPECT_EQ(tags.modelTag, 3);
    EXPECT_EQ(tags.materialTag, 4);
    EXPECT_EQ(tags.effectTag, 1);
    EXPECT_EQ(tags.textureTag, 7);
    EXPECT_EQ(tags.techniqueTag, 2);
    EXPECT_FLOAT_EQ(tags.alpha, 0.5f);
    EXPECT_EQ(tags.flags, 2u);
}

// Once STATES_START is seen, the count is one more than the distinct tags kept: "A 4 MODEL 1 B 5
// MODEL 2" reports 3. A bad value or a missing tag stops reading with complete false and drops the
// record it was in.
TEST(ObjectStateTableTest, StateFileShapes) {
    struct Case {
        const char* what;
        const char* text;
        uint32_t tag;      // a state that must be known
        int32_t modelTag;  // its model
        size_t states;     // states known in all
        bool complete;     // read to its end
    };
    const Case cases[] = {
        {"empty section stores one unset state 0", "STATES_START STATES_END", 0, -1, 1, true},
        {"state without MODEL", "STATES_START A 4 TEXTURE 9 STATES_END", 4, -1, 2, true},
        {"missing end word keeps the last record", "STATES_START A 4 MODEL 1 B 5 MODEL 2", 5, 2, 3,
         true},
        {"words after the end word are ignored", "STATES_START A 4 MODEL 1 STATES_END B 5", 4, 1, 2,
         true},
        {"later record with the same tag replaces", "STATES_START A 4 MODEL 1 B 4 MODEL 2", 4, 2, 2,
         true},
        {"FLAGS twice keeps the last", "STATES_START A 4 FLAGS 1 FLAGS 6 MODEL 3", 4, 3, 2, true},
        {"a bad number ends the file, earlier records stay",
         "STATES_START A 4 MODEL 1 B 5 MODEL x C 6 MODEL 2", 4, 1, 2, false},
        {"a record without its tag ends the file", "STATES_START A 4 MODEL 1 B MODEL 2", 4, 1, 2,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool complete = false;
        const ObjectStateTable table = LoadStates(c.text, &complete);
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(table.StateCount(), c.states);
        EXPECT_EQ(FindOrFail(table, c.tag).modelTag, c.modelTag);
    }
}

TEST(ObjectStateTableTest, EmptySectionStateIsUnset) {
    const ObjectStateTable table = LoadStates("STATES_START STATES_END");
    ExpectUnset(FindOrFail(table, 0));
}

// Without the start word nothing is stored, not even the empty section's state 0, and the load
// fails.
TEST(ObjectStateTableTest, FileWithoutStartWordStoresNothing) {
    bool complete = true;
    const ObjectStateTable table = LoadStates("A 4 MODEL 1", &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(table.StateCount(), 0u);
}

// FLAGS is assigned, not ORed: 1 then 6 leaves 6, not 7.
TEST(ObjectStateTableTest, FlagsAreReplacedNotCombined) {
    const ObjectStateTable table = LoadStates("STATES_START A 4 FLAGS 1 FLAGS 6 STATES_END");
    EXPECT_EQ(FindOrFail(table, 4).flags, 6u);
}

// The count after EXTENT_START bounds the entries, so the line for model 5 is never read; state 7
// reaches model 3's extents through its modelTag.
TEST(ObjectStateTableTest, ExtentsAreReadForTheCountGiven) {
    ObjectStateTable table;
    std::istringstream in("x EXTENT_START 2\n3 0.5 1 1.5\n4 1 1 1\n5 2 2 2");
    EXPECT_TRUE(LoadModelExtents(in, "test extents", table));
    EXPECT_EQ(table.ExtentsCount(), 2u);
    table.SetState(7, [] {
        ObjectStateTags tags;
        tags.stateTag = 7;
        tags.modelTag = 3;
        return tags;
    }());
    ObjectStateTable::Extents extents{};
    ASSERT_TRUE(table.GetExtents(7, extents));
    EXPECT_FLOAT_EQ(extents[0], 0.5f);
    EXPECT_FLOAT_EQ(extents[1], 1.0f);
    EXPECT_FLOAT_EQ(extents[2], 1.5f);
}

// Failing for no model, a model without extents or an unknown state leaves the output array
// untouched.
TEST(ObjectStateTableTest, ExtentsNeedAStateWithAModelThatHasExtents) {
    ObjectStateTable table;
    ObjectStateTags noModel;
    noModel.stateTag = 1;
    table.SetState(1, noModel);
    ObjectStateTags unknownModel;
    unknownModel.stateTag = 2;
    unknownModel.modelTag = 9;
    table.SetState(2, unknownModel);

    ObjectStateTable::Extents extents{7, 7, 7};
    EXPECT_FALSE(table.GetExtents(1, extents));
    EXPECT_FALSE(table.GetExtents(2, extents));
    EXPECT_FALSE(table.GetExtents(3, extents));
    EXPECT_FLOAT_EQ(extents[0], 7.0f);  // untouched
}

// Each text promises two entries; the good first one stays, and a non-number, a negative value,
// NaN or too few numbers in the second fails the load.
TEST(ObjectStateTableTest, BadExtentsEndTheFile) {
    for (const char* text :
         {"EXTENT_START 2 1 0.5 0.5 0.5 2 x 1 1", "EXTENT_START 2 1 0.5 0.5 0.5 2 -1 1 1",
          "EXTENT_START 2 1 0.5 0.5 0.5 2 nan 1 1", "EXTENT_START 2 1 0.5 0.5 0.5 2 1 1"}) {
        SCOPED_TRACE(text);
        ObjectStateTable table;
        std::istringstream in(text);
        EXPECT_FALSE(LoadModelExtents(in, "test extents", table));
        EXPECT_EQ(table.ExtentsCount(), 1u);
    }
}

// The paths are relative, so this depends on the directory the test runs from.
TEST(ObjectStateTableTest, ShippedFilesHoldTheStatesTheLogicUses) {
    ObjectStateTable table;
    ASSERT_TRUE(LoadForLogic("Config/Graphics/gfxObjStates.ini", "Config/Graphics/ModelExtents.ini",
                             table));
    ObjectStateTable::Extents block{};
    ASSERT_TRUE(table.GetExtents(0, block));
    EXPECT_EQ(block, (ObjectStateTable::Extents{0.5f, 0.5f, 0.5f}));
    for (uint32_t tag : {1u, 2u, 3u, 4u, 5u, 9u, 22u, 23u}) {
        ObjectStateTable::Extents extents{};
        EXPECT_TRUE(table.GetExtents(tag, extents)) << "state " << tag;
    }
    // The pouch blocks are unit blocks, not players.
    for (uint32_t pouch : {2u, 4u}) {
        ObjectStateTable::Extents extents{};
        ASSERT_TRUE(table.GetExtents(pouch, extents));
        EXPECT_EQ(extents, block);
    }
}

// The failed load neither clears the table nor adds to it.
TEST(ObjectStateTableTest, MissingFilesAreReportedAndLeaveTheTable) {
    ObjectStateTable table;
    table.SetState(3, ObjectStateTags{});
    EXPECT_FALSE(LoadForLogic("no/such/states.ini", "no/such/extents.ini", table));
    EXPECT_EQ(table.StateCount(), 1u);
}

}  // namespace
}  // namespace GameLogicView
