/*
 * Checks how IniFile::GetValue converts a key's text into bool, signed and unsigned integers,
 * float and string, and how the one-shot static readers ReadOneValue, ReadFloat and ReadUInt
 * answer. Each conversion case writes a file with a single key, loads it, reads the key into a
 * target that starts at a known value, and compares the result. A target that still holds its
 * starting value shows the text was refused, while GetValue still reports the key as found.
 */
#include <gtest/gtest.h>

#include <climits>

#include "INI/IniFile.h"
#include "tests/util/ScopedTempDir.h"

using Utility::IniFile;

namespace {

// Each case is read with GetValue into a target that starts at `before`; a
// key that is present always counts as found, a text that does not convert
// leaves the target as it was.
template <typename T>
struct ValueCase {
    const char* text;
    // before is picked to differ from anything the text could convert to, so an unchanged target
    // proves a refused conversion.
    T before;
    T after;
};

template <typename T>
void CheckConversions(const std::vector<ValueCase<T>>& cases) {
    // One directory and path serve all cases; each case overwrites the file before loading it.
    TestSupport::ScopedTempDir dir;
    const std::string file = dir.File("values.ini");
    for (const ValueCase<T>& c : cases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        TestSupport::WriteTextFile(file, std::string("[V]\nkey = ") + c.text + "\n");
        const IniFile ini(file);
        T target = c.before;
        EXPECT_TRUE(ini.GetValue("V", "key", target));
        EXPECT_EQ(target, c.after);
    }
}

TEST(IniFileValueTest, BoolAcceptsOnlyZeroAndOne) {
    // Only "0" and "1" change a bool: "yes" and "" keep true, and "true" and "2" keep false.
    CheckConversions<bool>({
        {"1", false, true},
        {"0", true, false},
        {"true", false, false},
        {"yes", true, true},
        {"2", false, false},
        {"", true, true},
    });
}

TEST(IniFileValueTest, IntReadsLeadingDigits) {
    // Leading digits are read and the rest ignored, so "12abc" gives 12; "99999999999" lies beyond
    // int and keeps 5.
    CheckConversions<int>({
        {"42", 0, 42},
        {"-17", 0, -17},
        {"+8", 0, 8},
        {"12abc", 0, 12},
        {"abc", 5, 5},
        {"", 5, 5},
        {"99999999999", 5, 5},
    });
    CheckConversions<long>({
        {"-9000000000", 0, -9000000000L},
        {"x1", 3, 3},
    });
}

TEST(IniFileValueTest, UnsignedRejectsNegativeAndOutOfRange) {
    // A minus sign, even one spaced from the digits, refuses the read instead of wrapping;
    // 4294967295 is accepted and one more is refused.
    CheckConversions<unsigned int>({
        {"1024", 0u, 1024u},
        {"-1", 768u, 768u},
        {"- 1", 768u, 768u},
        {"4294967295", 0u, UINT_MAX},
        {"4294967296", 7u, 7u},
        {"wide", 7u, 7u},
        {"16px", 0u, 16u},
    });
    CheckConversions<unsigned long>({
        {"-5", 3ul, 3ul},
        {"123", 3ul, 123ul},
    });
    // unsigned short gets its own range check: 65535 fits, 65536 keeps 1.
    CheckConversions<unsigned short>({
        {"65535", 0, 65535},
        {"65536", 1, 1},
        {"-1", 2, 2},
    });
}

TEST(IniFileValueTest, FloatIgnoresTrailingLetters) {
    // Text after the number is ignored, so "3.5f" reads 3.5, while text with no leading number
    // keeps 9.
    CheckConversions<float>({
        {"0.25", 0.0f, 0.25f},
        {"-1.5e2", 0.0f, -150.0f},
        {"3.5f", 0.0f, 3.5f},
        {"fast", 9.0f, 9.0f},
    });
}

TEST(IniFileValueTest, StringIsTheWholeTrimmedValue) {
    // A string takes the whole trimmed value, an inner '=' included.
    CheckConversions<std::string>({
        {"Vadid Ediz", "x", "Vadid Ediz"},
        {"a = b", "x", "a = b"},
        {"", "x", ""},
    });
}

TEST(IniFileValueTest, OneShotReads) {
    TestSupport::ScopedTempDir dir;
    const std::string file = dir.File("config.ini");
    TestSupport::WriteTextFile(file,
                               "[LOGIC]\nThrowSpeed = 25.5\nNumFlags = 3\nBroken = x\n"
                               "Name = Vize Vodidar\nOn = 1\nDelta = -4\n");

    EXPECT_EQ(IniFile::ReadOneValue<float>(file, "LOGIC", "ThrowSpeed"), 25.5f);
    EXPECT_EQ(IniFile::ReadOneValue<unsigned int>(file, "LOGIC", "NumFlags"), 3u);
    EXPECT_EQ(IniFile::ReadOneValue<unsigned long>(file, "LOGIC", "NumFlags"), 3ul);
    EXPECT_EQ(IniFile::ReadOneValue<int>(file, "LOGIC", "Delta"), -4);
    EXPECT_EQ(IniFile::ReadOneValue<bool>(file, "LOGIC", "On"), true);
    EXPECT_EQ(IniFile::ReadOneValue<std::string>(file, "LOGIC", "Name"), "Vize Vodidar");
    // Present but unreadable: found, with the type's zero.
    EXPECT_EQ(IniFile::ReadOneValue<unsigned int>(file, "LOGIC", "Broken"), 0u);
    // Only an absent key gives an empty optional.
    EXPECT_FALSE(IniFile::ReadOneValue<float>(file, "LOGIC", "Missing").has_value());

    EXPECT_EQ(IniFile::ReadFloat(file, "LOGIC", "ThrowSpeed", 1.0f), 25.5f);
    EXPECT_EQ(IniFile::ReadFloat(file, "LOGIC", "Missing", 1.0f), 1.0f);
    EXPECT_EQ(IniFile::ReadUInt(file, "LOGIC", "NumFlags", 5u), 3u);
    // The key exists under LOGIC but not under Other, so the default comes back.
    EXPECT_EQ(IniFile::ReadUInt(file, "Other", "NumFlags", 5u), 5u);
}

}  // namespace
