// Rows written from Python as MIDI, MusicXML, LilyPond and WAV, with the command line's options.
#include <pybind11/stl.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/music/RowPitch.h"
#include "engine/music/RowSound.h"
#include "python/Bindings.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A row (a Row, or a sequence of notes such as a form), or a list of them: the rows to write,
// named as the matrix names a row by its first note, or by their place in the list.
std::vector<NamedRow> RowsOf(const py::object& rows, std::int32_t& n) {
    // Anything with a notes attribute gives its notes through it; any other object is itself read
    // as the sequence. An element that is no integer makes the cast throw.
    const auto notesOf = [](const py::handle& row) {
        const py::object notes =
            py::hasattr(row, "notes") ? row.attr("notes") : py::reinterpret_borrow<py::object>(row);
        return notes.cast<std::vector<std::int32_t>>();
    };
    // The first element decides: a sequence starting with an integer is one row, while a list of
    // lists starts with a list and so goes to the loop below as several rows. An empty sequence is
    // no row, which also keeps [0] within bounds.
    const auto isRow = [](const py::handle& item) {
        return py::hasattr(item, "notes") ||
               (py::isinstance<py::sequence>(item) && py::len(item) > 0 &&
                py::isinstance<py::int_>(item.cast<py::sequence>()[0]));
    };
    std::vector<NamedRow> out;
    if (isRow(rows)) {
        const std::vector<std::int32_t> notes = notesOf(rows);
        // A single row is named by its first note, so one starting on 3 becomes "P3"; rows in a
        // list are named by place, from "row 1".
        out.push_back({"P" + std::to_string(notes.front()), notes});
    } else {
        for (const py::handle item : rows) {
            if (!isRow(item)) throw py::value_error("rows takes a row, a form or a list of them");
            out.push_back({"row " + std::to_string(out.size() + 1), notesOf(item)});
        }
    }
    if (out.empty()) throw py::value_error("rows takes a row, a form or a list of them, not none");
    // A size of 0 means none was given: the first row's length stands in, and every later row must
    // match it. n is a reference, so the caller goes on with the size found here.
    if (n == 0) n = static_cast<std::int32_t>(out.front().Notes.size());
    for (const NamedRow& row : out) {
        // Together the two checks prove a permutation: the loop refuses notes out of range or
        // repeated, and the length check after it refuses what is merely incomplete. With n = 12,
        // eleven different notes pass the loop and fail there.
        std::vector<bool> seen(static_cast<std::size_t>(std::max(n, 0)), false);
        for (const std::int32_t note : row.Notes) {
            if (note < 0 || note >= n || seen[static_cast<std::size_t>(note)])
                throw py::value_error(row.Name + " is no row of " + std::to_string(n) +
                                      " notes: every note from 0 to " + std::to_string(n - 1) +
                                      " once");
            seen[static_cast<std::size_t>(note)] = true;
        }
        if (static_cast<std::int32_t>(row.Notes.size()) != n)
            throw py::value_error(row.Name + " is no row of " + std::to_string(n) + " notes");
    }
    return out;
}

// Both bindings fill this by position in a braced list, so the order of the fields is part of
// their calls: a field moved or inserted here must be moved there too. Note0Hz has to be set, if
// only to None, because a default py::object holds no object at all and is_none() is false for it.
struct ExportOptions {
    int Size = 0;
    int Tempo = 60;
    int Program = 0;
    py::object Note0Hz;
    std::string Spelling = "mixed";
    std::string Register = "octave";
    std::pair<int, int> KeyRange{21, 108};
    std::string Title;
    double PeakDb = -1;
};

// The options as the command line checks them, refused with its words.
ExportSettings SettingsOf(const ExportOptions& o) {
    // Options are checked in turn and the first bad one throws, so no half-filled settings reach
    // the caller. What depends on the scale's size is left to Write, which knows n.
    ExportSettings e;
    if (o.Tempo < 1 || o.Tempo > 1000)
        throw py::value_error("tempo takes 1 to 1000 quarter notes a minute, not " +
                              std::to_string(o.Tempo));
    if (o.Program < 0 || o.Program > 127)
        throw py::value_error("program takes 0 to 127, not " + std::to_string(o.Program));
    e.Tempo = o.Tempo;
    e.Program = o.Program;
    if (!o.Note0Hz.is_none()) {
        const double hz = o.Note0Hz.cast<double>();
        // NaN compares false with both bounds, so it needs the isfinite test to be refused.
        if (!std::isfinite(hz) || hz < 8 || hz > 12000)
            throw py::value_error("note0_hz takes a frequency from 8 to 12000 Hz");
        const double key = KeyOfHz(hz);
        // A key within 1e-8 of a whole number is taken as that number, so that a rounding
        // remainder does not leave the note slightly off its key: 60.000000001 becomes 60, while
        // 60.0001 is kept as a real deviation.
        e.Pitch.Note0Key = std::abs(key - std::round(key)) < 1e-8 ? std::round(key) : key;
    }
    if (o.Spelling == "mixed")
        e.Pitch.Spell = Spelling::Mixed;
    else if (o.Spelling == "sharps")
        e.Pitch.Spell = Spelling::Sharps;
    else if (o.Spelling == "flats")
        e.Pitch.Spell = Spelling::Flats;
    else if (o.Spelling == "meantone")
        e.Pitch.Spell = Spelling::Meantone;
    else
        throw py::value_error("spelling takes mixed, sharps, flats or meantone, not " + o.Spelling);
    if (o.Register != "octave" && o.Register != "closest")
        throw py::value_error("register takes octave or closest, not " + o.Register);
    // Only the two names accepted above get here, so whatever is not "closest" is "octave".
    e.Pitch.Place = o.Register == "closest" ? Register::Closest : Register::Octave;
    if (!KeyRangeFits(o.KeyRange.first, o.KeyRange.second))
        throw py::value_error(
            "key_range takes two MIDI keys from 12 to 127, at least an octave apart");
    e.Pitch.LowKey = o.KeyRange.first;
    e.Pitch.HighKey = o.KeyRange.second;
    if (!std::isfinite(o.PeakDb) || o.PeakDb < -60 || o.PeakDb > 0)
        throw py::value_error("peak_db takes a level from -60 to 0 dBFS");
    e.PeakDb = o.PeakDb;
    e.Title = o.Title;
    return e;
}

