// Everything the row theory says about one row, gathered once for the command line's report
// and the rows browser's properties view.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rows/RowTheory.h"

namespace dodeko {

struct SegmentClass {
    std::int32_t From = 0;  // the position of its first note, 1-based
    NoteSet Notes;          // ascending
    NoteSet Prime;
    std::string Forte;  // twelve notes only
    std::vector<std::int32_t> Vector;
};

struct RowProperties {
    std::int32_t Size = 12;
    Row Notes;
    std::vector<std::int32_t> Intervals;
    bool AllInterval = false;
    RowGroup Group;                // the group the class is under
    bool RotationLeftOut = false;  // Q was asked for, but the row is not All Int
    RowClass Class;
    std::vector<std::string> Invariances;        // under the group
    std::optional<Combinatoriality> Hexachords;  // even sizes
    std::int32_t SegmentSize = 3;
    std::vector<SegmentClass> Discrete;    // when the segment size divides the row
    std::vector<SegmentClass> Contiguous;  // from every position
    std::optional<NoteSet> Derived;        // the class all discrete segments share
};

// The rotation at the middle interval joins the group only for an All Int row: it maps those
// rows to each other, and any other row's images to rows it does not apply to, so that the
// class would be no class. segmentSize is kept within 1..n.
RowProperties AnalyzeRow(const Row& row, std::int32_t n, const RowGroup& group,
                         std::int32_t segmentSize);

// The set class of any notes, each reduced into the scale and counted once; From is 0.
SegmentClass ClassOfNotes(NoteSet notes, std::int32_t n);

// A set class as people write it: "3-2 [013]" at twelve notes, "[0,1,3]" beyond ten notes.
std::string SetClassText(const SegmentClass& segment, std::int32_t n);
// "0 1 3 2"; with notesBase 1, "1 2 4 3".
std::string NotesText(const std::vector<std::int32_t>& notes, std::int32_t notesBase = 0);
// The report as lines of plain text, in the order of the fields: the notes in the notes base,
// as the matrix shows them.
std::vector<std::string> PropertiesLines(const RowProperties& p, std::int32_t notesBase = 0);

}  // namespace dodeko
