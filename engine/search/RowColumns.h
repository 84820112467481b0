// The properties of many rows as columns, worked out on every thread: what a Row says of
// itself one by one (its class, invariances, combinatoriality, set classes, derivation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rows/RowTheory.h"

namespace dodeko {

class RunContext;

struct ColumnRequest {
    RowGroup Group;                // the class and the invariances are under it
    std::int32_t SegmentSize = 0;  // the discrete segments' set classes; 0 or a size that does
                                   // not divide the row's: none
};

struct RowColumns {
    std::int64_t Rows = 0;
    std::int32_t Size = 0, Segments = 0;
    std::vector<std::uint8_t> Representative;  // Rows x Size: the least row of each one's class
    // Bit k: the element Elements[k] maps the row to itself, up to transposition.
    std::vector<std::uint64_t> Invariance;
    std::vector<std::string> Elements;  // "R", "RI", "M5", "QR"...: the group but the identity
    // Bits 1 P, 2 I, 4 RI, 8 R: hexachordally combinatorial with such a form (R: at a level
    // other than 0).
    std::vector<std::uint8_t> Combinatorial;
    // Rows x Segments: each discrete segment's set class, an index into Classes; Derived: the
    // class every segment shares, or -1.
    std::vector<std::int32_t> SegmentClass, Derived;
    std::vector<NoteSet> Classes;  // prime forms, in the order the rows first have them
};

// The columns of `count` rows of n notes (a byte a note, row after row), on `threads`; empty
// when the run was stopped. A row that is not n different notes below n throws
// std::invalid_argument naming it.
RowColumns ColumnsOf(const std::uint8_t* rows, std::int64_t count, std::int32_t n,
                     const ColumnRequest& request, int threads, RunContext& run);

}  // namespace dodeko
