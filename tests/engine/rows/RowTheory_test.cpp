// The row theory against hand-worked rows and published tables.
#include "engine/rows/RowTheory.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <set>

#include "engine/rows/RowMatrix.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

std::vector<Row> AllIntRows(std::int32_t n) {
    return test::AllIntRows(n);
}

// The orbit of a row by closing it under the generators one at a time, from note 0: no use of
// how the group is laid out.
std::set<Row> ClosedOrbit(const Row& row, std::int32_t n, const RowGroup& group) {
    std::vector<std::function<std::optional<Row>(const Row&)>> generators;
    if (group.Inversion) generators.push_back([n](const Row& r) { return Inverted(r, n); });
    if (group.Retrograde) generators.push_back([](const Row& r) { return Retrograded(r); });
    if (group.Multiplication)
        for (std::int32_t u = 2; u < n; ++u)
            if (std::gcd(u, n) == 1)
                generators.push_back([n, u](const Row& r) { return Multiplied(r, u, n); });
    if (group.Rotation) generators.push_back([n](const Row& r) { return RotatedAtMiddle(r, n); });
    std::set<Row> orbit{FromZero(row, n)};
    std::vector<Row> open{FromZero(row, n)};
    while (!open.empty()) {
        const Row at = open.back();
        open.pop_back();
        for (const auto& g : generators)
            if (const std::optional<Row> image = g(at))
                if (orbit.insert(FromZero(*image, n)).second) open.push_back(FromZero(*image, n));
    }
    return orbit;
}

std::int64_t Classes(const std::vector<Row>& rows, std::int32_t n, const RowGroup& group) {
    std::int64_t classes = 0, covered = 0;
    for (const Row& row : rows) {
        const RowClass found = ClassOf(row, n, group);
        if (found.IsRepresentative) ++classes, covered += found.OrbitSize;
    }
    // Each row lies in the orbit of exactly one representative.
    EXPECT_EQ(covered, static_cast<std::int64_t>(rows.size()));
    return classes;
}

// A067601 (All Int rows up to transposition and inversion) and the 267 classes of the
// all-interval twelve-note rows under T, I, R, M and the rotation at the middle interval.
TEST(RowTheory, PublishedClassCounts) {
    const RowGroup ti = *ParseRowGroup("I");
    const std::map<std::int32_t, std::int64_t> published{{2, 1},  {4, 1},    {6, 2},
                                                         {8, 12}, {10, 144}, {12, 1928}};
    for (const auto& [n, classes] : published)
        EXPECT_EQ(Classes(AllIntRows(n), n, ti), classes) << "size " << n;
    EXPECT_EQ(Classes(AllIntRows(12), 12, *ParseRowGroup("IRMQ")), 267);
}

// The class of each row against the orbit closed under the generators: every All Int row of
// 10 notes and a sample of rows of 12 notes, under each group.
TEST(RowTheory, ClassAgainstTheClosedOrbit) {
    std::vector<std::pair<std::int32_t, Row>> rows;
    for (const Row& row : AllIntRows(10)) rows.emplace_back(10, row);
    const std::vector<Row> twelve = AllIntRows(12);
    for (std::size_t i = 0; i < twelve.size(); i += 37) rows.emplace_back(12, twelve[i]);
    std::mt19937 random(1216);
    for (int k = 0; k < 40; ++k) {  // All rows, which the rotation leaves alone
        Row row(12);
        std::iota(row.begin(), row.end(), 0);
        std::shuffle(row.begin(), row.end(), random);
        rows.emplace_back(12, row);
    }
    for (const char* text : {"", "I", "R", "IR", "M", "IRM", "Q", "IRQ", "IRMQ"}) {
        const RowGroup group = *ParseRowGroup(text);
        for (const auto& [n, row] : rows) {
            const std::set<Row> orbit = ClosedOrbit(row, n, group);
            const RowClass found = ClassOf(row, n, group);
            ASSERT_EQ(found.OrbitSize, static_cast<std::int64_t>(orbit.size())) << text;
            ASSERT_EQ(found.Representative, *orbit.begin()) << text;
            ASSERT_EQ(found.IsRepresentative, FromZero(row, n) == *orbit.begin()) << text;
        }
    }
}

TEST(RowTheory, GroupsParsedAndRefused) {
    const std::optional<RowGroup> all = ParseRowGroup("tirmq");
    ASSERT_TRUE(all);
    EXPECT_EQ(GroupText(*all), "TIRMQ");
    EXPECT_EQ(GroupText(*ParseRowGroup("RI")), "TIR");
    EXPECT_EQ(GroupText(*ParseRowGroup("")), "T");
    for (const char* bad : {"IX", "II", "RR", "I R", "5"}) EXPECT_FALSE(ParseRowGroup(bad)) << bad;
}

