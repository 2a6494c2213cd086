/*
 * Pins down the parsing rules of StringToInt, StringToFloat, StringToUnsigned and StringToBool:
 * leading spaces are skipped, a leading number is read and any trailing text ignored, and the
 * second argument is returned when no number starts the string or the value is out of range.
 */
#include <gtest/gtest.h>

#include "util/StringConvert.h"

using namespace Utility;

namespace {

TEST(StringConvert, ReadsTheLeadingValueOrGivesTheFallback) {
    EXPECT_EQ(StringToInt("42"), 42);
    EXPECT_EQ(StringToInt("  -7 apples"), -7);
    EXPECT_EQ(StringToInt("12abc"), 12);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt("", -1), -1);
    EXPECT_EQ(StringToInt("99999999999", 5), 5);  // out of range

    EXPECT_EQ(StringToFloat("0.25"), 0.25f);
    EXPECT_EQ(StringToFloat("-1e2x"), -100.0f);
    EXPECT_EQ(StringToFloat("x", 1.5f), 1.5f);

    EXPECT_EQ(StringToUnsigned("4000000000"), 4000000000u);
    // The minus sign makes the unsigned read fail, so the fallback 8 is returned.
    EXPECT_EQ(StringToUnsigned(" -1", 8u), 8u);  // not wrapped to 4294967295
    EXPECT_EQ(StringToUnsigned("none", 3u), 3u);

    EXPECT_TRUE(StringToBool("1"));
    EXPECT_FALSE(StringToBool("0", true));
    EXPECT_TRUE(StringToBool("maybe", true));
    // 2 is neither 1 nor 0, so the default fallback, false, is returned.
    EXPECT_FALSE(StringToBool("2"));
}

}  // namespace
