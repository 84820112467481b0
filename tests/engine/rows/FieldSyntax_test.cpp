// The tokens and numbers of the fields.
#include <gtest/gtest.h>

#include "engine/rows/FieldSyntax.h"

namespace dodeko {
namespace {

TEST(FieldSyntax, TokensAreRunsOfNonSeparators) {
    EXPECT_EQ(CountTokens(",0,,4,", ","), 2);
    EXPECT_EQ(CountTokens("", ","), 0);
    EXPECT_EQ(CountTokens(",,,", ","), 0);
    EXPECT_EQ(CountTokens(" 5, 6 ,x", ","), 3);

    // Tokens and characters both count from 1, and an empty stretch between separators is no
    // token. In ",0,,4," the tokens are 0 and 4, so index 2 gives the 4, which is the fifth
    // character.
    const FieldToken second = TokenAt(",0,,4,", ",", 2);
    EXPECT_EQ(second.Start, 5);
    EXPECT_EQ(second.Len, 1);
    EXPECT_EQ(second.Str, "4");
    const FieldToken blanks = TokenAt("1; 22 ;3", ";", 2);
    EXPECT_EQ(blanks.Start, 3);
    EXPECT_EQ(blanks.Str, " 22 ");
    // Since a real token starts at 1 or later, a Start of 0 can only mean that none was found.
    for (int index : {0, 3, 7, -1}) {  // no such token, or past the text's length
        const FieldToken none = TokenAt(",0,,4,", ",", index);
        EXPECT_EQ(none.Start, 0) << index;
        EXPECT_EQ(none.Len, 0) << index;
        EXPECT_EQ(none.Str, "") << index;
    }
}

TEST(FieldSyntax, ReadToken) {
    struct Case {
        const char* token;
        std::optional<std::int32_t> value;
    };
    // Blanks may lead but not trail. Hex digits fill all 32 bits, so $FFFFFFFF reads as -1, and
    // leading zeros do not count against the width. The lowest value is written as a difference
    // because 2147483648 does not fit an int.
    const Case cases[] = {
        {"5", 5},
        {" 5", 5},
        {"+3", 3},
        {"007", 7},
        {"-0", 0},
        {"$A", 10},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"$0000000010", 16},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"5 ", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"-$1", std::nullopt},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"1.0", std::nullopt},
        {"+-1", std::nullopt},
        {"\t1", std::nullopt},
        {"x", std::nullopt},
        {"Any", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadToken(c.token), c.value) << '"' << c.token << '"';
}

// The first note with a repeat decides, not the earliest repeat. Among all five notes the 0 at
// place 1 returns at 5, which wins over the 4 returning at 4. With four notes counted only the 4
// repeats.
TEST(FieldSyntax, FindDuplicateNoteGivesTheNearestRepeatOfTheFirstRepeatedNote) {
    RowState row;
    const int notes[] = {0, 4, 7, 4, 0};
    for (int i = 0; i < 5; ++i) row.Notes[i + 1] = notes[i];
    EXPECT_EQ(FindDuplicateNote(row, 5), 5);
    EXPECT_EQ(FindDuplicateNote(row, 4), 4);
    EXPECT_EQ(FindDuplicateNote(row, 3), 0);
    EXPECT_EQ(FindDuplicateNote(row, 1), 0);
}

}  // namespace
}  // namespace dodeko
