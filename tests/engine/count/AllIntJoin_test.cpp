// The join's counts against the walk of whole rows, each half against the definition.
#include "engine/count/AllIntJoin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "engine/search/RowCount.h"
#include "engine/search/RunContext.h"
#include "tests/support/TestSupport.h"

namespace dodeko {
namespace {

std::string Joined(std::int32_t n, int threads = 2, bool retrograde = true,
                   std::optional<JoinIsa> isa = std::nullopt) {
    RunContext run;
    const JoinCountOutcome end = CountAllIntByJoin({n, threads, 0, 1, retrograde, false, isa}, run);
    EXPECT_EQ(end.Result, SearchResult::Finished);
    return DecimalText(end.Count);
}

// The versions this processor runs; the others are compiled but cannot be checked here.
std::vector<JoinIsa> RunnableIsas() {
    std::vector<JoinIsa> isas;
    for (const JoinIsa isa : {JoinIsa::Scalar, JoinIsa::Avx2, JoinIsa::Avx512})
        if (JoinIsaRuns(isa))
            isas.push_back(isa);
        else
            std::printf("[ NOTE     ] this processor does not run %s\n", JoinIsaName(isa).data());
    return isas;
}

// Each version against the walk (up to 14 notes) and the published terms of OEIS A141599.
// 20 notes take minutes under the sanitizers, so those builds stop at 18.
TEST(AllIntJoin, EveryInstructionSetGivesTheCounts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr std::int32_t kLargest = 18;
#else
    constexpr std::int32_t kLargest = 20;
#endif
    const std::map<std::int32_t, std::string> published = {
        {16, "2755968"}, {18, "103653120"}, {20, "5074931072"}};
    for (const JoinIsa isa : RunnableIsas()) {
        SCOPED_TRACE(JoinIsaName(isa));
        for (std::int32_t n = 8; n <= kLargest; n += 2) {
            const std::string expected =
                n <= 14 ? std::to_string(test::PlainCount(RowType::AllInt, test::FixedRow(n, {0})))
                        : published.at(n);
            EXPECT_EQ(Joined(n, 2, true, isa), expected) << "size " << n;
        }
    }
    // A version the processor lacks is never run: the count comes back empty.
    for (const JoinIsa isa : {JoinIsa::Avx2, JoinIsa::Avx512}) {
        if (JoinIsaRuns(isa)) continue;
        RunContext run;
        EXPECT_EQ(CountAllIntByJoin({12, 1, 0, 1, true, false, isa}, run).Orbits, 0);
    }
    EXPECT_TRUE(JoinIsaRuns(WidestJoinIsa()));
    EXPECT_TRUE(JoinIsaRuns(DefaultJoinIsa()));
    EXPECT_EQ(JoinIsaNamed("avx2"), JoinIsa::Avx2);
    EXPECT_EQ(JoinIsaNamed("sse"), std::nullopt);
}

// Every even size up to 16 against a walk of whole rows: the plain walk up to 14, the walk by
// symmetry (units and half turn) at 16, with and without the retrograde.
TEST(AllIntJoin, EqualsTheWalkOfWholeRows) {
    for (std::int32_t n = 4; n <= 16; n += 2) {
        const RowState row = test::FixedRow(n, {0});
        RunContext run;
        const RowCounter walked = n <= 14 ? test::PlainCount(RowType::AllInt, row)
                                          : CountRows({RowType::AllInt, row, 2}, run).RowCount;
        EXPECT_EQ(Joined(n), std::to_string(walked)) << "size " << n;
        EXPECT_EQ(Joined(n, 1, false), std::to_string(walked)) << "units alone, size " << n;
    }
}

// The rows of each first half, against the rows the definition gives, grouped by the notes of
// their first half; and the orbits cover every set exactly once.
TEST(AllIntJoin, EachFirstHalfAgainstTheDefinition) {
    for (const std::int32_t n : {6, 8, 10}) {
        std::map<std::uint32_t, JoinCount> byHalf;
        for (const test::FoundRow& row : test::PlainRows(RowType::AllInt, n, {0})) {
            std::uint32_t set = 0;
            for (int i = 0; i < n / 2; ++i) set |= std::uint32_t{1} << row.Notes[i];
            ++byHalf[set];
        }
        std::uint64_t sets = 0;
        for (const bool retrograde : {false, true})
            for (const HalfSetOrbit& orbit : HalfSetOrbits(n, retrograde)) sets += orbit.Size;
        // C(n - 2, n/2 - 1) sets hold 0 and not n/2, counted once with each group.
        std::uint64_t choose = 1;
        for (int k = 1; k < n / 2; ++k) choose = choose * static_cast<std::uint64_t>(n - 1 - k) / k;
        EXPECT_EQ(sets, 2 * choose) << "size " << n;
        for (std::uint32_t pick = 0; pick < (std::uint32_t{1} << n); ++pick) {
            if (!(pick & 1) || pick >> (n / 2) & 1 || std::popcount(pick) != n / 2) continue;
            const auto found = byHalf.find(pick);
            EXPECT_EQ(RowsWithFirstHalf(n, pick).Rows, found == byHalf.end() ? 0 : found->second)
                << "size " << n << ", set " << pick;
        }
    }
}

// Tallies that overflow their counters are counted again in wider ones: at 12 notes, counters
// of two bits overflow on some sets, counters of one bit on more, a middle stage of two bits on
// some of those, and
// every set still has the count of the byte counters, which add up to the 3,856 rows from note
// 0. On every version.
TEST(AllIntJoin, OverflowedTalliesAreCountedAgain) {
    const std::int32_t n = 12;
    for (const JoinIsa isa : RunnableIsas()) {
        SCOPED_TRACE(JoinIsaName(isa));
        for (const HalfCounters few : {HalfCounters::TwoBits, HalfCounters::OneThenTwoBits}) {
            int recounted = 0, widest = 0;
            JoinCount all = 0;
            for (std::uint32_t set = 0; set < (std::uint32_t{1} << n); ++set) {
                if (!(set & 1) || set >> (n / 2) & 1 || std::popcount(set) != n / 2) continue;
                const HalfRows bytes = RowsWithFirstHalf(n, set, HalfCounters::Bytes, isa);
                const HalfRows counted = RowsWithFirstHalf(n, set, few, isa);
                EXPECT_FALSE(bytes.Recounted) << set;
                EXPECT_EQ(counted.Rows, bytes.Rows) << set;
                recounted += counted.Recounted;
                widest += counted.RecountedWidest;
                all += counted.Rows;
            }
            EXPECT_GT(recounted, 0);
            // Sixteen bits hold every count at 12; two bits do not.
            if (few == HalfCounters::TwoBits) {
                EXPECT_EQ(widest, 0);
            } else {
                EXPECT_GT(widest, 0);
            }
            EXPECT_EQ(DecimalText(all), "3856");
        }
    }
}

// The wider tallies are shared by the threads of the counts under way: counts on four threads
// at once, each set taken through both wider stages, still add up to the rows from note 0.
TEST(AllIntJoin, ThreadsShareTheWiderTallies) {
    const std::int32_t n = 12;
    std::vector<JoinCount> totals(4, 0);
    std::vector<std::thread> threads;
    for (JoinCount& total : totals)
        threads.emplace_back([&total] {
            for (int round = 0; round < 3; ++round)
                for (std::uint32_t set = 0; set < (std::uint32_t{1} << n); ++set)
                    if (set & 1 && !(set >> (n / 2) & 1) && std::popcount(set) == n / 2)
                        total += RowsWithFirstHalf(n, set, HalfCounters::OneThenTwoBits).Rows;
        });
    for (std::thread& t : threads) t.join();
    for (const JoinCount total : totals) EXPECT_EQ(DecimalText(total), "11568");
}

// The count of a set is the count of its images: kA for every unit k, and (Z_n \ A) + n/2.
TEST(AllIntJoin, ImagesOfASetHaveItsCount) {
    std::mt19937 random(20261216);
    for (const std::int32_t n : {14, 16}) {
        const std::uint32_t full = (std::uint32_t{1} << n) - 1;
        for (int trial = 0; trial < 6; ++trial) {
            // A random set holding 0 and not n/2.
            std::vector<int> others;
            for (int note = 1; note < n; ++note)
                if (note != n / 2) others.push_back(note);
            std::shuffle(others.begin(), others.end(), random);
            std::uint32_t set = 1;
            for (int i = 0; i < n / 2 - 1; ++i) set |= std::uint32_t{1} << others[i];
            const JoinCount rows = RowsWithFirstHalf(n, set).Rows;
            for (int k = 1; k < n; ++k) {
                if (std::gcd(k, n) != 1) continue;
                std::uint32_t image = 0;
                for (int note = 0; note < n; ++note)
                    if (set >> note & 1) image |= std::uint32_t{1} << (note * k % n);
                EXPECT_EQ(RowsWithFirstHalf(n, image).Rows, rows)
                    << n << ": " << set << " times " << k;
            }
            const std::uint32_t rest = full & ~set;
            const std::uint32_t back = ((rest << (n / 2)) | (rest >> (n / 2))) & full;
            EXPECT_EQ(RowsWithFirstHalf(n, back).Rows, rows) << n << ": retrograde of " << set;
        }
    }
}

// The parts of a split add up to the whole; a stopped count says so.
TEST(AllIntJoin, PartsAddUpAndAStopIsReported) {
    RunContext run;
    JoinCount sum = 0;
    std::int64_t orbits = 0;
    for (int part = 0; part < 3; ++part) {
        const JoinCountOutcome end = CountAllIntByJoin({14, 1, part, 3}, run);
        sum += end.Count;
        orbits += end.Orbits;
    }
    EXPECT_EQ(DecimalText(sum), "89328");
    EXPECT_EQ(orbits, static_cast<std::int64_t>(HalfSetOrbits(14, true).size()));
    RunContext stopped;
    stopped.RequestStop();
    EXPECT_EQ(CountAllIntByJoin({18, 2}, stopped).Result, SearchResult::Stopped);
}

// A whole count from note 0 is a multiple of the units of the scale; a count off by a few rows
// is a fault, though one off by a multiple of them passes. Parts are not whole counts.
TEST(AllIntJoin, WholeCountsAreMultiplesOfTheUnits) {
    const struct {
        std::int32_t n;
        JoinCount count;
        bool fault;
    } cases[] = {{12, 3856, false},
                 {12, 3857, true},
                 {14, 89328, false},
                 {14, 89331, true},
                 {14, 89334, false},
                 {20, 5074931072, false},
                 {20, 5074931072 + 4, true},
                 {26, JoinCount{12} << 66, false},
                 {26, (JoinCount{12} << 66) + 2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(!JoinCountFault(c.n, c.count).empty(), c.fault)
            << c.n << " " << DecimalText(c.count);
    EXPECT_NE(JoinCountFault(12, 3857).find("not a multiple of 4"), std::string::npos);
    RunContext run;
    for (std::int32_t n = 8; n <= 16; n += 2)
        EXPECT_EQ(CountAllIntByJoin({n, 2}, run).Fault, "") << n;
    const JoinCountOutcome part = CountAllIntByJoin({14, 1, 0, 3}, run);
    EXPECT_EQ(part.Fault, "");
}

TEST(AllIntJoin, DecimalTextPastSixtyFourBits) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(static_cast<JoinCount>(UINT64_MAX) * 1000 + 7),
              "18446744073709551615007");
}

}  // namespace
}  // namespace dodeko
