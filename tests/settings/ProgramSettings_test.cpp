// The program's settings in their exact text, and the values that fall back.
#include "settings/ProgramSettings.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// Each test reads and writes a Dodeko.ini in a temporary folder of its own. ReadProgramSettings
// turns a ProfileFile into a ProgramSettings, with the locale's list separator passed in for files
// that name none; WriteProgramSettings puts the settings back into the ProfileFile, and Save
// brings them to the disk. The tests therefore compare on the same ProfileFile before Save, and on
// the file's text or a newly opened ProfileFile after it. The expected texts are exact, so a
// changed key name, order or number format fails here.
TEST(ProgramSettings, AMissingFileGivesTheDefaultsAndTheLocalesSeparator) {
    test::TempDir dir;
    const ProgramSettings s =
        ReadProgramSettings(ProfileFile(dir.File("Dodeko.ini").string()), ';');
    // A default object is the reference, so a changed default needs no change here; only the
    // separator comes from the caller.
    ProgramSettings expected;
    expected.ListSeparator = ';';
    EXPECT_EQ(s, expected);
}

TEST(ProgramSettings, ValuesOutOfRangeFallBack) {
    struct Case {
        const char* lines;
        void (*expect)(const ProgramSettings&);
    };
    // Each case checks just the fields its text sets, as the remaining keys are missing from it.
    const Case cases[] = {
        {"[Settings]\nNotesBase=7\nIntervalsBase=-1\n",
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.NotesBase, 0);
             // The two bases fall back to different values: 0 for the notes, 1 for the intervals.
             EXPECT_EQ(s.IntervalsBase, 1);
         }},
        {"[Settings]\nNotesBase=1\nIntervalsBase=0x2\n",
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.NotesBase, 1);
             // Numbers may be written in hexadecimal: 0x2 is read as 2 and lies in range.
             EXPECT_EQ(s.IntervalsBase, 2);
         }},
        {"[Data]\nRowSize=500\nRowType=7\n",
         [](const ProgramSettings& s) {
             // The row size is brought to the nearest limit instead of a default: 500 gives 100,
             // and 1 gives 2 in the next case. An unknown row type gives no type at all.
             EXPECT_EQ(s.RowSize, 100);
             EXPECT_EQ(s.Type, std::nullopt);
         }},
        {"[Data]\nRowSize=1\nRowType=2\n",
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.RowSize, 2);
             EXPECT_EQ(s.Type, RowType::AllInt1);
         }},
        {"[Settings]\nListSeparator=\nFieldSeparator=|x\nSaveNotes=0\nAutoTranspose=junk\n",
         [](const ProgramSettings& s) {
             EXPECT_EQ(s.ListSeparator, ',');  // the locale's
             // Only the first character of a longer separator counts.
             EXPECT_EQ(s.FieldSeparator, '|');
             EXPECT_FALSE(s.SaveNotes);
             EXPECT_TRUE(s.AutoTranspose);
         }},
    };
    for (const Case& c : cases) {
        // Names the case's text in a failure, since the checks sit in functions that all cases
        // share.
        SCOPED_TRACE(c.lines);
        test::TempDir dir;
        test::WriteFile(dir.File("Dodeko.ini"), c.lines);
        c.expect(ReadProgramSettings(ProfileFile(dir.File("Dodeko.ini").string()), ','));
    }
}

TEST(ProgramSettings, EveryKeyRoundTripsInTheOrderOfANewFile) {
    test::TempDir dir;
    ProfileFile ini(dir.File("Dodeko.ini").string());
    ProgramSettings s;
    s.ResultsPath = "/home/ann/rows/";
    // Differs from the ',' passed to the reads below, so a separator that was not stored would
    // show.
    s.ListSeparator = ';';
    s.FieldSeparator = '|';
    s.SeparateFields = true;
    s.SaveNotes = false;
    s.NotesBase = 1;
    s.SaveIntervals = true;
    s.IntervalsBase = 0;
    s.SaveMissingInterval = true;
    s.SaveForceMissingInterval = true;
    s.AutoTranspose = false;
    s.RowSize = 14;
    s.Type = std::nullopt;
    // The leading space must survive, which is why the file has this value in quotes; the x shows
    // that the text is kept without being checked as notes.
    s.Notes = " 0;4;x";
    s.Intervals = "4";
    s.DuplicateInterval = "3";
    WriteProgramSettings(ini, s);
    EXPECT_EQ(ReadProgramSettings(ini, ','), s);
    ini.Save();
    EXPECT_EQ(ReadProgramSettings(ProfileFile(ini.Path()), ','), s);
    // No row type is stored as -1, and switches as 1 or 0.
    EXPECT_EQ(
        test::ReadFile(ini.Path()),
        "[Settings]\nResultsPath=/home/ann/rows/"
        "\nListSeparator=;\nFieldSeparator=|\nSeparateFields=1\n"
        "SaveNotes=0\nNotesBase=1\nSaveIntervals=1\nIntervalsBase=0\nSaveMissingInterval=1\n"
        "SaveForceMissingInterval=1\nAutoTranspose=0\n"
        "[Data]\nRowSize=14\nRowType=-1\nNotes=\" 0;4;x\"\nIntervals=4\nDuplicateInterval=3\n");
}

