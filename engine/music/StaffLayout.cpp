// The staff's layout: where the clef, the notes, their signs, ledger lines and cents go.
#include "engine/music/StaffLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "engine/music/MusicGlyphs.h"

namespace dodeko {
namespace {

// The staff space, in pixels: as large as one staff of the row allows, within reason.
constexpr double kLeastSpace = 8;
constexpr double kMostSpace = 12;
// Positions on the staff count diatonic steps from the bottom line: 0 is that line, 8 the top one,
// even numbers are lines and odd ones spaces. Middle C is step 28, so it lies at 28 - 30 = -2
// under the treble staff and at 28 - 18 = 10 over the bass staff, on the first ledger line both
// times.
constexpr int kTrebleBottom = 4 * 7 + 2;  // E4, in diatonic steps from C0
constexpr int kBassBottom = 2 * 7 + 4;    // G2
// Four ledger lines at most: above the top line up to the space over the fourth, below the
// bottom line down to the space under the fourth.
constexpr int kHighestPosition = 17;
constexpr int kLowestPosition = -9;

// Gives 0 for C up to 6 for B; the letter must be one of these capitals, as a failed search would
// give -1.
int StepIndex(char step) {
    return static_cast<int>(std::string_view("CDEFGAB").find(step));
}

// The sign of an alteration counted in quarter tones (-2 flat .. +2 sharp).
char32_t AccidentalGlyph(int quarters) {
    // Zero gives a natural, so callers ask only where a sign is due. The default's 0 stands for no
    // glyph, which DrawSystem leaves out.
    switch (quarters) {
        case -2:
            return glyph::kFlat;
        case -1:
            return glyph::kQuarterFlat;
        case 0:
            return glyph::kNatural;
        case 1:
            return glyph::kQuarterSharp;
        case 2:
            return glyph::kSharp;
        default:
            return 0;
    }
}

// A positive count means the note is written lower than it sounds, so it takes an alta sign.
char32_t OttavaGlyph(int octaves) {
    if (octaves == 0) return 0;
    if (octaves == 1) return glyph::kOttavaAlta;
    if (octaves == -1) return glyph::kOttavaBassa;
    return octaves > 0 ? glyph::kQuindicesimaAlta : glyph::kQuindicesimaBassa;
}

}  // namespace

StaffLayout::StaffLayout(const Row& row, std::int32_t n, const PitchSettings& options,
                         std::string name)
    : name_(std::move(name)) {
    const std::vector<NotePitch> pitches = RowPitches(row, n, options);
    double sum = 0;
    for (const NotePitch& p : pitches) sum += p.Nearest;
    // One clef serves the whole row, chosen by the mean: keys 55, 60 and 62 average 59 and take
    // the bass. An empty row is tested first, which avoids dividing by zero.
    treble_ = pitches.empty() || sum / static_cast<double>(pitches.size()) >= 59.5;
    const int bottom = treble_ ? kTrebleBottom : kBassBottom;
    std::map<int, int> lastSign;
    for (const NotePitch& p : pitches) {
        StaffNote note;
        note.Pitch = p;
        const int diatonic = p.Octave * 7 + StepIndex(p.Step);
        note.Position = diatonic - bottom;
        // Each turn moves the note an octave, 7 positions: C8 in the treble starts at 56 - 30 = 26
        // and ends at 12 with Ottava 2. The allowed range is wider than an octave, so a note moved
        // by one loop never enters the other.
        for (; note.Position > kHighestPosition; note.Position -= 7) ++note.Ottava;
        for (; note.Position < kLowestPosition; note.Position += 7) --note.Ottava;
        // Quarter tones have signs of their own; any other deviation is written in cents.
        const int sign = 2 * p.Alter + p.Quarter;
        if (p.Quarter == 0 && !p.Tuned) note.Cents = CentsText(p.Cents);
        const auto last = lastSign.find(diatonic);
        // An altered note always shows its sign; an unaltered one shows a natural only when the
        // note before it on the same step was altered. F sharp, F, F gives a sharp, a natural and
        // nothing. Steps are compared before the octave moves, so the same letter in another
        // octave does not count.
        if (sign != 0 || (last != lastSign.end() && last->second != 0))
            note.Accidental = AccidentalGlyph(sign);
        lastSign[diatonic] = sign;
        notes_.push_back(std::move(note));
    }
}

std::string StaffLayout::Description() const {
    if (notes_.empty()) return {};
    std::string names;
    for (const StaffNote& note : notes_)
        names += (names.empty() ? "" : ", ") + PitchName(note.Pitch);
    return name_ + " on the staff, " + (treble_ ? "treble" : "bass") + " clef: " + names;
}

bool StaffLayout::HasCents() const {
    return std::any_of(notes_.begin(), notes_.end(),
                       [](const StaffNote& n) { return !n.Cents.empty(); });
}

// Counted in staff spaces. A single note with cents widens every slot, which keeps the notes
// evenly spaced: 12 notes take 48 spaces without cents and 55.2 with them.
double StaffLayout::Slot() const {
    return HasCents() ? 4.6 : 4.0;
}

double StaffLayout::Space(double width) const {
    // The clef and margins take 6.5 spaces. Twelve notes without cents need 54.5, so a width of
    // 600 gives a space of about 11 pixels, while 400 gives 7.3, raised to 8, and the row breaks
    // over two staves.
    const double fit =
        width / (6.5 + Slot() * static_cast<double>(std::max<std::size_t>(notes_.size(), 1)));
    return std::clamp(fit, kLeastSpace, kMostSpace);
}

std::vector<StaffLayout::System> StaffLayout::Systems(double width) const {
    const double sp = Space(width);
    const bool cents = HasCents();
    const double slot = Slot() * sp;
    // Takes off 6 spaces where Space allows 6.5, so that rounding down cannot push the last note
    // of a row that fits onto a second staff. At least one note a staff keeps the loop below
    // moving at any width.
    const int perSystem =
        std::max(1, static_cast<int>(std::floor((width - 6.0 * sp) / std::max(1.0, slot))));
    // Stays empty for a row without notes, whose height is then 0.
    std::vector<System> systems;
    for (int first = 0; first < static_cast<int>(notes_.size()); first += perSystem) {
        System s;
        s.First = first;
        s.Count = std::min(perSystem, static_cast<int>(notes_.size()) - first);
        // The top and bottom lines are the starting extremes, so notes within the staff ask for no
        // extra room.
        int high = 8;
        int low = 0;
        bool markAbove = false;
        bool markBelow = false;
        for (int i = first; i < first + s.Count; ++i) {
            high = std::max(high, notes_[i].Position);
            low = std::min(low, notes_[i].Position);
            markAbove = markAbove || notes_[i].Ottava > 0;
            markBelow = markBelow || notes_[i].Ottava < 0;
        }
        // Above the notes and their cents, a line for the octave signs, and over the first
        // staff, one for the name.
        s.Marks = markAbove ? 2.5 * sp : 0;
        s.Name = first == 0 && !name_.empty() ? 2.0 * sp : 0;
        // Positions are half spaces, hence the division by 2. With a space of 10 and cents, a
        // highest note at 12 needs 20 + 35 = 55 pixels, more than the least of 35. Marks and Name
        // are included in Above, so they must not be added again.
        s.Above =
            std::max(3.5 * sp, (high - 8) / 2.0 * sp + (cents ? 3.5 : 2.0) * sp) + s.Marks + s.Name;
        s.Below = std::max(2.5 * sp, -low / 2.0 * sp + 2.0 * sp) + (markBelow ? 2.5 * sp : 0);
        systems.push_back(s);
    }
    return systems;
}

double StaffLayout::Height(double width) const {
    double height = 0;
    // The 4 spaces are the staff itself, between Above and Below. Draw moves down by the same sum,
    // so the two must change together.
    for (const System& s : Systems(width)) height += s.Above + 4 * Space(width) + s.Below;
    return height;
}

// The highlight is an index into the whole row, not into one staff; -1 matches no note.
Drawing StaffLayout::Draw(double width, int highlight) const {
    Drawing d;
    d.Width = width;
    d.Height = Height(width);
    double top = 0;
    for (const System& s : Systems(width)) {
        DrawSystem(d, s, top, width, highlight);
        DrawOttavas(d, s, top, width);
        top += s.Above + 4 * Space(width) + s.Below;
    }
    return d;
}

void StaffLayout::DrawSystem(Drawing& d, const System& s, double top, double width,
                             int highlight) const {
    const double sp = Space(width);
    const double em = 4 * sp;  // a SMuFL em is four staff spaces
    const double head = GlyphAdvance(glyph::kWholeHead) * em;
    const double slot = Slot() * sp;
    // 1. The five lines and the clef.
    const double bottomLine = top + s.Above + 4 * sp;
    // Pixels grow downward and positions upward: with a space of 10, position 8 lies 40 pixels
    // above the bottom line.
    auto y = [&](int position) { return bottomLine - position * sp / 2; };
    const double left = sp;
    const double right = std::min(width - sp, left + 5 * sp + s.Count * slot);
    const double staffPen = std::max(1.0, sp / 8);
    for (int line = 0; line < 5; ++line)
        d.Items.push_back(LineItem{left, y(2 * line), right, y(2 * line), staffPen});
    // Each clef sits on the line it names: G4 is position 32 - 30 = 2 in the treble, F3 is 24 - 18
    // = 6 in the bass.
    d.Items.push_back(GlyphItem{treble_ ? glyph::kGClef : glyph::kFClef, left + 0.5 * sp,
                                y(treble_ ? 2 : 6), em});
    if (s.Name > 0) d.Items.push_back(TextItem{name_, left, top + 1.5 * sp, 1.5 * sp});

    // 2. The notes: ledger lines, accidental, head, and the cents above.
    for (int i = s.First; i < s.First + s.Count; ++i) {
        const StaffNote& note = notes_[i];
        // Five spaces are left for the clef and 1.2 for an accidental. DrawOttavas works out the
        // same place in noteX, so a change here belongs there too.
        const double x = left + 5 * sp + (i - s.First) * slot + 1.2 * sp;
        const bool lit = i == highlight;
        if (lit)
            d.Items.push_back(BoxItem{x - 2.1 * sp, top + 0.3 * sp, head + 2.7 * sp,
                                      s.Above + 4 * sp + s.Below - 0.6 * sp, sp / 2,
                                      Hue::SoundingBack});
        const Hue colour = lit ? Hue::Sounding : Hue::Ink;
        const double ledgerPen = std::max(1.0, sp / 6);
        // Steps by 2 because only even positions are lines: a note at -5 gets lines at -2 and -4,
        // and one within the staff gets none.
        for (int q = -2; q >= note.Position; q -= 2)
            d.Items.push_back(
                LineItem{x - 0.4 * sp, y(q), x + head + 0.4 * sp, y(q), ledgerPen, colour});
        for (int q = 10; q <= note.Position; q += 2)
            d.Items.push_back(
                LineItem{x - 0.4 * sp, y(q), x + head + 0.4 * sp, y(q), ledgerPen, colour});
        d.Items.push_back(GlyphItem{glyph::kWholeHead, x, y(note.Position), em, colour});
        if (note.Accidental != 0) {
            // The sign's own width is taken off, so its right edge stays a quarter space from the
            // head whether the glyph is narrow or wide.
            const double sign = GlyphAdvance(note.Accidental) * em;
            d.Items.push_back(
                GlyphItem{note.Accidental, x - sign - 0.25 * sp, y(note.Position), em, colour});
        }
        if (!note.Cents.empty()) {
            // The smaller y is the higher place: a note at 4 has its base 1.2 spaces over the top
            // line, one at 10 has it 3 spaces over, clear of its head.
            const double base = std::min(y(8) - 1.2 * sp, y(note.Position) - 2 * sp);
            d.Items.push_back(TextItem{note.Cents, x + head / 2, base - 0.3 * sp, 1.5 * sp,
                                       lit ? Hue::Sounding : Hue::Path, TextItem::Anchor::Middle});
        }
    }
}

// 3. The octave signs: one for each run of notes moved alike, dashed to its last note.
void StaffLayout::DrawOttavas(Drawing& d, const System& s, double top, double width) const {
    const double sp = Space(width);
    const double head = GlyphAdvance(glyph::kWholeHead) * 4 * sp;
    const double markEm = 3 * sp;
    const auto noteX = [&](int k) { return sp + 5 * sp + (k - s.First) * Slot() * sp + 1.2 * sp; };
    for (int i = s.First; i < s.First + s.Count;) {
        const int octaves = notes_[i].Ottava;
        // A run ends with its staff, so notes still moved on the next staff get a sign of their
        // own there.
        int last = i;
        while (last + 1 < s.First + s.Count && notes_[last + 1].Ottava == octaves) ++last;
        if (octaves != 0) {
            const bool up = octaves > 0;
            // These places lie in the 2.5 spaces that Systems adds above or below when a note of
            // the staff is moved; an upper sign also keeps under the name.
            const double at =
                up ? top + s.Name + 1.8 * sp : top + s.Above + 4 * sp + s.Below - 0.6 * sp;
            const char32_t mark = OttavaGlyph(octaves);
            const double start = noteX(i) - 0.6 * sp;
            d.Items.push_back(GlyphItem{mark, start, at, markEm});
            const double from = start + GlyphAdvance(mark) * markEm + 0.3 * sp;
            const double to = noteX(last) + head + 0.3 * sp;
            const double lineY = at - (up ? 0.6 : 0.4) * sp;
            // Without room to the right of the sign, as over a short run, it stands alone, with no
            // dashes or hook.
            if (to > from) {
                const double pen = std::max(1.0, sp / 10);
                d.Items.push_back(LineItem{from, lineY, to, lineY, pen, Hue::Ink, true});
                // The closing hook points toward the staff: down from a sign above, up from one
                // below.
                d.Items.push_back(LineItem{to, lineY, to, lineY + (up ? 0.8 : -0.8) * sp, pen});
            }
        }
        i = last + 1;
    }
}

}  // namespace dodeko
