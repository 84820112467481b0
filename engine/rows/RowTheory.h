// What theorists ask of a row: its images under the row operations, its class and invariances,
// hexachordal combinatoriality, and the set classes of its segments. A row is the notes
// 0..n-1, each once, in order; any first note.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dodeko {

using Row = std::vector<std::int32_t>;
using NoteSet = std::vector<std::int32_t>;  // ascending

// The operations a class is taken under, besides transposition, which is always one of them.
struct RowGroup {
    bool Inversion = false;       // I: x -> -x
    bool Retrograde = false;      // R
    bool Multiplication = false;  // M_u for every unit u of Z_n (I among them)
    bool Rotation = false;        // the rotation at the middle interval (All Int rows, even n)
};
// "I", "IR", "IRMQ", ... in any order, T allowed and implied; nullopt for any other letter or
// a letter twice.
std::optional<RowGroup> ParseRowGroup(std::string_view text);
std::string GroupText(const RowGroup& group);  // "T", "TI", "TIRMQ", ...
// The multipliers of the group, 1 first: every unit with M, n - 1 with I alone.
std::vector<std::int32_t> GroupUnits(std::int32_t n, const RowGroup& group);

Row FromZero(const Row& row, std::int32_t n);
Row Inverted(const Row& row, std::int32_t n);
Row Retrograded(const Row& row);
Row Multiplied(const Row& row, std::int32_t unit, std::int32_t n);
// The rotation that makes the row start after its interval n/2: defined when the row has that
// interval exactly once (every All Int row of an even size), which it keeps.
std::optional<Row> RotatedAtMiddle(const Row& row, std::int32_t n);

// Each image of the row under the group, from note 0. The group is the products
// Q^a R^b M_u: the rotation and the retrograde commute with each other and with the units up to
// transposition, and each is its own inverse.
struct RowImage {
    bool Rotated = false;
    bool Retrograde = false;
    std::int32_t Unit = 1;  // n - 1 is I
    Row Notes;              // from note 0
};
std::vector<RowImage> RowImages(const Row& row, std::int32_t n, const RowGroup& group);
std::string ImageName(const RowImage& image, std::int32_t n);  // "R", "RI", "QRM5", ...

struct RowClass {
    Row Representative;          // the least image from note 0, in the order of a result file
    std::int64_t OrbitSize = 0;  // the rows from note 0 of the class
    bool IsRepresentative = false;
};
// The rotation needs the row to have the interval n/2 exactly once; without it the class is
// taken under the rest of the group.
RowClass ClassOf(const Row& row, std::int32_t n, const RowGroup& group);
// The elements other than the identity that map the row to itself up to transposition.
std::vector<std::string> Invariances(const Row& row, std::int32_t n, const RowGroup& group);

// Hexachordal combinatoriality (even n) with its transposition levels; H is the first half.
struct Combinatoriality {
    std::vector<std::int32_t> P;   // T_t H is the complement of H
    std::vector<std::int32_t> I;   // T_t I H is the complement
    std::vector<std::int32_t> RI;  // T_t I H = H
    std::vector<std::int32_t> R;   // T_t H = H, t != 0
    bool All() const { return !P.empty() && !I.empty(); }
};
Combinatoriality HexachordalCombinatoriality(const Row& row, std::int32_t n);
// The partners the levels stand for, named as the matrix names its forms in the notes base: the
// level t of P is P(f+t), of I I(t-f), of RI RI(t-f), of R R(f+t), f the row's first note.
// R begins with the row's own retrograde, which every row has.
struct CombinatorialForms {
    std::vector<std::string> P, I, RI, R;
};
CombinatorialForms PartnerForms(const Combinatoriality& levels, const Row& row, std::int32_t n,
                                std::int32_t notesBase = 0);

// The prime form under transposition and inversion (Rahn's: of the forms from note 0, the one
// whose notes read from the last back are least), and the interval-class vector (classes
// 1..n/2).
NoteSet PrimeForm(NoteSet notes, std::int32_t n);
std::vector<std::int32_t> IntervalClassVector(const NoteSet& notes, std::int32_t n);

// The name of a set class of twelve notes in Forte's list, from its prime form ("3-11",
// "6-Z44"); 2-k for the interval class k, k-n for the complement of a class (12-k)-n, 0-1,
// 1-1, 11-1 and 12-1 for the rest. Empty for other sizes of scale or a set that is no prime form.
std::string ForteName(const NoteSet& primeForm, std::int32_t n);

// A set class as written by a user: a Forte name at twelve notes ("6-Z44", "3-11"), or its notes
// separated by commas or blanks, or one character each up to twelve notes (013, 0146te), braces
// allowed; its prime form, or nullopt.
std::optional<NoteSet> ReadSetClass(std::string_view text, std::int32_t n);

// The notes of the row at positions from..from+k-1, as a set.
NoteSet Segment(const Row& row, std::int32_t from, std::int32_t k);
// The prime form every discrete segment of k notes has (k divides n), if they share one.
std::optional<NoteSet> DerivedFrom(const Row& row, std::int32_t n, std::int32_t k);

}  // namespace dodeko
