// A whole row as a Python value: its notes and scale, the name it goes by, and the row whose
// matrix names the forms made from it.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "engine/rows/RowModel.h"
#include "engine/rows/RowTheory.h"

namespace dodeko::python {

class PyRow {
public:
    // Notes of any int type, each reduced modulo the size; the size is their count when none
    // is given. A repeated or missing note raises ValueError, a note that is no int TypeError.
    PyRow(const pybind11::handle& notes, const pybind11::handle& size,
          const pybind11::handle& name);

    const Row& Notes() const { return notes_; }
    std::int32_t Size() const { return n_; }
    const std::string& Name() const { return name_; }
    const RowState& State() const { return state_; }

    // Forms named as the matrix of the row they were made from names them ("I11", "RI3").
    PyRow Transposed(const pybind11::handle& steps) const;
    PyRow Inversion() const;  // about the first note: the matrix's first column
    PyRow Retrograde() const;
    PyRow Form(const std::string& name) const;  // "P0", "RI7": by the matrix's names
    // Rows that are no form of the matrix: each starts a matrix of its own.
    PyRow Multiplied(const pybind11::handle& unit) const;
    PyRow Rotated() const;

private:
    PyRow(Row notes, std::int32_t n, const Row& origin, std::string kind, std::string name);
    // These notes, made from this row by inverting it and/or turning it back (and a
    // transposition), as the form of the same matrix they are.
    PyRow Formed(Row notes, bool inverts, bool turns) const;

    std::int32_t n_ = 12;
    Row notes_;
    RowState state_;
    Row origin_;        // the P form whose matrix names this row's forms
    std::string kind_;  // which of its forms this is: P, I, R or RI
    std::string name_;
};

}  // namespace dodeko::python
