// The row theory: forms, classes, invariances, combinatoriality and set classes.
#include "engine/rows/RowTheory.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <numeric>

#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

// Computes row and set-class theory in arithmetic modulo n. RowImages applies a group's operations
// to a row and moves each image to start on 0, so that ClassOf and Invariances can compare images
// by plain equality. PrimeForm does the same service for sets: the Forte table, ReadSetClass and
// DerivedFrom all rely on it to give equivalent sets one spelling. The functions keep no state
// between calls except the table of Forte names, which is built on first use.
std::vector<char> Members(const NoteSet& notes, std::int32_t n) {
    std::vector<char> in(static_cast<std::size_t>(n), 0);
    for (const std::int32_t note : notes) in[static_cast<std::size_t>(WrapToRow(note, n))] = 1;
    return in;
}

}  // namespace

// n - 1 is coprime to n, so Multiplication brings inversion in whatever the Inversion flag says.
// At n = 12 it gives 1, 5, 7, 11; Inversion alone gives 1, 11. At n = 2 the loop does not run: n -
// 1 is then 1, already there.
std::vector<std::int32_t> GroupUnits(std::int32_t n, const RowGroup& group) {
    std::vector<std::int32_t> units{1};
    for (std::int32_t u = 2; u < n; ++u) {
        const bool wanted =
            group.Multiplication ? std::gcd(u, n) == 1 : group.Inversion && u == n - 1;
        if (wanted) units.push_back(u);
    }
    return units;
}

// Starts from a group with every flag off, so empty text and "T" both give transposition alone.
std::optional<RowGroup> ParseRowGroup(std::string_view text) {
    RowGroup group;
    bool seen[4] = {};
    for (const char c : text) {
        bool* flag = nullptr;
        int slot = 0;
        switch (c) {
            case 'T':
            case 't':
                continue;
            case 'I':
            case 'i':
                flag = &group.Inversion;
                break;
            case 'R':
            case 'r':
                flag = &group.Retrograde, slot = 1;
                break;
            case 'M':
            case 'm':
                flag = &group.Multiplication, slot = 2;
                break;
            case 'Q':
            case 'q':
                flag = &group.Rotation, slot = 3;
                break;
            default:
                return std::nullopt;
        }
        // Both cases of a letter share a slot, so "iI" is refused just as "II" is.
        if (seen[slot]) return std::nullopt;
        seen[slot] = true;
        *flag = true;
    }
    return group;
}

// The order is fixed whatever the user typed: "qmi" read by ParseRowGroup comes back as "TIMQ".
std::string GroupText(const RowGroup& group) {
    std::string text = "T";
    if (group.Inversion) text += 'I';
    if (group.Retrograde) text += 'R';
    if (group.Multiplication) text += 'M';
    if (group.Rotation) text += 'Q';
    return text;
}

