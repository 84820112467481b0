// The properties of one row as a report, for --analyze and the browser.
#include "engine/rows/RowReport.h"

#include <algorithm>
#include <utility>

#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

// Gathers the properties of one row and writes them as lines of text. AnalyzeRow fills a
// RowProperties, classifying each segment through ClassOfNotes, and PropertiesLines only formats
// that result, relying on which parts were left empty. Rows here are indexed from 0, while the
// segment positions shown count from 1.
SegmentClass ClassOfSegment(const Row& row, std::int32_t n, std::int32_t from, std::int32_t k) {
    SegmentClass s = ClassOfNotes(Segment(row, from, k), n);
    s.From = from + 1;
    return s;
}

std::string Joined(const std::vector<std::int32_t>& values, const char* separator,
                   std::int32_t base = 0) {
    std::string text;
    for (const std::int32_t v : values)
        text += (text.empty() ? "" : separator) + std::to_string(v + base);
    return text;
}

std::string Partners(const char* kind, const std::vector<std::string>& forms) {
    std::string text = std::string(kind) + " with ";
    // The last form is recognised by its address, so the loop variable must stay a reference.
    for (const std::string& form : forms) text += form + (&form == &forms.back() ? "" : ", ");
    return forms.empty() ? text + "none" : text;
}

std::string SegmentsLine(const char* what, const RowProperties& p,
                         const std::vector<SegmentClass>& segments) {
    std::string line = std::string(what) + " of " + std::to_string(p.SegmentSize) + ":";
    for (const SegmentClass& s : segments)
        line += " " + std::to_string(s.From) + ": " + SetClassText(s, p.Size) + ";";
    // Drops the semicolon after the last segment. The list must not be empty, or the colon would
    // go instead.
    line.pop_back();
    return line;
}

}  // namespace

SegmentClass ClassOfNotes(NoteSet notes, std::int32_t n) {
    SegmentClass s;
    // Reducing comes first and sorting second, because unique removes only neighbouring equals: in
    // a scale of 12, 13 and 1 become one note.
    for (std::int32_t& note : notes) note = WrapToRow(note, n);
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    // From here on the notes are read from s.Notes, since the parameter has been moved from.
    s.Notes = std::move(notes);
    s.Prime = PrimeForm(s.Notes, n);
    s.Forte = ForteName(s.Prime, n);
    s.Vector = IntervalClassVector(s.Notes, n);
    return s;
}

RowProperties AnalyzeRow(const Row& row, std::int32_t n, const RowGroup& group,
                         std::int32_t segmentSize) {
    RowProperties p;
    p.Size = n;
    p.Notes = row;
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    for (std::size_t k = 0; k + 1 < row.size(); ++k) {
        // The remainder may be negative, hence the added n: from 3 to 2 in a scale of 4 is -1, so
        // 3.
        p.Intervals.push_back(((row[k + 1] - row[k]) % n + n) % n);
        seen[static_cast<std::size_t>(p.Intervals.back())] = 1;
    }
    // Different notes never give interval 0, so n - 1 marks mean that each of 1..n - 1 occurs. The
    // row 0 1 3 2 has intervals 1 2 3 and qualifies.
    p.AllInterval = std::count(seen.begin(), seen.end(), 1) == n - 1;
    p.Group = group;
    // Settled before ClassOf and Invariances, which both work under this adjusted group.
    p.Group.Rotation = group.Rotation && p.AllInterval;
    p.RotationLeftOut = group.Rotation && !p.AllInterval;
    p.Class = ClassOf(row, n, p.Group);
    p.Invariances = Invariances(row, n, p.Group);
    if (n % 2 == 0) p.Hexachords = HexachordalCombinatoriality(row, n);
    // Keeps the divisor below at 1 or more, and leaves at least one contiguous segment.
    p.SegmentSize = std::clamp(segmentSize, 1, n);
    const std::int32_t k = p.SegmentSize;
    // Size 3 cuts 12 notes into 4 discrete segments; size 5 leaves the list empty.
    if (n % k == 0)
        for (std::int32_t from = 0; from < n; from += k)
            p.Discrete.push_back(ClassOfSegment(row, n, from, k));
    // Overlapping segments that do not wrap past the end: 12 notes at size 3 give 10.
    for (std::int32_t from = 0; from + k <= n; ++from)
        p.Contiguous.push_back(ClassOfSegment(row, n, from, k));
    // A segment as long as the row would trivially share its class with itself, so it is left out.
    if (k < n && n % k == 0) p.Derived = DerivedFrom(row, n, k);
    return p;
}

std::string SetClassText(const SegmentClass& segment, std::int32_t n) {
    std::string prime = "[";
    for (const std::int32_t v : segment.Prime) {
        // Beyond 12 notes a value may take two digits, so commas separate them; a length above 1
        // means that a note already follows the bracket.
        if (n > 12 && prime.size() > 1) prime += ',';
        prime += n <= 10   ? std::to_string(v)
                 : n <= 12 ? std::string(1, "0123456789te"[v])
                           : std::to_string(v);
    }
    prime += ']';
    return segment.Forte.empty() ? prime : segment.Forte + " " + prime;
}

std::string NotesText(const std::vector<std::int32_t>& notes, std::int32_t notesBase) {
    return Joined(notes, " ", notesBase);
}

std::vector<std::string> PropertiesLines(const RowProperties& p, std::int32_t notesBase) {
    std::vector<std::string> lines;
    lines.push_back("Row: " + NotesText(p.Notes, notesBase));
    // Intervals are differences, so the notes base is not added to them.
    lines.push_back("Intervals: " + NotesText(p.Intervals) +
                    (p.AllInterval ? " (all intervals)" : ""));
    lines.push_back("Class under " + GroupText(p.Group) +
                    (p.RotationLeftOut ? " (Q applies to All Int rows only)" : "") + ": " +
                    std::to_string(p.Class.OrbitSize) + " rows from note " +
                    std::to_string(notesBase) + ", represented by " +
                    NotesText(p.Class.Representative, notesBase) +
                    (p.Class.IsRepresentative ? " (this row)" : ""));
    lines.push_back("Invariant under: " +
                    (p.Invariances.empty() ? std::string("nothing but T") : [&] {
                        std::string text;
                        for (const std::string& e : p.Invariances)
                            text += (text.empty() ? "" : ", ") + e;
                        return text;
                    }()));
    if (p.Hexachords) {
        const Combinatoriality& c = *p.Hexachords;
        const CombinatorialForms f = PartnerForms(c, p.Notes, p.Size, notesBase);
        lines.push_back("Hexachordal combinatoriality: " + Partners("P", f.P) + "; " +
                        Partners("I", f.I) + "; " + Partners("RI", f.RI) + "; " +
                        Partners("R", f.R) + (c.All() ? "; all-combinatorial" : ""));
    }
    if (!p.Discrete.empty()) lines.push_back(SegmentsLine("Discrete segments", p, p.Discrete));
    lines.push_back(SegmentsLine("Contiguous segments", p, p.Contiguous));
    // The same condition under which AnalyzeRow looks for a derivation, so "Derived: no" appears
    // only after that test. The first segment can stand for all, as they share one class, and it
    // carries the Forte name too.
    if (!p.Discrete.empty() && p.SegmentSize < p.Size)
        lines.push_back(p.Derived ? "Derived from " + SetClassText(p.Discrete.front(), p.Size)
                                  : "Derived: no");
    return lines;
}

}  // namespace dodeko
