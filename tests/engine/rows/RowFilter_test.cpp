// The filter against the row theory's own tests, row by row.
#include "engine/rows/RowFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "engine/files/ResultWriter.h"
#include "engine/search/ParallelRun.h"
#include "engine/search/RowCount.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

// The widest group here, so that Invariances lists whatever a row has and an invariant= condition
// can be looked up in the list.
const RowGroup kEverything = *ParseRowGroup("IRMQ");

// The All Int rows that start on the given notes, in ascending order: each row from note 0
// moved up, then sorted.
std::vector<Row> AllIntRowsFrom(std::int32_t n, const std::vector<std::int32_t>& firstNotes) {
    std::vector<Row> rows;
    for (const std::int32_t first : firstNotes) {
        // Sorting starts at this block, so the blocks keep the order of firstNotes. The whole list
        // ascends only if firstNotes does, and the file test compares its lines in this order.
        const std::size_t from = rows.size();
        for (Row row : test::AllIntRows(n)) {
            for (std::int32_t& note : row) note = (note + first) % n;
            rows.push_back(row);
        }
        std::sort(rows.begin() + static_cast<std::ptrdiff_t>(from), rows.end());
    }
    return rows;
}

// Whether a row meets one condition, from the row theory alone (no use of the filter's code).
bool TheoryKeeps(const Row& row, std::int32_t n, const std::string& classes,
                 const std::string& where) {
    // Classes win over a condition: where is not looked at when both are given. A class is
    // represented by a row on note 0, so any other transposition is dropped.
    if (!classes.empty())
        return row[0] == 0 && ClassOf(row, n, *ParseRowGroup(classes)).IsRepresentative;
    const std::size_t eq = where.find('=');
    const std::string name = where.substr(0, eq), value = where.substr(eq + 1);
    if (name == "invariant") {
        const std::vector<std::string> own = Invariances(row, n, kEverything);
        // M alone accepts any invariance with an M in its name, such as RM5. Other values must
        // match a whole name.
        if (value == "M")
            return std::any_of(own.begin(), own.end(), [](const std::string& e) {
                return e.find('M') != std::string::npos;
            });
        return std::find(own.begin(), own.end(), value) != own.end();
    }
    if (name == "combinatorial") {
        const Combinatoriality c = HexachordalCombinatoriality(row, n);
        if (value == "all") return c.All();
        return !(value == "P" ? c.P : value == "I" ? c.I : value == "RI" ? c.RI : c.R).empty();
    }
    if (name == "derived") {
        // Digits alone give a segment size and accept any set class of that size, as in derived=3.
        // Anything else names the class: 0,1,4 has commas, so it is read as a set of three notes,
        // and the row must derive from that very set. A row that derives from none compares
        // unequal.
        if (std::all_of(value.begin(), value.end(), ::isdigit))
            return DerivedFrom(row, n, std::stoi(value)).has_value();
        const NoteSet set = *ReadSetClass(value, n);
        return DerivedFrom(row, n, static_cast<std::int32_t>(set.size())) == set;
    }
    // segment=POS:K:SETCLASS
    const std::size_t c1 = value.find(':'), c2 = value.find(':', c1 + 1);
    // For 4:4:0,1,3,7 the colons are at 1 and 3. The second stoi stops at the next colon and reads
    // 4, and the set is the text after it. Places count from 1 but Segment counts from 0, hence
    // pos - 1.
    const int pos = std::stoi(value.substr(0, c1)), k = std::stoi(value.substr(c1 + 1));
    return PrimeForm(Segment(row, pos - 1, k), n) == *ReadSetClass(value.substr(c2 + 1), n);
}

RowFilter Make(const FilterChoice& choice, RowType type, std::int32_t n, std::int32_t dup = 0) {
    std::string refusal;
    const std::optional<RowFilter> filter = RowFilter::Make(choice, type, n, dup, refusal);
    EXPECT_TRUE(filter) << refusal;
    return *filter;
}

bool Keeps(const RowFilter& filter, const Row& row) {
    // The filter reads a row from slot 1, so slot 0 is only padding.
    std::vector<std::int32_t> notes{0};
    notes.insert(notes.end(), row.begin(), row.end());
    return filter.Keeps(notes.data());
}

// TheoryKeeps judges one condition at a time, so a case compared with it fills either Classes or
// Where and leaves the other empty.
struct Case {
    const char* Classes;
    const char* Where;
};
const Case kConditions[] = {
    {"I", ""},
    {"R", ""},
    {"IR", ""},
    {"IRM", ""},
    {"", "invariant=R"},
    {"", "invariant=RI"},
    {"", "invariant=M"},
    {"", "invariant=RM5"},
    {"", "combinatorial=P"},
    {"", "combinatorial=I"},
    {"", "combinatorial=RI"},
    {"", "combinatorial=R"},
    {"", "combinatorial=all"},
    {"", "derived=3"},
    {"", "derived=4"},
    {"", "derived=2-5"},
    {"", "derived=0,1,4"},
    {"", "segment=1:6:6-1"},
    {"", "segment=4:4:0,1,3,7"},
    {"", "segment=12:1:1-1"},
};