void Write(ExportFormat format, const py::object& rows, const std::string& path,
           const ExportOptions& o, const std::string& soundFont = std::string()) {
    // Every argument is checked before WriteExport is called, so a refused call raises ValueError
    // before any writing starts. n begins as the size option, may be filled in by RowsOf, and is
    // the scale size used from then on.
    std::int32_t n = o.Size;
    if (n != 0 && (n < kMinRowSize || n > kMaxRowSize))
        throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(n));
    const std::vector<NamedRow> list = RowsOf(rows, n);
    // Where the object passed has a size of its own, that is the n used by the meantone check and
    // the export below.
    if (py::hasattr(rows, "size")) n = rows.attr("size").cast<std::int32_t>();
    ExportSettings settings = SettingsOf(o);
    if (settings.Pitch.Spell == Spelling::Meantone && !HasMeantoneSpelling(n))
        throw py::value_error("spelling meantone takes a scale of 19 or 31 notes");
    const std::string font = soundFont.empty() ? DefaultSoundFont() : soundFont;
    // Only WAV needs the SoundFont, so the score and MIDI formats work on a system that has none.
    if (format == ExportFormat::Wav)
        if (const std::optional<std::string> fault = SoundFontFault(font))
            throw py::value_error(*fault);
    // Declared outside the block so that it outlives the release of the lock: the exception is
    // thrown once the interpreter's lock is held again.
    std::optional<std::string> fault;
    {
        // Other Python threads can run during a long export. This holds only while the call uses
        // plain C++ values, as list, settings, font and path are; a Python object must not be
        // touched in this block.
        const py::gil_scoped_release release;
        fault = WriteExport(format, list, n, settings, font, path);
    }
    // pybind11 turns this into RuntimeError, which lets a script tell a failed export from a
    // refused argument, a ValueError.
    if (fault) throw std::runtime_error(*fault);
}

}  // namespace

void BindExports(py::module_& m) {
    const char* common =
        "`rows` is a Row, a form (a sequence of notes) or a list of them. The options are the\n"
        "command line's: size (of the scale; by default the row's), tempo (quarter notes a\n"
        "minute), program (General MIDI, 0-127), note0_hz, spelling (mixed, sharps, flats,\n"
        "meantone), register (octave, closest), key_range (low, high) and title.";
    // Registers one function per format, all with the same signature. The format is captured by
    // value because the bound lambda outlives this call; the docstring may be a temporary because
    // pybind11 copies it during def. The py::arg entries follow the lambda's parameters in order,
    // and their defaults repeat those of ExportOptions, so a change to one belongs in both.
    const auto bind = [&](const char* name, ExportFormat format, const char* what) {
        m.def(
            name,
            [format](const py::object& rows, const std::string& path, int size, int tempo,
                     int program, py::object note0Hz, const std::string& spelling,
                     const std::string& reg, std::pair<int, int> keyRange,
                     const std::string& title) {
                // PeakDb is left out of the list and keeps its default of -1, which passes the
                // check in SettingsOf.
                Write(format, rows, path,
                      {size, tempo, program, std::move(note0Hz), spelling, reg, keyRange, title});
            },
            py::arg("rows"), py::arg("path"), py::arg("size") = 0, py::arg("tempo") = 60,
            py::arg("program") = 0, py::arg("note0_hz") = py::none(), py::arg("spelling") = "mixed",
            py::arg("register") = "octave", py::arg("key_range") = std::pair<int, int>{21, 108},
            py::arg("title") = "", (std::string(what) + "\n" + common).c_str());
    };
    bind("to_midi", ExportFormat::Midi,
         "Writes a Standard MIDI File; notes off the twelve keys carry a pitch bend.");
    bind("to_musicxml", ExportFormat::MusicXml, "Writes MusicXML 4.0.");
    bind("to_lilypond", ExportFormat::LilyPond, "Writes a LilyPond file.");
    // Bound apart from the others since its parameters differ: it adds soundfont and peak_db and
    // takes no spelling or title. "mixed" and the empty title fill those places in the positional
    // list, so that peakDb lands in its own field.
    m.def(
        "to_wav",
        [](const py::object& rows, const std::string& path, const std::string& soundfont, int size,
           int tempo, int program, py::object note0Hz, const std::string& reg,
           std::pair<int, int> keyRange, double peakDb) {
            Write(ExportFormat::Wav, rows, path,
                  {size, tempo, program, std::move(note0Hz), "mixed", reg, keyRange, "", peakDb},
                  soundfont);
        },
        py::arg("rows"), py::arg("path"), py::arg("soundfont") = "", py::arg("size") = 0,
        py::arg("tempo") = 60, py::arg("program") = 0, py::arg("note0_hz") = py::none(),
        py::arg("register") = "octave", py::arg("key_range") = std::pair<int, int>{21, 108},
        py::arg("peak_db") = -1.0,
        "Renders the rows through FluidSynth with a SoundFont (Debian's General MIDI one by\n"
        "default) into a 16-bit stereo WAV file whose loudest sample is at peak_db dBFS.");
}

}  // namespace dodeko::python
