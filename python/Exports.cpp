// Rows written from Python as MIDI, MusicXML, LilyPond and WAV, with the command line's options.
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/music/ExportFile.h"
#include "engine/music/RowExport.h"
#include "engine/music/RowPictures.h"
#include "engine/request/ExportRequest.h"
#include "python/Bindings.h"
#include "python/RowValue.h"
#include "python/Values.h"
#include "python/Watch.h"

namespace py = pybind11;

namespace dodeko::python {
namespace {

// A row (a Row, or a sequence of notes such as a form), or a list of them: the rows to write,
// each named as it is named, a bare sequence as the P form on its first note. They share one
// size: `n` when given, else the first row's.
std::vector<NamedRow> RowsOf(const py::object& rows, std::int32_t& n) {
    // Tells one row from a list of rows by the first item alone: [0, 1, 2] starts with an integer
    // and is a row, [[0, 1], [1, 0]] does not and is a list. Strings are sequences too, so they
    // are ruled out by name. An empty sequence is no row and goes on to be read as a list.
    const auto isRow = [](const py::handle& item) {
        return py::isinstance<PyRow>(item) ||
               (py::isinstance<py::sequence>(item) && !py::isinstance<py::str>(item) &&
                py::len(item) > 0 && PyIndex_Check(item.cast<py::sequence>()[0].ptr()));
    };
    std::vector<py::handle> items;
    if (isRow(rows)) {
        items.push_back(rows);
    } else if (py::isinstance<py::str>(rows) || !py::hasattr(rows, "__iter__")) {
        // A string can be iterated, so without its own test it would be taken for a list and
        // refused for its first character instead of as a whole.
        throw py::type_error("rows takes a row, a form or a list of them, not " + TypeName(rows));
    } else {
        for (const py::handle item : rows) {
            if (!isRow(item))
                throw py::type_error(
                    "rows takes a row, a form or a list of them, not a list "
                    "holding " +
                    TypeName(item));
            items.push_back(item);
        }
    }
    // Reached by an empty list or tuple. Past this point there is at least one row, so a size of 0
    // is sure to be replaced by a real one below.
    if (items.empty())
        throw py::value_error("rows takes a row, a form or a list of them, not none");
    std::vector<NamedRow> out;
    for (const py::handle item : items) {
        // Counted from 1: each item before this one has added exactly one row to the output.
        const std::string place = "row " + std::to_string(out.size() + 1);
        try {
            // A Row is taken with the size it already has; a sequence is read against n, or with
            // None for its size while n is still 0.
            const PyRow row =
                py::isinstance<PyRow>(item)
                    ? item.cast<PyRow>()
                    : PyRow(item, n == 0 ? py::object(py::none()) : py::int_(n), py::none());
            // The first row settles the size for the rest and, as n is a reference, for the
            // caller, which needs it to read the options.
            if (n == 0) n = row.Size();
            // Needed above all for Row objects, which were not built against n: after a row of 12,
            // a Row of 7 is refused here.
            if (row.Size() != n)
                throw py::value_error("a row of " + std::to_string(row.Size()) +
                                      " notes, where the rows have " + std::to_string(n));
            out.push_back({row.Name(), row.Notes()});
        } catch (const py::value_error& e) {
            // The place is told only where there is a choice: the second of three rows gives "row
            // 2: ...", a lone row the bare message. Other kinds of exception pass through
            // unchanged.
            throw py::value_error(items.size() == 1 ? e.what() : place + ": " + e.what());
        }
    }
    return out;
}

}  // namespace

// Turns the Python values into plain C++ ones, then has ReadExportRequest judge them together for
// this row size; its refusal becomes the text of a ValueError. A null object means the caller has
// no such option and leaves the field's default, which is not the same as a Python None. n must
// already be the rows' size, not 0.
ExportRequest ReadExport(const ExportArguments& a, std::int32_t n, bool rendersSound) {
    ExportChoice choice;
    if (a.Tempo) choice.Tempo = WholeNumber(a.Tempo, "tempo");
    if (a.Program) choice.Program = WholeNumber(a.Program, "program");
    // None is this option's default in the bindings, so here it counts as not given; for the other
    // options a None goes to the converter like any value.
    if (a.Note0Hz && !a.Note0Hz.is_none()) choice.Note0Hz = RealNumber(a.Note0Hz, "note0_hz");
    if (a.Spelling) choice.Spelling = Text(a.Spelling, "spelling");
    if (a.Register) choice.Register = Text(a.Register, "register");
    if (a.KeyRange) std::tie(choice.LowKey, choice.HighKey) = WholePair(a.KeyRange, "key_range");
    if (a.Title) choice.Title = Text(a.Title, "title");
    if (a.PeakDb) choice.PeakDb = RealNumber(a.PeakDb, "peak_db");
    if (a.SoundFont) choice.SoundFont = Text(a.SoundFont, "soundfont");
    std::string refusal;
    std::optional<ExportRequest> request =
        ReadExportRequest(choice, n, rendersSound, Front::Python, refusal);
    if (!request) throw py::value_error(refusal);
    return std::move(*request);
}

namespace {

// Reads every argument while the interpreter's lock is held, then writes the file from C++ values
// alone, so the work needs no Python object.
void Write(ExportFormat format, const py::object& rows, const py::object& path,
           const ExportArguments& a) {
    std::int32_t n = 0;
    const std::int64_t size = WholeNumber(a.Size, "size");
    // 0 passes, as it asks for the first row's size. The check is made on 64 bits, before the
    // narrowing below: 4294967308 would otherwise wrap round to 12 and be accepted.
    if (size != 0 && (size < kMinRowSize || size > kMaxRowSize))
        throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(size));
    n = static_cast<std::int32_t>(size);
    const std::string file = Text(path, "path");
    // Must come before the options are read: it may change n from 0 to the first row's size.
    const std::vector<NamedRow> list = RowsOf(rows, n);
    const ExportRequest request = ReadExport(a, n, format == ExportFormat::Wav);
    // On a thread of its own, so that Ctrl-C ends a sound of minutes as it renders.
    std::optional<std::string> fault;
    RunContext run;
    Watch watch(run, py::none());
    RunWatched(run, watch, [&] {
        // The result is kept outside the lambda and looked at only once RunWatched has returned.
        // The last argument lets the writer ask whether the run has been told to stop.
        fault = WriteExport(format, list, n, request.Settings, request.SoundFont, file,
                            [&run] { return run.StopRequested(); });
    });
    // A failure to write is a RuntimeError, apart from the ValueError of a refused argument.
    if (fault) throw std::runtime_error(*fault);
}

// The staves of the rows as SVG text: quick, made with the interpreter's lock held.
std::string StaffPicture(const py::object& rows, const ExportArguments& a) {
    // The same size rule as in Write, here too with 0 left for RowsOf to replace.
    const std::int64_t size = WholeNumber(a.Size, "size");
    if (size != 0 && (size < kMinRowSize || size > kMaxRowSize))
        throw py::value_error("size takes 2 to 100 notes, not " + std::to_string(size));
    std::int32_t n = static_cast<std::int32_t>(size);
    const std::vector<NamedRow> list = RowsOf(rows, n);
    const ExportRequest request = ReadExport(a, n, false);
    return StaffSvg(list, n, request.Settings);
}

}  // namespace

