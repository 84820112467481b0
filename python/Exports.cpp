// Rows written from Python as MIDI, MusicXML, LilyPond and WAV, with the command line's options.
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/request/ExportRequest.h"
#include "python/Bindings.h"
#include "python/Values.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A row (a Row, or a sequence of notes such as a form), or a list of them: the rows to write,
// named as the matrix names a row by its first note, or by their place in the list.
std::vector<NamedRow> RowsOf(const py::object& rows, std::int32_t& n) {
    const auto notesOf = [](const py::handle& row) {
        const py::object notes =
            py::hasattr(row, "notes") ? row.attr("notes") : py::reinterpret_borrow<py::object>(row);
        return notes.cast<std::vector<std::int32_t>>();
    };
    const auto isRow = [](const py::handle& item) {
        return py::hasattr(item, "notes") ||
               (py::isinstance<py::sequence>(item) && py::len(item) > 0 &&
                py::isinstance<py::int_>(item.cast<py::sequence>()[0]));
    };
    std::vector<NamedRow> out;
    if (isRow(rows)) {
        const std::vector<std::int32_t> notes = notesOf(rows);
        out.push_back({"P" + std::to_string(notes.front()), notes});
    } else {
        for (const py::handle item : rows) {
            if (!isRow(item)) throw py::value_error("rows takes a row, a form or a list of them");
            out.push_back({"row " + std::to_string(out.size() + 1), notesOf(item)});
        }
    }
    if (out.empty()) throw py::value_error("rows takes a row, a form or a list of them, not none");
    if (n == 0) n = static_cast<std::int32_t>(out.front().Notes.size());
    for (const NamedRow& row : out) {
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

// The options as given, each a Python value until the front door checks them.
struct ExportArguments {
    py::object Size, Tempo, Program, Note0Hz, Spelling, Register, KeyRange, Title, PeakDb,
        SoundFont;
};

void Write(ExportFormat format, const py::object& rows, const py::object& path,
           const ExportArguments& a) {
    std::int32_t n = 0;
    const std::int64_t size = WholeNumber(a.Size, "size");
    if (size != 0 && (size < kMinRowSize || size > kMaxRowSize))
        throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(size));
    n = static_cast<std::int32_t>(size);
    const std::string file = Text(path, "path");
    const std::vector<NamedRow> list = RowsOf(rows, n);
    if (py::hasattr(rows, "size")) n = rows.attr("size").cast<std::int32_t>();
    ExportChoice choice;
    choice.Tempo = WholeNumber(a.Tempo, "tempo");
    choice.Program = WholeNumber(a.Program, "program");
    if (!a.Note0Hz.is_none()) choice.Note0Hz = RealNumber(a.Note0Hz, "note0_hz");
    if (a.Spelling) choice.Spelling = Text(a.Spelling, "spelling");
    choice.Register = Text(a.Register, "register");
    std::tie(choice.LowKey, choice.HighKey) = WholePair(a.KeyRange, "key_range");
    if (a.Title) choice.Title = Text(a.Title, "title");
    if (a.PeakDb) choice.PeakDb = RealNumber(a.PeakDb, "peak_db");
    if (a.SoundFont) choice.SoundFont = Text(a.SoundFont, "soundfont");
    std::string refusal;
    const std::optional<ExportRequest> request =
        ReadExportRequest(choice, n, format == ExportFormat::Wav, Front::Python, refusal);
    if (!request) throw py::value_error(refusal);
    // On a thread of its own, so that Ctrl-C ends a sound of minutes as it renders.
    std::optional<std::string> fault;
    RunContext run;
    Watch watch(run, py::none());
    RunWatched(run, watch, [&] {
        fault = WriteExport(format, list, n, request->Settings, request->SoundFont, file,
                            [&run] { return run.StopRequested(); });
    });
    if (fault) throw std::runtime_error(*fault);
}

}  // namespace

// Each writes its file on a thread of its own without the interpreter's lock, once the rows and
// options are read, Ctrl-C looked at meanwhile; it returns nothing and keeps nothing.
void BindExports(py::module_& m) {
    const char* common =
        "`rows` is a Row, a form (a sequence of notes) or a list of them. The options are the\n"
        "command line's: size (of the scale; by default the row's), tempo (quarter notes a\n"
        "minute), program (General MIDI, 0-127), note0_hz, spelling (mixed, sharps, flats,\n"
        "meantone), register (octave, closest), key_range (low, high) and title.";
    const auto bind = [&](const char* name, ExportFormat format, const char* what) {
        m.def(
            name,
            [format](const py::object& rows, const py::object& path, py::object size,
                     py::object tempo, py::object program, py::object note0Hz, py::object spelling,
                     py::object reg, py::object keyRange, py::object title) {
                Write(format, rows, path,
                      {std::move(size), std::move(tempo), std::move(program), std::move(note0Hz),
                       std::move(spelling), std::move(reg), std::move(keyRange), std::move(title),
                       py::object(), py::object()});
            },
            py::arg("rows"), py::arg("path"), py::arg("size") = 0, py::arg("tempo") = 60,
            py::arg("program") = 0, py::arg("note0_hz") = py::none(), py::arg("spelling") = "mixed",
            py::arg("register") = "octave", py::arg("key_range") = py::make_tuple(21, 108),
            py::arg("title") = "", (std::string(what) + "\n" + common).c_str());
    };
    bind("to_midi", ExportFormat::Midi,
         "Writes a Standard MIDI File; notes off the twelve keys carry a pitch bend.");
    bind("to_musicxml", ExportFormat::MusicXml, "Writes MusicXML 4.0.");
    bind("to_lilypond", ExportFormat::LilyPond, "Writes a LilyPond file.");
    m.def(
        "to_wav",
        [](const py::object& rows, const py::object& path, py::object soundfont, py::object size,
           py::object tempo, py::object program, py::object note0Hz, py::object reg,
           py::object keyRange, py::object peakDb) {
            Write(ExportFormat::Wav, rows, path,
                  {std::move(size), std::move(tempo), std::move(program), std::move(note0Hz),
                   py::object(), std::move(reg), std::move(keyRange), py::object(),
                   std::move(peakDb), std::move(soundfont)});
        },
        py::arg("rows"), py::arg("path"), py::arg("soundfont") = "", py::arg("size") = 0,
        py::arg("tempo") = 60, py::arg("program") = 0, py::arg("note0_hz") = py::none(),
        py::arg("register") = "octave", py::arg("key_range") = py::make_tuple(21, 108),
        py::arg("peak_db") = -1.0,
        "Renders the rows through FluidSynth with a SoundFont (Debian's General MIDI one by\n"
        "default) into a 16-bit stereo WAV file whose loudest sample is at peak_db dBFS.");
}

}  // namespace dodeko::python