// Every All Int row of twelve notes, with the rotation too, and a sample of All rows in any
// transposition: the filter keeps exactly the rows the row theory says.
TEST(RowFilter, KeepsWhatTheRowTheorySays) {
    std::vector<std::pair<Row, bool>> rows;  // the row, whether it is All Int
    for (const Row& row : test::AllIntRows(12)) rows.emplace_back(row, true);
    // A fixed seed gives the same sample on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 random(21);
    for (int k = 0; k < 3000; ++k) {
        Row row(12);
        std::iota(row.begin(), row.end(), 0);
        std::shuffle(row.begin(), row.end(), random);
        // A shuffled row starts on 0 only about once in twelve, and the class cases keep no
        // others. Turning every third row to start on 0 gives them at least 1000 candidates.
        if (k % 3 == 0) std::rotate(row.begin(), std::find(row.begin(), row.end(), 0), row.end());
        rows.emplace_back(row, false);
    }
    std::vector<Case> cases(std::begin(kConditions), std::end(kConditions));
    cases.push_back({"IRMQ", ""});
    cases.push_back({"Q", ""});
    cases.push_back({"", "invariant=QI"});
    for (const Case& c : cases) {
        // Only Classes is searched for Q. The case invariant=QI therefore runs as RowType::All
        // over every row, while IRMQ and Q are limited to the All Int ones.
        const bool rotation = std::string(c.Classes).find('Q') != std::string::npos;
        FilterChoice choice{c.Classes, {}};
        // An empty Where means no condition and must not be passed on as an empty one.
        if (*c.Where) choice.Where.push_back(c.Where);
        const RowFilter filter = Make(choice, rotation ? RowType::AllInt : RowType::All, 12);
        int kept = 0;
        for (const auto& [row, allInt] : rows) {
            if (rotation && !allInt) continue;
            const bool expected = TheoryKeeps(row, 12, c.Classes, c.Where);
            ASSERT_EQ(Keeps(filter, row), expected) << c.Classes << c.Where;
            kept += expected;
        }
        EXPECT_GT(kept, 0) << c.Classes << c.Where;  // every case meets some row
    }
}

// A prefix test rejects only beginnings that no row kept has: at each position, the rows kept
// pass, and some row the filter drops is dropped there already.
TEST(RowFilter, BeginningsAreRejectedOnlyWhenNoCompletionIsKept) {
    // The rows from 3 add beginnings that the classes of IR can never keep, since a representative
    // starts on 0.
    const std::vector<Row> rows = AllIntRowsFrom(10, {0, 3});
    for (const char* where : {"combinatorial=I", "segment=2:3:0,1,3", "derived=2"}) {
        const RowFilter filter = Make({"IR", {where}}, RowType::AllInt, 10);
        bool early = false;
        for (const Row& row : rows) {
            std::vector<std::int32_t> notes{0};
            notes.insert(notes.end(), row.begin(), row.end());
            const bool kept = filter.Keeps(notes.data());
            // The last position is left out, so a rejection here comes before the row is whole.
            for (std::int32_t p = 1; p < 10; ++p)
                if (!filter.PassesAt(notes.data(), p)) {
                    // The rule runs one way: a dropped row may pass every position, but a kept row
                    // must not fail at one.
                    ASSERT_FALSE(kept) << where;
                    early = true;
                }
        }
        // Without this, a PassesAt that accepted everything would pass the test.
        EXPECT_TRUE(early) << where;
    }
}

struct Written {
    SearchOutcome end;
    std::string text;
};

Written Write(RowType type, const RowState& row, int threads, const RowFilter* filter) {
    test::TempDir dir;
    const auto path = dir.File("rows.txt");
    ResultWriter file(path.string());
    SharedOutputSettings options(test::LineSettings(true, true, true, 0, 0));
    RunContext run;
    RowState copy = row;
    // One thread calls Generate directly and more go through WriteInParallel, so both paths can be
    // held to the same text. Generate gets a copy because the caller's row is const.
    const SearchOutcome end = threads == 1 ? Generate({run, copy, file, options, filter}, type)
                                           : WriteInParallel(type, row, threads, options, file, run,
                                                             kParallelWindow, filter);
    EXPECT_FALSE(file.Error());
    return {end, test::ReadFile(path)};
}