// Each writes its file on a thread of its own without the interpreter's lock, once the rows and
// options are read, Ctrl-C looked at meanwhile; it returns nothing and keeps nothing.
void BindExports(py::module_& m) {
    const char* common =
        "`rows` is a Row, a form (a sequence of notes) or a list of them, each named in the file\n"
        "by its name (a sequence as the P form on its first note). The options are the\n"
        "command line's: size (of the scale; by default the row's), tempo (quarter notes a\n"
        "minute), program (General MIDI, 0-127), note0_hz, spelling (mixed, sharps, flats,\n"
        "meantone), register (octave, closest), key_range (low, high) and title.";
    // Defines one function for each score format. The inner lambda copies the format because it
    // lives on in the module after this function returns; the joined help text may be a temporary,
    // since pybind11 keeps its own copy.
    const auto bind = [&](const char* name, ExportFormat format, const char* what) {
        m.def(
            name,
            [format](const py::object& rows, const py::object& path, py::object size,
                     py::object tempo, py::object program, py::object note0Hz, py::object spelling,
                     py::object reg, py::object keyRange, py::object title) {
                // The braces fill ExportArguments by position, and its fields are all of one type:
                // a swapped pair would compile and pass one option as another. The two nulls at
                // the end are the peak and the SoundFont.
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
        "staff_svg",
        [](const py::object& rows, py::object size, py::object note0Hz, py::object spelling,
           py::object reg, py::object keyRange, py::object title) {
            // Nulls stand in the places of tempo and program, which a picture does not take, and
            // of the two sound options.
            return StaffPicture(
                rows, {std::move(size), py::object(), py::object(), std::move(note0Hz),
                       std::move(spelling), std::move(reg), std::move(keyRange), std::move(title),
                       py::object(), py::object()});
        },
        py::arg("rows"), py::arg("size") = 0, py::arg("note0_hz") = py::none(),
        py::arg("spelling") = "mixed", py::arg("register") = "octave",
        py::arg("key_range") = py::make_tuple(21, 108), py::arg("title") = "",
        (std::string("The staff of each row, one under another, as SVG text: the glyphs are "
                     "paths,\nso it shows in any browser or notebook with no font installed. "
                     "Made with the\ninterpreter's lock held (it takes milliseconds); it keeps "
                     "nothing.\n") +
         common)
            .c_str());
    // The SoundFont comes early among the Python arguments but last in ExportArguments; spelling
    // and title, not taken here, are passed as nulls.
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
