/*
 * Checks the stream extraction of vectors: numbers may be separated by spaces, tabs or commas and
 * wrapped in any bracket pair, even mismatched or unclosed, and several vectors can follow one
 * another in one stream. Text that does not parse sets failbit and leaves the destination as it
 * was.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/util/GeometryTestSupport.h"
#include "util/GeometryText.h"

using namespace Geometry;

namespace {

// A value none of the texts produce, so an unchanged destination is easy to spot.
const Vector3 kUntouched{-9, -9, -9};

TEST(GeometryText, Vector3AcceptsEveryBracketAndSeparatorForm) {
    const char* texts[] = {"1 2 3",   "1,2,3",        "(1, 2, 3)", "<1,2,3>",
                           "[1 2 3]", "{1,2,3}",      "(1,2,3]",   "  1\t2 3",
                           "(1,2,3",  "(1 , 2 , 3 )", "1e0,2.0,3"};
    for (const char* text : texts) {
        std::istringstream in(text);
        Vector3 v = kUntouched;
        in >> v;
        EXPECT_FALSE(in.fail()) << text;
        EXPECT_TRUE(Equal(v, {1, 2, 3})) << text << " gave " << testing::PrintToString(v);
    }
}

// Too few numbers, a word, an empty field between commas and bracketed numbers that stop short all
// fail.
TEST(GeometryText, Vector3ThatDoesNotParseLeavesTheDestinationAndFailsTheStream) {
    const char* texts[] = {"1 2", "", "   ", "a b c", "1,2,x", "(1,,3)", "(1 2)"};
    for (const char* text : texts) {
        std::istringstream in(text);
        Vector3 v = kUntouched;
        in >> v;
        EXPECT_TRUE(in.fail()) << text;
        EXPECT_TRUE(Equal(v, kUntouched)) << text << " gave " << testing::PrintToString(v);
    }
}

TEST(GeometryText, VectorsFollowEachOtherInOneStream) {
    std::istringstream in("(1,2,3) <4 5 6> 7,8,9");
    Vector3 a, b, c;
    in >> a >> b >> c;
    EXPECT_FALSE(in.fail());
    EXPECT_TRUE(Equal(a, {1, 2, 3}));
    EXPECT_TRUE(Equal(b, {4, 5, 6}));
    EXPECT_TRUE(Equal(c, {7, 8, 9}));
}

// Vector2, Vector4 and Float3 follow the same rules with their own counts; a Vector4 given three
// numbers fails and keeps its old x.
TEST(GeometryText, OtherSizesReadTheSameWay) {
    std::istringstream in("(0.5, -1) <1 2 3 4> {7,8,9}");
    Vector2 v2;
    Vector4 v4;
    Float3 f3;
    in >> v2 >> v4 >> f3;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(v2.x, 0.5f);
    EXPECT_EQ(v2.y, -1.0f);
    EXPECT_EQ(v4.x, 1.0f);
    EXPECT_EQ(v4.w, 4.0f);
    EXPECT_EQ(f3.x, 7.0f);
    EXPECT_EQ(f3.z, 9.0f);

    std::istringstream shortText("1 2 3");
    Vector4 untouched{5, 5, 5, 5};
    shortText >> untouched;
    EXPECT_TRUE(shortText.fail());
    EXPECT_EQ(untouched.x, 5.0f);
}

}  // namespace