// Two rows are transpositions of each other exactly when this gives the same result for both. With
// n = 4, 3 0 2 1 becomes 0 1 3 2. The subtraction is done in 64 bits before wrapping.
Row FromZero(const Row& row, std::int32_t n) {
    if (row.empty()) return row;
    Row moved(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        moved[i] = WrapToRow(static_cast<std::int64_t>(row[i]) - row.front(), n);
    return moved;
}

// n - 1 is -1 modulo n, so multiplying by it negates each note.
Row Inverted(const Row& row, std::int32_t n) {
    return Multiplied(row, n - 1, n);
}

Row Retrograded(const Row& row) {
    return Row(row.rbegin(), row.rend());
}

// The unit must be coprime to n, or notes collide: at n = 12 a factor of 2 would send both 0 and 6
// to 0. The product is widened to 64 bits because two 32-bit factors can overflow.
Row Multiplied(const Row& row, std::int32_t unit, std::int32_t n) {
    Row image(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        image[i] = WrapToRow(static_cast<std::int64_t>(row[i]) * unit, n);
    return image;
}

// Cuts the row after its interval n/2 and swaps the two parts. With n = 4, the row 0 1 3 2 has the
// intervals 1, 2, 3; the cut falls between 1 and 3 and the result is 3 2 0 1, not moved back to 0.
std::optional<Row> RotatedAtMiddle(const Row& row, std::int32_t n) {
    if (n % 2 != 0 || row.size() != static_cast<std::size_t>(n)) return std::nullopt;
    std::optional<std::size_t> after;
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        if (WrapToRow(static_cast<std::int64_t>(row[i + 1]) - row[i], n) == n / 2) {
            // A second interval n/2 leaves no single place to cut, so there is no rotation.
            if (after) return std::nullopt;
            after = i + 1;
        }
    if (!after) return std::nullopt;
    Row rotated(row.begin() + static_cast<std::ptrdiff_t>(*after), row.end());
    rotated.insert(rotated.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(*after));
    return rotated;
}

// Applies the unit first, then the retrograde, then the rotation, and last the move to 0. Images
// that coincide are all kept: Invariances needs to see each operation, and ClassOf removes the
// repeats itself.
std::vector<RowImage> RowImages(const Row& row, std::int32_t n, const RowGroup& group) {
    std::vector<RowImage> images;
    // Testing the original row is enough for every image, and the dereference below depends on it.
    // A unit of an even n is odd, so it maps the interval n/2 to itself, and reading backwards
    // negates n/2, which is n/2 again.
    const bool rotates = group.Rotation && RotatedAtMiddle(row, n).has_value();
    for (const std::int32_t unit : GroupUnits(n, group))
        for (const bool retrograde : {false, true}) {
            if (retrograde && !group.Retrograde) continue;
            Row turned = Multiplied(row, unit, n);
            if (retrograde) turned = Retrograded(turned);
            for (const bool rotated : {false, true}) {
                if (rotated && !rotates) continue;
                const Row notes = rotated ? *RotatedAtMiddle(turned, n) : turned;
                images.push_back({rotated, retrograde, unit, FromZero(notes, n)});
            }
        }
    return images;
}

// At n = 2 the unit n - 1 is 1, the identity, hence the n > 2 test. At n = 12, unit 11 is written
// "I", unit 5 "M5", and a rotated retrograde with unit 7 "QRM7".
std::string ImageName(const RowImage& image, std::int32_t n) {
    std::string name;
    if (image.Rotated) name += 'Q';
    if (image.Retrograde) name += 'R';
    if (image.Unit == n - 1 && n > 2)
        name += 'I';
    else if (image.Unit != 1)
        name += 'M' + std::to_string(image.Unit);
    return name.empty() ? "T" : name;
}

// Counts distinct images, not operations. With n = 4 and the group TIR, the row 0 1 2 3 has four
// images but only two different ones, 0 1 2 3 and 0 3 2 1; the orbit size is 2 and the first is
// the representative. An empty row gives a default RowClass.
RowClass ClassOf(const Row& row, std::int32_t n, const RowGroup& group) {
    RowClass found;
    if (row.empty()) return found;
    std::vector<Row> seen;
    for (RowImage& image : RowImages(row, n, group)) seen.push_back(std::move(image.Notes));
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    // The list is sorted, so its front is the least image; it cannot be empty, as unit 1 is in
    // every group.
    found.Representative = seen.front();
    found.OrbitSize = static_cast<std::int64_t>(seen.size());
    found.IsRepresentative = FromZero(row, n) == found.Representative;
    return found;
}

// Tests only the products the given group contains. For 0 1 2 3 with n = 4 under TIR the answer is
// "RI": inverting and reversing gives 1 2 3 0, which is the row again from 0.
std::vector<std::string> Invariances(const Row& row, std::int32_t n, const RowGroup& group) {
    std::vector<std::string> names;
    const Row self = FromZero(row, n);
    for (const RowImage& image : RowImages(row, n, group)) {
        const bool identity = !image.Rotated && !image.Retrograde && image.Unit == 1;
        if (!identity && image.Notes == self) names.push_back(ImageName(image, n));
    }
    return names;
}

// H holds n/2 notes, so an image that lies wholly outside H must fill its complement, and one
// wholly inside must be H itself. For H = 0..5 at n = 12 this gives P {6}, I {11}, RI {5} and an
// empty R. An odd n or a row of the wrong length gives empty lists.
Combinatoriality HexachordalCombinatoriality(const Row& row, std::int32_t n) {
    Combinatoriality found;
    if (n % 2 != 0 || row.size() != static_cast<std::size_t>(n)) return found;
    const NoteSet half(row.begin(), row.begin() + n / 2);
    const std::vector<char> in = Members(half, n);
    for (std::int32_t t = 0; t < n; ++t) {
        // Where T_t H and T_t I H fall: all outside H, or all inside.
        bool moved = true, movedOut = true, inverted = true, invertedOut = true;
        for (const std::int32_t note : half) {
            const bool m =
                in[static_cast<std::size_t>(WrapToRow(static_cast<std::int64_t>(note) + t, n))];
            const bool i =
                in[static_cast<std::size_t>(WrapToRow(static_cast<std::int64_t>(t) - note, n))];
            moved = moved && m;
            movedOut = movedOut && !m;
            inverted = inverted && i;
            invertedOut = invertedOut && !i;
        }
        if (movedOut) found.P.push_back(t);
        if (invertedOut) found.I.push_back(t);
        if (inverted) found.RI.push_back(t);
        // Level 0 maps every H to itself and says nothing about the row, so it is not recorded.
        if (moved && t != 0) found.R.push_back(t);
    }
    return found;
}

CombinatorialForms PartnerForms(const Combinatoriality& levels, const Row& row, std::int32_t n,
                                std::int32_t notesBase) {
    CombinatorialForms forms;
    if (row.empty()) return forms;
    const std::int64_t first = row.front();
    auto named = [&](const char* kind, const std::vector<std::int32_t>& at, std::int64_t sign,
                     std::vector<std::string>& out) {
        for (const std::int32_t t : at)
            out.push_back(kind + std::to_string(WrapToRow(t + sign * first, n) + notesBase));
    };
    named("P", levels.P, 1, forms.P);
    named("I", levels.I, -1, forms.I);
    named("RI", levels.RI, -1, forms.RI);
    // HexachordalCombinatoriality leaves level 0 out of R, so the row's own retrograde is put in
    // here, ahead of the others.
    named("R", {0}, 1, forms.R);
    named("R", levels.R, 1, forms.R);
    return forms;
}

// Accepts notes in any order, repeated or outside 0..n-1, and reduces them first. For 0 4 7 at n =
// 12 the best rotation upward is 0 4 7; the inversion 0 5 8 has 0 3 7 as its best. Both end in 7,
// and 3 is less than 4, so 0 3 7 is the result.
NoteSet PrimeForm(NoteSet notes, std::int32_t n) {
    for (std::int32_t& note : notes) note = WrapToRow(note, n);
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    const std::size_t k = notes.size();
    if (k == 0) return notes;
    // Rahn: of the rotations from 0, the one whose notes read from the last back are least.
    auto packed = [](const NoteSet& a, const NoteSet& b) {
        return std::lexicographical_compare(a.rbegin(), a.rend() - 1, b.rbegin(), b.rend() - 1);
    };
    auto normal = [&](const NoteSet& set) {
        NoteSet best;
        for (std::size_t j = 0; j < k; ++j) {
            NoteSet rotation(k);
            for (std::size_t i = 0; i < k; ++i)
                rotation[i] = WrapToRow(static_cast<std::int64_t>(set[(j + i) % k]) - set[j], n);
            if (best.empty() || packed(rotation, best)) best = rotation;
        }
        return best;
    };
    NoteSet inverted(k);
    for (std::size_t i = 0; i < k; ++i)
        inverted[i] = WrapToRow(-static_cast<std::int64_t>(notes[i]), n);
    // normal walks the set as a circle in ascending order, and negating the notes has reversed
    // that order.
    std::sort(inverted.begin(), inverted.end());
    const NoteSet up = normal(notes), down = normal(inverted);
    return packed(down, up) ? down : up;
}

// An interval d and its complement n - d count as one class, stored at index class - 1. At n = 12
// the set 0 3 7 has the differences 3, 7 and 4, so the classes 3, 5 and 4 get one each. A repeated
// note gives class 0, which has no place in the vector and is skipped.
std::vector<std::int32_t> IntervalClassVector(const NoteSet& notes, std::int32_t n) {
    std::vector<std::int32_t> vector(static_cast<std::size_t>(n / 2), 0);
    for (std::size_t a = 0; a < notes.size(); ++a)
        for (std::size_t b = a + 1; b < notes.size(); ++b) {
            const std::int32_t d = WrapToRow(static_cast<std::int64_t>(notes[b]) - notes[a], n);
            const std::int32_t ic = std::min(d, n - d);
            if (ic > 0) ++vector[static_cast<std::size_t>(ic - 1)];
        }
    return vector;
}

namespace {

// Forte's list of the classes of three to six notes, a member of each in hexadecimal digits;
// classes of seven to nine notes are the complements, with the same number.
struct ForteClass {
    const char* Name;
    const char* Notes;
};
// An entry may be any member of its class, since ForteNames passes each through PrimeForm. The
// digits must be 0-9 or lower-case letters, as the decoding there expects.
constexpr ForteClass kForteClasses[] = {
    {"3-1", "012"},      {"3-2", "013"},      {"3-3", "014"},      {"3-4", "015"},
    {"3-5", "016"},      {"3-6", "024"},      {"3-7", "025"},      {"3-8", "026"},
    {"3-9", "027"},      {"3-10", "036"},     {"3-11", "037"},     {"3-12", "048"},
    {"4-1", "0123"},     {"4-2", "0124"},     {"4-3", "0134"},     {"4-4", "0125"},
    {"4-5", "0126"},     {"4-6", "0127"},     {"4-7", "0145"},     {"4-8", "0156"},
    {"4-9", "0167"},     {"4-10", "0235"},    {"4-11", "0135"},    {"4-12", "0236"},
    {"4-13", "0136"},    {"4-14", "0237"},    {"4-Z15", "0146"},   {"4-16", "0157"},
    {"4-17", "0347"},    {"4-18", "0147"},    {"4-19", "0148"},    {"4-20", "0158"},
    {"4-21", "0246"},    {"4-22", "0247"},    {"4-23", "0257"},    {"4-24", "0248"},
    {"4-25", "0268"},    {"4-26", "0358"},    {"4-27", "0258"},    {"4-28", "0369"},
    {"4-Z29", "0137"},   {"5-1", "01234"},    {"5-2", "01235"},    {"5-3", "01245"},
    {"5-4", "01236"},    {"5-5", "01237"},    {"5-6", "01256"},    {"5-7", "01267"},
    {"5-8", "02346"},    {"5-9", "01246"},    {"5-10", "01346"},   {"5-11", "02347"},
    {"5-Z12", "01356"},  {"5-13", "01248"},   {"5-14", "01257"},   {"5-15", "01268"},
    {"5-16", "01347"},   {"5-Z17", "01348"},  {"5-Z18", "01457"},  {"5-19", "01367"},
    {"5-20", "01568"},   {"5-21", "01458"},   {"5-22", "01478"},   {"5-23", "02357"},
    {"5-24", "01357"},   {"5-25", "02358"},   {"5-26", "02458"},   {"5-27", "01358"},
    {"5-28", "02368"},   {"5-29", "01368"},   {"5-30", "01468"},   {"5-31", "01369"},
    {"5-32", "01469"},   {"5-33", "02468"},   {"5-34", "02469"},   {"5-35", "02479"},
    {"5-Z36", "01247"},  {"5-Z37", "03458"},  {"5-Z38", "01258"},  {"6-1", "012345"},
    {"6-2", "012346"},   {"6-Z3", "012356"},  {"6-Z4", "012456"},  {"6-5", "012367"},
    {"6-Z6", "012567"},  {"6-7", "012678"},   {"6-8", "023457"},   {"6-9", "012357"},
    {"6-Z10", "013457"}, {"6-Z11", "012457"}, {"6-Z12", "012467"}, {"6-Z13", "013467"},
    {"6-14", "013458"},  {"6-15", "012458"},  {"6-16", "014568"},  {"6-Z17", "012478"},
    {"6-18", "012578"},  {"6-Z19", "013478"}, {"6-20", "014589"},  {"6-21", "023468"},
    {"6-22", "012468"},  {"6-Z23", "023568"}, {"6-Z24", "013468"}, {"6-Z25", "013568"},
    {"6-Z26", "013578"}, {"6-27", "013469"},  {"6-Z28", "013569"}, {"6-Z29", "023679"},
    {"6-30", "013679"},  {"6-31", "014579"},  {"6-32", "024579"},  {"6-33", "023579"},
    {"6-34", "013579"},  {"6-35", "02468a"},  {"6-Z36", "012347"}, {"6-Z37", "012348"},
    {"6-Z38", "012378"}, {"6-Z39", "023458"}, {"6-Z40", "012358"}, {"6-Z41", "012368"},
    {"6-Z42", "012369"}, {"6-Z43", "012568"}, {"6-Z44", "012569"}, {"6-Z45", "023469"},
    {"6-Z46", "012469"}, {"6-Z47", "012479"}, {"6-Z48", "012579"}, {"6-Z49", "013479"},
    {"6-Z50", "014679"},
};

NoteSet Complement(const NoteSet& notes, std::int32_t n) {
    const std::vector<char> in = Members(notes, n);
    NoteSet rest;
    for (std::int32_t note = 0; note < n; ++note)
        if (!in[static_cast<std::size_t>(note)]) rest.push_back(note);
    return rest;
}

// Maps each prime form at twelve notes to its name. The static local is filled once, on the first
// call, and its initialization is thread-safe; later calls only read it.
const std::map<NoteSet, std::string>& ForteNames() {
    static const std::map<NoteSet, std::string> names = [] {
        std::map<NoteSet, std::string> made;
        // A complement has the number of its class; hexachords are all in the list.
        auto add = [&](const NoteSet& notes, const std::string& name) {
            made.emplace(PrimeForm(notes, 12), name);
            // The suffix is copied from the hyphen on, Z included, so "5-Z12" also yields "7-Z12"
            // for its complement. The same step makes 10-k from 2-k, "12-1" from "0-1" and "11-1"
            // from "1-1".
            if (notes.size() != 6)
                made.emplace(PrimeForm(Complement(notes, 12), 12),
                             std::to_string(12 - notes.size()) + name.substr(name.find('-')));
        };
        for (const ForteClass& c : kForteClasses) {
            NoteSet notes;
            for (const char* d = c.Notes; *d; ++d)
                notes.push_back(*d <= '9' ? *d - '0' : *d - 'a' + 10);
            add(notes, c.Name);
        }
        for (std::int32_t k = 1; k <= 6; ++k) add({0, k}, "2-" + std::to_string(k));
        add({}, "0-1");
        add({0}, "1-1");
        return made;
    }();
    return names;
}

}  // namespace

// The lookup is exact and does not normalize: 0 3 7 finds "3-11", while 0 4 7, a member of the
// same class, finds nothing.
std::string ForteName(const NoteSet& primeForm, std::int32_t n) {
    if (n != 12) return {};
    const auto found = ForteNames().find(primeForm);
    return found == ForteNames().end() ? std::string() : found->second;
}

// Tries a Forte name first, then strips braces and reads notes, either one character each or as
// separated numbers. Names match without regard to case, so "6-z44" is accepted.
std::optional<NoteSet> ReadSetClass(std::string_view text, std::int32_t n) {
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    if (n == 12)
        for (const auto& [prime, name] : ForteNames())
            if (name.size() == text.size() &&
                std::equal(name.begin(), name.end(), text.begin(), same))
                return prime;
    // A single character cannot be both braces, so the text has at least two characters here and
    // size() - 2 cannot go below zero.
    if (!text.empty() && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    NoteSet notes;
    // Up to twelve notes, "10" without a separator means the notes 1 and 0; "10," or a larger n
    // makes it the number ten. A single character goes to the number branch.
    if (n <= 12 && text.size() > 1 && text.find_first_of(", ") == std::string_view::npos) {
        // One character a note, as theorists write 013 or 0146te.
        for (const char c : text) {
            const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::int32_t v = l >= '0' && l <= '9'   ? l - '0'
                                   : l == 'a' || l == 't' ? 10
                                   : l == 'b' || l == 'e' ? 11
                                                          : n;
            // An unknown character was given the value n, so this one test refuses it along with
            // digits too large for the scale.
            if (v >= n) return std::nullopt;
            notes.push_back(v);
        }
    } else {
        // -1 means no number is open. That lets a comma followed by a blank, or several blanks,
        // pass without adding a note.
        std::int32_t value = -1;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value) * 10 + (c - '0');
                if (value >= n) return std::nullopt;
                continue;
            }
            if (c != ',' && c != ' ') return std::nullopt;
            if (value >= 0) notes.push_back(value);
            value = -1;
        }
        // The last number has no separator after it to close it.
        if (value >= 0) notes.push_back(value);
    }
    const std::size_t given = notes.size();
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    // A shorter list after removing repeats means a note was given twice: "0,4,4" is refused, not
    // read as 0 4.
    if (notes.empty() || notes.size() != given) return std::nullopt;
    return PrimeForm(notes, n);
}

// The caller must keep from + k within the row; the segment does not wrap round the end. The notes
// are sorted but not transposed.
NoteSet Segment(const Row& row, std::int32_t from, std::int32_t k) {
    NoteSet notes(row.begin() + from, row.begin() + from + k);
    std::sort(notes.begin(), notes.end());
    return notes;
}

// For n = 12 and k = 3, the row 0 11 3 4 8 7 9 5 6 1 2 10 gives 0 1 4 for all four segments, so
// that is returned. The first segment that differs ends the search. With k = n there is one
// segment, and its prime form is the answer.
std::optional<NoteSet> DerivedFrom(const Row& row, std::int32_t n, std::int32_t k) {
    // k is tested before the remainder is taken, since a remainder by zero is undefined.
    if (k <= 0 || n % k != 0 || row.size() != static_cast<std::size_t>(n)) return std::nullopt;
    const NoteSet first = PrimeForm(Segment(row, 0, k), n);
    for (std::int32_t from = k; from < n; from += k)
        if (PrimeForm(Segment(row, from, k), n) != first) return std::nullopt;
    return first;
}

}  // namespace dodeko