// A filter has a section of its own, after the others; clearing it keeps the section, empty.
TEST(ProgramSettings, TheFilterHasItsOwnSection) {
    test::TempDir dir;
    ProfileFile ini(dir.File("Dodeko.ini").string());
    ProgramSettings s;
    WriteProgramSettings(ini, s);
    ini.Save();
    const std::string plain = test::ReadFile(ini.Path());
    // The conditions are joined by ';' in the one key Where, so the commas inside the segment
    // condition stay part of it.
    s.Filter = {"IR", {"combinatorial=I", "segment=1:6:0,1,2,3,4,5"}};
    WriteProgramSettings(ini, s);
    EXPECT_EQ(ReadProgramSettings(ini, ','), s);
    ini.Save();
    EXPECT_EQ(test::ReadFile(ini.Path()),
              plain + "[Filter]\nClasses=IR\nWhere=combinatorial=I;segment=1:6:0,1,2,3,4,5\n");
    s.Filter = {};
    WriteProgramSettings(ini, s);
    EXPECT_EQ(ReadProgramSettings(ini, ','), s);
    ini.Save();
    EXPECT_EQ(test::ReadFile(ini.Path()), plain + "[Filter]\nClasses=\nWhere=\n");
}

// The files opened last keep ten slots, so that a shorter list leaves no file of a longer one;
// a file that never had them is left without them, and the large run's question likewise.
TEST(ProgramSettings, RecentFilesAndTheLargeRunsQuestion) {
    test::TempDir dir;
    ProfileFile ini(dir.File("Dodeko.ini").string());
    ProgramSettings s;
    WriteProgramSettings(ini, s);
    ini.Save();
    const std::string plain = test::ReadFile(ini.Path());
    EXPECT_EQ(plain.find("[Recent]"), std::string::npos);
    EXPECT_EQ(plain.find("AskBeforeLargeRuns"), std::string::npos);
    s.RecentFiles = {"/a/three.txt", "/b/two.txt", "/c/one.txt"};
    s.AskBeforeLargeRuns = false;
    WriteProgramSettings(ini, s);
    EXPECT_EQ(ReadProgramSettings(ini, ','), s);
    // Two files fewer than before: slots 2 and 3 must be emptied, or the old names would come back
    // at the next read.
    s.RecentFiles = {"/b/two.txt"};
    // The key exists by now, so it must be rewritten as 1 and not left at the earlier value.
    s.AskBeforeLargeRuns = true;
    WriteProgramSettings(ini, s);
    ini.Save();
    ProfileFile back(ini.Path());
    EXPECT_EQ(ReadProgramSettings(back, ','), s);
    const std::string text = test::ReadFile(ini.Path());
    EXPECT_NE(text.find("[Recent]\nFile1=/b/two.txt\nFile2=\nFile3=\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AskBeforeLargeRuns=1"), std::string::npos) << text;
}

// The staff and the sound, once chosen, have a section of their own; what is out of range
// falls back to its default.
TEST(ProgramSettings, TheSoundHasItsOwnSection) {
    test::TempDir dir;
    ProfileFile ini(dir.File("Dodeko.ini").string());
    ProgramSettings s;
    WriteProgramSettings(ini, s);
    ini.Save();
    const std::string plain = test::ReadFile(ini.Path());
    EXPECT_EQ(plain.find("[Sound]"), std::string::npos);
    // The values follow the order of the keys in the text below; 256.5 is written with two
    // decimals, as 256.50.
    s.Sound = {"/home/ann/sf2/piano.sf3", 71, 90, 256.5, 9, 2, 1, 36, 96, -6};
    WriteProgramSettings(ini, s);
    EXPECT_EQ(ReadProgramSettings(ini, ','), s);
    ini.Save();
    EXPECT_EQ(test::ReadFile(ini.Path()),
              plain +
                  "[Sound]\nSoundFont=/home/ann/sf2/piano.sf3\nProgram=71\nTempo=90\n"
                  "Note0Hz=256.50\nNote0Pitch=9\nSpelling=2\nRegister=1\nLowKey=36\n"
                  "HighKey=96\nWavPeak=-6\n");

    // LowKey and HighKey are judged as a pair: 60 to 70 is refused and both go back to their
    // defaults, while 36 to 96 was kept above.
    test::WriteFile(ini.Path(),
                    "[Sound]\nProgram=128\nTempo=5\nNote0Hz=12x\nNote0Pitch=12\n"
                    "Spelling=-1\nRegister=2\nLowKey=60\nHighKey=70\nWavPeak=3\n");
    EXPECT_EQ(ReadProgramSettings(ProfileFile(ini.Path()), ',').Sound, SoundSettings{});
    // The other ends of the ranges: a peak of 3 was too high above, -61 is too low here, and the
    // keys lie outside the range on both sides.
    test::WriteFile(ini.Path(), "[Sound]\nLowKey=-1\nHighKey=200\nWavPeak=-61\n");
    EXPECT_EQ(ReadProgramSettings(ProfileFile(ini.Path()), ',').Sound, SoundSettings{});
}

}  // namespace
}  // namespace dodeko