// The filtered file is the plain rows the theory keeps, line for line, on one thread and on
// two; a count with the filter agrees.
TEST(RowFilter, FilteredFileIsTheUnfilteredOneWithLinesRemoved) {
    struct Run {
        RowType Type;
        int Size;
        std::vector<int> Fixed;
        Case Filter;
    };
    const Run runs[] = {
        {RowType::AllInt, 12, {0}, {"IRMQ", ""}},
        {RowType::AllInt, 10, {}, {"I", ""}},
        {RowType::All, 8, {}, {"IR", ""}},
        {RowType::All, 8, {0}, {"", "combinatorial=I"}},
        {RowType::All, 9, {0, 1}, {"", "derived=3"}},
        {RowType::AllInt1, 8, {0}, {"IRM", ""}},
        {RowType::All, 8, {3}, {"", "segment=2:4:4-Z15"}},  // no Forte names at 8: refused
    };
    for (const Run& r : runs) {
        FilterChoice choice{r.Filter.Classes, {}};
        if (*r.Filter.Where) choice.Where.push_back(r.Filter.Where);
        std::string refusal;
        const std::optional<RowFilter> filter = RowFilter::Make(choice, r.Type, r.Size, 0, refusal);
        // Picks out the last run alone, the one whose filter must be refused. It leaves before the
        // assertion that a filter exists.
        if (r.Size != 12 && std::string(r.Filter.Where).find("Z") != std::string::npos) {
            EXPECT_FALSE(filter);
            continue;
        }
        ASSERT_TRUE(filter) << refusal;
        const OutputSettings s = test::LineSettings(true, true, true, 0, 0);
        std::string expected;
        RowCounter kept = 0;
        std::vector<test::FoundRow> plain;
        // For All Int, Fixed serves as the list of first notes, so such a run may fix one note at
        // most: {0, 1} would mean rows from 0 and rows from 1. With nothing fixed the list becomes
        // 0 to Size - 1, so size 10 gives ten blocks.
        if (r.Type == RowType::AllInt) {
            std::vector<std::int32_t> firsts = r.Fixed;
            if (firsts.empty())
                firsts.resize(static_cast<std::size_t>(r.Size)),
                    std::iota(firsts.begin(), firsts.end(), 0);
            for (const Row& row : AllIntRowsFrom(r.Size, firsts))
                plain.push_back(test::Found(row, r.Size));
        } else
            plain = test::PlainRows(r.Type, r.Size, r.Fixed);
        // The plain rows are walked in the order they are written, so the expected text checks the
        // order of lines as well as the choice of rows.
        for (const test::FoundRow& found : plain) {
            const Row row(found.Notes.begin(), found.Notes.end());
            if (!TheoryKeeps(row, r.Size, r.Filter.Classes, r.Filter.Where)) continue;
            expected += test::PlainLine(found, s, r.Type == RowType::AllInt1) + "\r\n";
            ++kept;
        }
        ASSERT_GT(kept, 0);
        const RowState row = test::FixedRow(r.Size, r.Fixed);
        for (const int threads : {1, 2}) {
            const Written w = Write(r.Type, row, threads, &*filter);
            EXPECT_EQ(w.end.RowCount, kept) << r.Size << " on " << threads;
            EXPECT_EQ(w.text, expected) << r.Size << " on " << threads;
        }
        RunContext run;
        EXPECT_EQ(CountRows({r.Type, row, 2, true, true, &*filter}, run).RowCount, kept);
    }
}

// Says is only a fragment of the refusal. Of the less plain cases, 11:3 would need place 13 of a
// row of 12, 1:4:3-1 asks four notes to form a class of three, and eleven notes have no equal
// halves.
TEST(RowFilter, RefusedChoicesSayWhy) {
    const struct {
        RowType Type;
        int Size, Dup;
        FilterChoice Choice;
        const char* Says;
    } refused[] = {
        {RowType::All, 12, 0, {"IX", {}}, "group"},
        {RowType::All, 12, 0, {"Q", {}}, "All Int rows only"},
        {RowType::AllInt1, 12, 5, {"I", {}}, "any repeated interval"},
        {RowType::All, 11, 0, {"", {"combinatorial=P"}}, "even number"},
        {RowType::All, 12, 0, {"", {"combinatorial=X"}}, "P, I, RI, R or all"},
        {RowType::All, 12, 0, {"", {"invariant=M4"}}, "invariant="},
        {RowType::All, 12, 0, {"", {"derived=5"}}, "divides 12"},
        {RowType::All, 12, 0, {"", {"segment=11:3:3-1"}}, "POS:K:SETCLASS"},
        {RowType::All, 12, 0, {"", {"segment=1:4:3-1"}}, "POS:K:SETCLASS"},
        {RowType::All, 12, 0, {"", {"colour=red"}}, "unknown condition"},
        {RowType::All, 12, 0, {"", {"derived"}}, "NAME=VALUE"},
    };
    for (const auto& r : refused) {
        std::string refusal;
        EXPECT_FALSE(RowFilter::Make(r.Choice, r.Type, r.Size, r.Dup, refusal));
        EXPECT_NE(refusal.find(r.Says), std::string::npos) << refusal;
    }
    // The repeat of 6 is kept by every unit and by the retrograde.
    std::string refusal;
    // Times 5, 7 and 11, the repeat 6 gives 30, 42 and 66, each 6 modulo 12, and read backwards it
    // is 12 - 6 = 6. The repeat 5 refused above would turn into 7 under inversion.
    EXPECT_TRUE(RowFilter::Make({"IRM", {}}, RowType::AllInt1, 12, 6, refusal)) << refusal;
}

}  // namespace
}  // namespace dodeko