// The chromatic row is its own retrograde inversion, and all-combinatorial.
TEST(RowTheory, InvariancesAndCombinatoriality) {
    Row chromatic(12);
    std::iota(chromatic.begin(), chromatic.end(), 0);
    EXPECT_EQ(Invariances(chromatic, 12, *ParseRowGroup("IRM")), std::vector<std::string>{"RI"});
    const Combinatoriality c = HexachordalCombinatoriality(chromatic, 12);
    EXPECT_EQ(c.P, std::vector<std::int32_t>{6});
    EXPECT_EQ(c.I, std::vector<std::int32_t>{11});
    EXPECT_EQ(c.RI, std::vector<std::int32_t>{5});
    EXPECT_TRUE(c.R.empty());
    EXPECT_TRUE(c.All());
    // An all-interval row and its rotation at the middle interval, which is one again.
    const Row row{0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6};
    const std::optional<Row> rotated = RotatedAtMiddle(row, 12);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(*rotated, (Row{5, 9, 6, 0, 1, 3, 2, 7, 10, 8, 4, 11}));
    EXPECT_EQ(RotatedAtMiddle(*rotated, 12), row);
    EXPECT_FALSE(RotatedAtMiddle(chromatic, 12));  // no tritone
}

// The partners named are exactly the forms of the matrix whose first half is the other half
// of the row, found by reading all of its forms, under the matrix's own labels.
TEST(RowTheory, CombinatorialPartnersAreNamedAsTheMatrixNamesThem) {
    std::mt19937 random(7);
    std::vector<std::pair<Row, std::int32_t>> rows{
        {{4, 5, 7, 1, 6, 3, 8, 2, 11, 0, 9, 10}, 12},  // Schoenberg's Op. 25
        {{3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1, 2}, 12},  // chromatic from 3
        {{9, 1, 5, 0, 8, 4, 7, 3, 11, 6, 2, 10}, 12},
        {{5, 0, 7, 2, 9, 4, 11, 6, 1, 8, 3, 10}, 12},
        {{1, 3, 5, 7, 9, 0, 2, 4, 6, 8}, 10}};
    for (std::int32_t n : {8, 12, 14})
        for (int k = 0; k < 20; ++k) {
            Row row(static_cast<std::size_t>(n));
            std::iota(row.begin(), row.end(), 0);
            std::shuffle(row.begin(), row.end(), random);
            rows.emplace_back(row, n);
        }
    for (const auto& [row, n] : rows)
        for (const std::int32_t base : {0, 1}) {
            RowState state;
            state.RowSize = n;
            for (std::int32_t k = 0; k < n; ++k) state.Notes[k + 1] = row[k];
            const RowMatrix matrix(state);
            const NoteSet half(row.begin(), row.begin() + n / 2);
            const std::set<std::int32_t> first(half.begin(), half.end());
            std::set<std::string> expected;
            auto consider = [&](const std::string& label, auto note) {
                std::set<std::int32_t> begins;
                for (std::int32_t j = 0; j < n / 2; ++j) begins.insert(note(j));
                bool apart = true;
                for (const std::int32_t x : begins) apart = apart && !first.count(x);
                if (apart) expected.insert(label);
            };
            for (std::int32_t i = 0; i < n; ++i) {
                consider(matrix.LineLabel(i, false, base), [&](auto j) { return matrix.At(i, j); });
                consider(matrix.LineLabel(i, true, base),
                         [&](auto j) { return matrix.At(i, n - 1 - j); });
                consider(matrix.ColumnLabel(i, false, base),
                         [&](auto j) { return matrix.At(j, i); });
                consider(matrix.ColumnLabel(i, true, base),
                         [&](auto j) { return matrix.At(n - 1 - j, i); });
            }
            const CombinatorialForms f =
                PartnerForms(HexachordalCombinatoriality(row, n), row, n, base);
            std::set<std::string> named;
            for (const auto* list : {&f.P, &f.I, &f.RI, &f.R})
                for (const std::string& form : *list)
                    EXPECT_TRUE(named.insert(form).second) << form << " twice";
            EXPECT_EQ(named, expected) << ::testing::PrintToString(row) << " base " << base;
            EXPECT_EQ(f.R.front(), matrix.LineLabel(0, true, base));  // its own retrograde
        }
    const Row op25{4, 5, 7, 1, 6, 3, 8, 2, 11, 0, 9, 10};
    EXPECT_EQ(PartnerForms(HexachordalCombinatoriality(op25, 12), op25, 12).I,
              std::vector<std::string>{"I11"});  // E F G Db Gb Eb against B Bb Ab D A C
}

