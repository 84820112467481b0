// Rows as Standard MIDI Files, MusicXML and LilyPond text.
#include "engine/music/RowExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/music/XmlText.h"
#include "engine/rows/RowModel.h"

namespace dodeko {
namespace {

// Builds the forms of a row and turns lists of named rows into the whole contents of a MIDI,
// MusicXML or LilyPond file, returned as a string. A form is found by parsing its name, and the
// list of all forms is made by composing the names and parsing them back. The three writers take
// the same arguments and walk the rows in order, taking key, spelling and cents from RowPitches,
// so they agree on every note. The MIDI writer gathers its events in a Track first, because the
// chunk's length stands before its data. No state is kept between calls.
constexpr std::int32_t kTicksPerQuarter = 480;
constexpr std::int32_t kVelocity = 80;
// Used twice, and both must agree: the range sent to the player and the scale of each bend value.
constexpr double kBendRangeCents = 200;

// --- MIDI ---------------------------------------------------------------------------------

void Put16(std::string& out, std::uint32_t v) {
    // High byte first, as MIDI files store their numbers.
    out += static_cast<char>((v >> 8) & 0xff);
    out += static_cast<char>(v & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xffff);
}
// Writes a MIDI variable-length number: seven bits a byte, highest group first, bit 7 set on all
// but the last. The groups come out lowest first, so they are kept and written in reverse. 480
// splits into 0x60 and 3 and is written 83 60. Five bytes hold any 32-bit value.
void PutVarLen(std::string& out, std::uint32_t v) {
    char bytes[5];
    int count = 0;
    // The body runs once even for 0, which must still take one byte.
    do {
        bytes[count++] = static_cast<char>(v & 0x7f);
        v >>= 7;
    } while (v != 0);
    while (count > 0) {
        char b = bytes[--count];
        if (count > 0) b = static_cast<char>(b | 0x80);
        out += b;
    }
}

// The data of one track chunk, without its header. Each delta counts ticks from the event before,
// so events must be added in the order they sound.
class Track {
public:
    // The caller gives the status byte each time; running status is not used.
    void Event(std::uint32_t delta, std::initializer_list<int> bytes) {
        PutVarLen(data_, delta);
        for (const int b : bytes) data_ += static_cast<char>(b);
    }
    // A meta event holding text: a track name (3) or a marker (6).
    void Meta(std::uint32_t delta, int type, const std::string& text) {
        PutVarLen(data_, delta);
        data_ += static_cast<char>(0xff);
        data_ += static_cast<char>(type);
        // The length counts bytes, not characters, so UTF-8 text is measured correctly.
        PutVarLen(data_, static_cast<std::uint32_t>(text.size()));
        data_ += text;
    }
    const std::string& Data() const { return data_; }

private:
    std::string data_;
};

// --- Text ---------------------------------------------------------------------------------

// A LilyPond string's text: its quotes and backslashes escaped.
std::string LilyString(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// True when the mean key lies below 57, the A under middle C; no notes give the treble clef.
bool LowClef(const std::vector<NotePitch>& pitches) {
    double sum = 0;
    for (const NotePitch& p : pitches) sum += p.Key;
    return !pitches.empty() && sum / static_cast<double>(pitches.size()) < 57;
}

}  // namespace

// Splits the name into leading letters and a number, then builds that form. For "RI7" in base 0
// the kind is "RI" and t is 7; in base 1, t is 6.
std::optional<Row> RowForm(const Row& row, std::int32_t n, const std::string& name,
                           std::int32_t notesBase) {
    if (row.empty()) return std::nullopt;
    std::size_t letters = 0;
    while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters])))
        ++letters;
    const std::string kind = name.substr(0, letters);
    const std::string digits = name.substr(letters);
    // At most three digits, all checked, so stoi below can neither throw nor overflow.
    if (digits.empty() || digits.size() > 3 ||
        !std::all_of(digits.begin(), digits.end(), ::isdigit))
        return std::nullopt;
    const std::int32_t t = std::stoi(digits) - notesBase;
    // The number is checked after the base is taken off: in base 1, "P0" gives -1 and is refused,
    // and "P12" is the last of twelve.
    if (t < 0 || t >= n) return std::nullopt;
    const bool inverted = kind == "I" || kind == "RI";
    const bool backwards = kind == "R" || kind == "RI";
    if (!inverted && !backwards && kind != "P") return std::nullopt;
    // P and I are numbered by the note they begin on, R and RI by the P or I they turn back,
    // as the matrix labels its lines and columns.
    Row form = FromZero(row, n);
    if (inverted) form = Inverted(form, n);
    // The sum is made in 64 bits before it is wrapped back into the scale.
    for (std::int32_t& note : form) note = WrapToRow(std::int64_t{note} + t, n);
    // Turning back comes last, so R5 is P5 reversed and ends on the note that P5 begins on.
    return backwards ? Retrograded(form) : form;
}

