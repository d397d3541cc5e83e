/*
 * Checks conversion between code page 1252 and UTF-8, cutting to a capacity, and matching file
 * extensions.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Text, Cp1252RoundTripsEveryByte) {
    std::string all;
    // An int counter, as an unsigned char would never reach 256. The range includes bytes the code
    // page leaves unassigned, such as 0x81, which must survive too.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Text, KnownCharacters) {
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");   // euro sign
    EXPECT_EQ(Cp1252ToUtf8("caf\xe9"), "caf\xC3\xA9"); // e-acute
    EXPECT_EQ(Utf8ToCp1252("\xE2\x80\x93"), "\x96");   // en dash
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");      // not in the code page
    // The literal is split because "\xFFb" would read b as another hex digit.
    EXPECT_EQ(Utf8ToCp1252("a\xFF"
                           "b"),
              "a?b");                     // malformed
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "?"); // cut short
    EXPECT_EQ(CutToCapacity("abcdef", 4), "abcd");
    EXPECT_EQ(CutToCapacity("ab", 4), "ab");
}

// Only the last dot of the file name counts, and a name must stand before it; dots in directories
// do not matter.
TEST(Text, HasExtensionInAnyCase) {
    struct Case {
        const char* path;
        const char* extension;
        bool has;
    };
    const Case cases[] = {
        {"a.rsk", "rsk", true},      {"/x/B.RSK", "rsk", true},
        {"Plan.Orv", "orv", true},   {"items.prn", "rsk", false},
        {"rsk", "rsk", false},       {".rsk", "rsk", false},
        {"/dir/.prn", "prn", false}, {"a.rsk.bak", "rsk", false},
        {"arsk", "rsk", false},      {"/d.prn/estimate", "prn", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(HasExtension(c.path, c.extension), c.has);
    }
}