// The 224 set classes of twelve notes, by cardinality, and the six all-combinatorial
// hexachords: 6-1, 6-7, 6-8, 6-20, 6-32 and 6-35.
TEST(RowTheory, SetClassesOfTwelveNotes) {
    std::vector<std::set<NoteSet>> classes(13);
    std::set<NoteSet> allCombinatorial;
    for (std::uint32_t mask = 0; mask < 4096; ++mask) {
        NoteSet notes;
        for (std::int32_t note = 0; note < 12; ++note)
            if (mask >> note & 1) notes.push_back(note);
        classes[notes.size()].insert(PrimeForm(notes, 12));
        if (notes.size() != 6) continue;
        Row row = notes;
        for (std::int32_t note = 0; note < 12; ++note)
            if (!(mask >> note & 1)) row.push_back(note);
        if (HexachordalCombinatoriality(row, 12).All())
            allCombinatorial.insert(PrimeForm(notes, 12));
    }
    std::vector<std::size_t> counts;
    for (const auto& c : classes) counts.push_back(c.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 6, 12, 29, 38, 50, 38, 29, 12, 6, 1, 1}));
    EXPECT_EQ(allCombinatorial, (std::set<NoteSet>{{0, 1, 2, 3, 4, 5},
                                                   {0, 1, 2, 6, 7, 8},
                                                   {0, 2, 3, 4, 5, 7},
                                                   {0, 1, 4, 5, 8, 9},
                                                   {0, 2, 4, 5, 7, 9},
                                                   {0, 2, 4, 6, 8, 10}}));
    // Every class has a name of its own, Z-related hexachords share their interval vector.
    std::set<std::string> names;
    for (const auto& c : classes)
        for (const NoteSet& prime : c) {
            const std::string name = ForteName(prime, 12);
            EXPECT_FALSE(name.empty()) << prime.size();
            names.insert(name);
        }
    EXPECT_EQ(names.size(), 224u);
    for (const auto& [name, prime] :
         std::map<std::string, NoteSet>{{"3-11", {0, 3, 7}},
                                        {"4-Z15", {0, 1, 4, 6}},
                                        {"4-Z29", {0, 1, 3, 7}},
                                        {"6-Z17", {0, 1, 2, 4, 7, 8}},
                                        {"6-Z44", {0, 1, 2, 5, 6, 9}},
                                        {"7-35", {0, 1, 3, 5, 6, 8, 10}},
                                        {"8-28", {0, 1, 3, 4, 6, 7, 9, 10}},
                                        {"2-6", {0, 6}},
                                        {"10-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                        {"12-1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}})
        EXPECT_EQ(ForteName(prime, 12), name);
    EXPECT_EQ(IntervalClassVector({0, 1, 2, 5, 6, 9}, 12),
              IntervalClassVector({0, 1, 3, 4, 7, 8}, 12));  // 6-Z44 and 6-Z19
    EXPECT_EQ(ForteName({0, 1, 2}, 13), "");
    // Rahn's prime form where Forte's differs: 5-20 and 6-Z29.
    EXPECT_EQ(PrimeForm({0, 1, 3, 7, 8}, 12), (NoteSet{0, 1, 5, 6, 8}));
    EXPECT_EQ(PrimeForm({0, 1, 3, 6, 8, 9}, 12), (NoteSet{0, 2, 3, 6, 7, 9}));
    EXPECT_EQ(PrimeForm({4, 7, 0}, 12), (NoteSet{0, 3, 7}));
    EXPECT_EQ(IntervalClassVector({0, 4, 7}, 12), (std::vector<std::int32_t>{0, 0, 1, 1, 1, 0}));
}

// A row derived from the augmented triad, and one that is not.
TEST(RowTheory, DerivedRows) {
    const Row derived{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11};
    EXPECT_EQ(DerivedFrom(derived, 12, 3), (NoteSet{0, 4, 8}));
    EXPECT_FALSE(DerivedFrom(derived, 12, 4));
    EXPECT_FALSE(DerivedFrom(derived, 12, 5));  // 5 does not divide 12
}

}  // namespace
}  // namespace dodeko