std::vector<NamedRow> AllForms(const Row& row, std::int32_t n, std::int32_t notesBase) {
    std::vector<NamedRow> forms;
    for (const char* kind : {"P", "I", "R", "RI"})
        for (std::int32_t t = 0; t < n; ++t) {
            // The same base is added here and taken off in RowForm, so t comes back unchanged.
            const std::string name = kind + std::to_string(t + notesBase);
            forms.push_back({name, *RowForm(row, n, name, notesBase)});
        }
    return forms;
}

std::string MidiFileBytes(const std::vector<NamedRow>& rows, std::int32_t n,
                          const ExportSettings& o) {
    Track track;
    // The title names the track, else the one row written; each row is marked by its name.
    track.Meta(0, 0x03, !o.Title.empty() ? o.Title : rows.size() == 1 ? rows.front().Name : "Rows");
    // Microseconds a quarter note, sent as three bytes: tempo 60 gives 1,000,000, or 0F 42 40. The
    // lower bound of 1 keeps the division from being by zero.
    const std::uint32_t tempo = static_cast<std::uint32_t>(60'000'000 / std::max(o.Tempo, 1));
    track.Event(0, {0xff, 0x51, 0x03, static_cast<int>((tempo >> 16) & 0xff),
                    static_cast<int>((tempo >> 8) & 0xff), static_cast<int>(tempo & 0xff)});
    // Programs count from 0 here, while MusicXML below counts them from 1. The clamp keeps the
    // data byte under 0x80, where status bytes begin.
    track.Event(0, {0xc0, std::clamp(o.Program, 0, 127)});
    // Bends wherever a note lies off the twelve keys: other sizes, and twelve notes from a
    // note 0 between keys.
    const bool tuned = std::any_of(rows.begin(), rows.end(), [&](const NamedRow& row) {
        // One note half a cent or more off its key, in any row, turns bends on for the whole file.
        const std::vector<NotePitch> pitches = RowPitches(row.Notes, n, o.Pitch);
        return std::any_of(pitches.begin(), pitches.end(),
                           [](const NotePitch& p) { return std::abs(p.Cents) >= 0.5; });
    });
    if (tuned) {  // RPN 0, the bend range: 2 semitones; then no RPN selected
        track.Event(0, {0xb0, 101, 0});
        track.Event(0, {0xb0, 100, 0});
        track.Event(0, {0xb0, 6, static_cast<int>(kBendRangeCents / 100)});
        track.Event(0, {0xb0, 38, 0});
        // With no parameter selected, a later data entry cannot change the bend range.
        track.Event(0, {0xb0, 101, 127});
        track.Event(0, {0xb0, 100, 127});
    }
    // Ticks owed to the next event, whichever it is. The event that uses them must set this back
    // to 0, or the time would be counted twice.
    std::uint32_t wait = 0;
    for (const NamedRow& row : rows) {
        track.Meta(wait, 0x06, row.Name);
        wait = 0;
        for (const NotePitch& p : RowPitches(row.Notes, n, o.Pitch)) {
            // The register keeps every key inside 0..127; the clamp only guards the bytes.
            const int key = std::clamp(p.Nearest, 0, 127);
            // Once bends are in use, notes exactly on a key send one too, since a bend stays on
            // the channel and the last note's would detune them.
            if (tuned) {
                // 8192 is no bend and 200 cents span 8192 steps: +33.33 cents give 8192 + 1365 =
                // 9557. The top is 16383, the most that 14 bits hold.
                const long bend =
                    std::clamp(8192L + std::lround(p.Cents / kBendRangeCents * 8192.0), 0L, 16383L);
                // The low seven bits go first: 9557 is sent as 85, 74.
                track.Event(wait, {0xe0, static_cast<int>(bend & 0x7f),
                                   static_cast<int>((bend >> 7) & 0x7f)});
                wait = 0;
            }
            track.Event(wait, {0x90, key, kVelocity});
            // The note's length is the delta of its note-off, so the next note follows at once
            // with a delta of 0.
            track.Event(kTicksPerQuarter, {0x80, key, 0});
            wait = 0;
        }
        // The next row's marker takes up this rest, or the end of track after the last row. Twelve
        // notes and the rest make 6240 ticks, where the second row's marker falls.
        wait = kTicksPerQuarter;  // a quarter's rest after each row
    }
    track.Event(wait, {0xff, 0x2f, 0x00});

    std::string file = "MThd";
    // The header's length: the three 16-bit fields that follow.
    Put32(file, 6);
    Put16(file, 0);  // format 0
    Put16(file, 1);
    Put16(file, kTicksPerQuarter);
    file += "MTrk";
    // Counts the events alone, without "MTrk" and these four bytes, so the track must be complete
    // by now.
    Put32(file, static_cast<std::uint32_t>(track.Data().size()));
    file += track.Data();
    return file;
}

