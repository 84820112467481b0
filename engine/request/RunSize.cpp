// The size of a run from its beginning.
#include "engine/request/RunSize.h"

#include <array>

#include "engine/files/LineBuilder.h"

namespace dodeko {
namespace {

// The rows from note 0 at each size, as dodeko-cli --count gives them: All Int at even sizes
// (none at odd ones), All Int - 1 with any interval twice.
constexpr std::array<double, 25> kAllIntRows{0,
                                             0,
                                             1,
                                             0,
                                             2,
                                             0,
                                             4,
                                             0,
                                             24,
                                             0,
                                             288,
                                             0,
                                             3856,
                                             0,
                                             89328,
                                             0,
                                             2755968,
                                             0,
                                             103653120,
                                             0,
                                             5074931072.0,
                                             0,
                                             298557044000.0,
                                             0,
                                             21224961132544.0};
constexpr std::array<double, 18> kAllInt1Rows{
    0,    0,    1,     2,      4,       16,      40,       180,       496,
    2256, 8816, 45620, 219304, 1237632, 6999240, 44905024, 282168576, 2029518912.0};

// The rows from note 0 of the kind at size n, or the largest known when n is past them. No
// All Int row has an odd size.
RunSize FromNoteZero(RowType type, std::int32_t n) {
    if (type == RowType::AllInt && n % 2 == 1) return {};
    const double* rows = type == RowType::AllInt ? kAllIntRows.data() : kAllInt1Rows.data();
    const std::int32_t known = static_cast<std::int32_t>(
        type == RowType::AllInt ? kAllIntRows.size() : kAllInt1Rows.size());
    if (n < known) return {rows[n], RunSize::Bound::Exact, 0};
    return {rows[known - 1], RunSize::Bound::AtLeast, 0};
}

}  // namespace

std::optional<RunSize> EstimateRunSize(RowType type, const RowState& row,
                                       const OutputSettings& output, bool filtered) {
    if (!output.SaveNotes && !output.SaveIntervals) return std::nullopt;
    const std::int32_t n = row.RowSize;
    const std::int32_t fixed = row.NoteCount;
    RunSize size;
    if (type == RowType::All) {
        size.Rows = 1;  // (n - k)!, exact in a double up to 22!
        for (std::int32_t k = 2; k <= n - fixed; ++k) size.Rows *= k;
    } else {
        size = FromNoteZero(type, n);
        if (fixed == 0) size.Rows *= n;
        if (fixed > 1 && size.Is == RunSize::Bound::Exact) size.Is = RunSize::Bound::AtMost;
    }
    if (filtered && size.Is == RunSize::Bound::Exact) size.Is = RunSize::Bound::AtMost;
    // Every row's line is as long as the chromatic one's: the same notes, and intervals that
    // are every value once (All Int) or near it.
    RowState sample;
    sample.RowSize = n;
    sample.NoteCount = n;
    for (std::int32_t k = 1; k <= n; ++k) sample.Notes[k] = k - 1;
    for (std::int32_t k = 1; k < n; ++k) sample.Intervals[k] = k;
    const SharedOutputSettings shared(output);
    LineBuilder line;
    size.Bytes =
        size.Rows *
        static_cast<double>(line.Build(sample, n, type == RowType::AllInt1, shared.Load()).size());
    return size;
}

}  // namespace dodeko
