/*
 * Checks that settings come back equal after Pack and Unpack, and that changing one field of a
 * shared OutputOptions leaves the others alone.
 */
#include <gtest/gtest.h>

#include "OutputOptions.h"

namespace dodeko {
namespace {

TEST(OutputOptions, EveryFieldSurvivesTheSharedWord) {
    OutputSettings s;
    EXPECT_EQ(OutputOptions::Unpack(OutputOptions::Pack(s)), s);  // the defaults
    s.SaveNotes = false;
    s.NotesBase = 1;
    s.SaveIntervals = true;
    s.IntervalsOffset = -1;
    s.SeparateFields = true;
    s.ListSeparator = '\xE9';  // 8-bit characters are kept as they are
    s.FieldSeparator = ';';
    s.SaveMissingInterval = true;
    s.SaveForceMissingInterval = true;
    EXPECT_EQ(OutputOptions::Unpack(OutputOptions::Pack(s)), s);

    OutputOptions shared(s);
    // These three fields already hold other values, -1 among them, so bits left over from an old
    // value would show in Get.
    shared.SetIntervalsOffset(1);
    shared.SetSaveNotes(true);
    shared.SetListSeparator(',');
    OutputSettings expected = s;
    expected.IntervalsOffset = 1;
    expected.SaveNotes = true;
    expected.ListSeparator = ',';
    EXPECT_EQ(shared.Get(), expected);
}

}  // namespace
}  // namespace dodeko