std::string MusicXmlText(const std::vector<NamedRow>& rows, std::int32_t n,
                         const ExportSettings& o) {
    // Escaped once here, since it goes into both the work title and the part name.
    const std::string title = XmlText(o.Title);
    std::string x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version=\"4.0\">\n" +
        (title.empty() ? std::string()
                       : "  <work><work-title>" + title + "</work-title></work>\n") +
        "  <part-list>\n"
        "    <score-part id=\"P1\">\n"
        "      <part-name>" +
        (title.empty() ? std::string("Row") : title) +
        "</part-name>\n"
        "      <score-instrument id=\"P1-I1\"><instrument-name>Row</instrument-name>"
        "</score-instrument>\n"
        "      <midi-instrument id=\"P1-I1\"><midi-channel>1</midi-channel><midi-program>" +
        std::to_string(std::clamp(o.Program, 0, 127) + 1) +
        "</midi-program></midi-instrument>\n"
        "    </score-part>\n"
        "  </part-list>\n"
        "  <part id=\"P1\">\n";
    int number = 0;
    for (const NamedRow& row : rows) {
        const std::vector<NotePitch> pitches = RowPitches(row.Notes, n, o.Pitch);
        x += "    <measure number=\"" + std::to_string(++number) + "\">\n";
        // Clef, time and tempo stand in the first measure only and hold for the rest, so the first
        // row picks the clef for all.
        if (number == 1) {
            const bool low = LowClef(pitches);
            x += "      <attributes>\n"
                 "        <divisions>1</divisions>\n"
                 "        <key><fifths>0</fifths></key>\n"
                 // A row has no metre: each is one measure of its notes, under a time
                 // signature that is not printed.
                 "        <time print-object=\"no\"><beats>" +
                 std::to_string(n) +
                 "</beats><beat-type>4</beat-type></time>\n"
                 "        <clef><sign>" +
                 std::string(low ? "F" : "G") + "</sign><line>" + (low ? "4" : "2") +
                 "</line></clef>\n"
                 "      </attributes>\n"
                 "      <direction placement=\"above\"><direction-type><metronome>"
                 "<beat-unit>quarter</beat-unit><per-minute>" +
                 std::to_string(o.Tempo) +
                 "</per-minute></metronome></direction-type><sound tempo=\"" +
                 std::to_string(o.Tempo) + "\"/></direction>\n";
        }
        x += "      <direction placement=\"above\"><direction-type><words>" + XmlText(row.Name) +
             "</words></direction-type></direction>\n";
        for (const NotePitch& p : pitches) {
            // The written pitch with its own sign; what it leaves out, in cents as a text.
            // Readers take <alter> in whole semitones, and in half ones with quarter-tone signs.
            const std::string cents =
                p.Quarter != 0 || p.Tuned ? std::string() : CentsText(p.Cents);
            // Written before its note, since a direction takes its place from where it stands
            // among the notes.
            if (!cents.empty())
                x += "      <direction placement=\"above\"><direction-type><words>" + cents +
                     "</words></direction-type></direction>\n";
            // In semitones. Quarter and Alter are never both set: C sharp gives 1, D quarter-flat
            // gives -0.5.
            const double alter = p.Alter + 0.5 * p.Quarter;
            x += "      <note><pitch><step>" + std::string(1, p.Step) + "</step>";
            if (alter != 0) x += "<alter>" + Decimal(alter) + "</alter>";
            x += "<octave>" + std::to_string(p.Octave) +
                 "</octave></pitch><duration>1</duration><type>quarter</type>";
            // The printed sign, separate from the sounding alter above; a plain natural gets none.
            const char* sign = p.Quarter > 0   ? "quarter-sharp"
                               : p.Quarter < 0 ? "quarter-flat"
                               : p.Alter > 0   ? "sharp"
                               : p.Alter < 0   ? "flat"
                                               : nullptr;
            if (sign) x += std::string("<accidental>") + sign + "</accidental>";
            x += "</note>\n";
        }
        x += "    </measure>\n";
    }
    x += "  </part>\n</score-partwise>\n";
    return x;
}

