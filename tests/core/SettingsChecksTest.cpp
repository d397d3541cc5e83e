/*
 * Passes the text of a settings entry to its check and expects either a value or the exact
 * message. Text that is no number of the entry's kind is refused before the limits are looked at,
 * so a number far out of range gets a different message from one slightly out.
 */
#include "core/SettingsChecks.h"

#include <gtest/gtest.h>

using namespace orv;

// Iterations are read as an unsigned 16-bit number first: 65535 is merely too many, while 70000
// and -5 are not valid numbers. A dollar sign starts hexadecimal, so $3E8 is 3 * 256 + 14 * 16 + 8
// = 1000.
TEST(SettingsChecks, Iterations) {
    struct Case {
        const char* text;
        std::int64_t value;
        const char* message;
    };
    const Case cases[] = {
        {"100", 100, ""},
        {"40000", 40000, ""},
        {"1000", 1000, ""},
        {"99", 0, "This number cannot be less than 100"},
        {"0", 0, "This number cannot be less than 100"},
        {"40001", 0, "The number cannot be more than 40000"},
        {"65535", 0, "The number cannot be more than 40000"},
        {"70000", 0, "This is not a valid number"},
        {"-5", 0, "This is not a valid number"},
        {"1000.5", 0, "This is not a valid number"},
        {"abc", 0, "This is not a valid number"},
        {"", 0, "This is not a valid number"},
        {"$3E8", 1000, ""},
    };
    for (const Case& c : cases) {
        const SettingCheck r = CheckIterationsText(c.text);
        // An empty message marks an accepted entry; the value column counts only then.
        if (c.message[0] == 0) {
            ASSERT_TRUE(r.Value.has_value()) << c.text;
            EXPECT_EQ(*r.Value, c.value);
        } else {
            EXPECT_FALSE(r.Value.has_value()) << c.text;
            EXPECT_EQ(r.Message, c.message) << c.text;
        }
    }
}

// Classes are read as signed, so -9 is a number that is too low, unlike -5 for the iterations.
TEST(SettingsChecks, Classes) {
    EXPECT_EQ(CheckClassesText("10").Value, 10);
    EXPECT_EQ(CheckClassesText("100").Value, 100);
    EXPECT_EQ(CheckClassesText("9").Message, "This number cannot be less than 10");
    EXPECT_EQ(CheckClassesText("-9").Message, "This number cannot be less than 10");
    EXPECT_EQ(CheckClassesText("101").Message, "The number cannot be more than 100");
    EXPECT_EQ(CheckClassesText("32767").Message, "The number cannot be more than 100");
    // Beyond the 16-bit signed range the text is no valid number at all.
    EXPECT_EQ(CheckClassesText("40000").Message, "This is not a valid number");
    EXPECT_EQ(CheckClassesText("32768").Message, "This is not a valid number");
    EXPECT_EQ(CheckClassesText("x").Message, "This is not a valid number");
}

// The whole signed 32-bit range is accepted, so one message covers every refusal. Blanks around
// the number do no harm.
TEST(SettingsChecks, Seed) {
    EXPECT_EQ(CheckSeedText("  42  ").Value, 42);
    EXPECT_EQ(CheckSeedText("-2147483648").Value, INT32_MIN);
    EXPECT_EQ(CheckSeedText("2147483647").Value, INT32_MAX);
    EXPECT_EQ(CheckSeedText("2147483648").Message, "Entry for Seed Value is not a valid integer");
    EXPECT_EQ(CheckSeedText("4.2").Message, "Entry for Seed Value is not a valid integer");
    EXPECT_EQ(CheckSeedText("").Message, "Entry for Seed Value is not a valid integer");
}