std::string LilyPondText(const std::vector<NamedRow>& rows, std::int32_t n,
                         const ExportSettings& o) {
    std::string ly =
        "\\version \"2.24.0\"\n\\header { " +
        (o.Title.empty() ? std::string() : "title = \"" + LilyString(o.Title) + "\" ") +
        "tagline = ##f }\n\\score {\n  \\new Staff {\n"
        // No metre, a sign on every note that has one (no key, no bar rule to carry it), and
        // room for each note's cents beside the next one's.
        "    \\cadenzaOn \\omit Staff.TimeSignature \\accidentalStyle dodecaphonic "
        "\\textLengthOn\n"
        "    \\tempo 4 = " +
        std::to_string(o.Tempo) + "\n";
    bool first = true;
    for (const NamedRow& row : rows) {
        const std::vector<NotePitch> pitches = RowPitches(row.Notes, n, o.Pitch);
        // The first row sets the clef for the whole staff.
        if (first) ly += std::string("    \\clef ") + (LowClef(pitches) ? "bass" : "treble") + "\n";
        first = false;
        ly += "    ";
        bool named = false;
        for (const NotePitch& p : pitches) {
            std::string name(1, static_cast<char>(std::tolower(p.Step)));
            if (p.Alter > 0) name += "is";
            // LilyPond's default note names are the Dutch ones, where E flat and A flat contract
            // to "es" and "as", while D flat is "des".
            if (p.Alter < 0) name += (p.Step == 'E' || p.Step == 'A') ? "s" : "es";
            // Added to a bare letter, as Alter is 0 on a quarter tone: "cih", "deh".
            if (p.Quarter != 0) name += p.Quarter > 0 ? "ih" : "eh";
            // A bare letter is in octave 3, so C4 is c' and C2 is c, with one comma; octave 3
            // gives an empty string.
            const std::int32_t marks = p.Octave - 3;
            name += std::string(static_cast<std::size_t>(std::abs(marks)), marks > 0 ? '\'' : ',');
            ly += name + "4";
            // The row's name hangs on its first note; a cents text on the same note is a second
            // markup.
            if (!named) {
                ly += "^\\markup { \\bold \"" + LilyString(row.Name) + "\" }";
                named = true;
            }
            const std::string cents =
                p.Quarter != 0 || p.Tuned ? std::string() : CentsText(p.Cents);
            if (!cents.empty()) ly += "^\\markup { \"" + cents + "\" }";
            // A line may break after any note: a long row wraps instead of running off the page.
            ly += " \\bar \"\" ";
        }
        ly += "\\bar \"|\"\n";
    }
    ly += "  }\n  \\layout { }\n}\n";
    return ly;
}

}  // namespace dodeko
