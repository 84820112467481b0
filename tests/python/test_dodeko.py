"""The Python module against the command line and the definitions of the row operations."""
import array
import json
import math
import os
import pydoc
import signal
import subprocess
import threading
import wave

import numpy
import pytest

import dodeko

CLI = os.environ.get("DODEKO_CLI", "dodeko-cli")


def cli(*args):
    """dodeko-cli's standard output and its last line on standard error."""
    done = subprocess.run([CLI, *args], capture_output=True, text=True, check=True)
    return done.stdout, (done.stderr.strip().splitlines() or [""])[-1]


def cli_count(*args):
    _, status = cli(*args, "--count")
    return int(status.split()[0].replace(",", ""))


def cli_rows(*args):
    text, _ = cli(*args, "-o", "-")
    return [tuple(int(x) for x in line.split(",")) for line in text.splitlines()]


KINDS = {"all": "all", "all-interval": "allint", "all-interval-1": "allint1"}


@pytest.mark.parametrize(
    "size, kind, options",
    [
        (9, "all", {}),
        (12, "all-interval", {}),
        (8, "all-interval-1", {}),
        (12, "all-interval", {"classes": "IRMQ"}),
        (12, "all-interval", {"where": "combinatorial=I"}),
        (10, "all", {"notes": (0, 3)}),
    ],
)
def test_counts_are_the_command_lines(size, kind, options):
    args = ["--size", str(size), "--type", KINDS[kind]]
    args += ["--notes", ",".join(map(str, options.get("notes", (0,))))]
    if "classes" in options:
        args += ["--classes", options["classes"]]
    if "where" in options:
        args += ["--where", options["where"]]
    assert dodeko.count(size=size, kind=kind, **options) == cli_count(*args)


def test_counts_past_64_bits_are_python_ints():
    # 29!: the orderings of the 29 notes after note 0.
    assert dodeko.count(size=30, kind="all") == 8841761993739701954543616000000


@pytest.mark.parametrize(
    "size, kind, options, args",
    [
        (8, "all-interval", {}, ["--type", "allint"]),
        (9, "all", {"where": "derived=3"}, ["--type", "all", "--where", "derived=3"]),
        # Unfiltered, the search writes the last three notes' six orders at once.
        (9, "all", {}, ["--type", "all"]),
    ],
)
def test_rows_are_the_files_rows(size, kind, options, args):
    want = cli_rows("--size", str(size), "--notes", "0", *args)
    assert want
    assert list(dodeko.rows(size=size, kind=kind, **options)) == want
    array = dodeko.rows_array(size=size, kind=kind, **options)
    assert array.dtype == numpy.uint8 and array.shape == (len(want), size)
    assert [tuple(int(x) for x in line) for line in array] == want
    # The same rows on two threads, in the same order.
    assert (dodeko.rows_array(size=size, kind=kind, threads=2, **options) == array).all()


def test_rows_array_refuses_past_its_limit():
    with pytest.raises(ValueError, match="more than 100 rows: raise max_rows"):
        dodeko.rows_array(size=8, kind="all", max_rows=100)
    assert len(dodeko.rows_array(size=8, kind="all", max_rows=5040)) == 5040


@pytest.mark.parametrize(
    "size, notes",
    [
        (5, [0, 2, 4, 1, 3]),
        (12, [0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6]),
        (12, [0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9]),
        (19, [0, 7, 14, 2, 9, 16, 4, 11, 18, 6, 13, 1, 8, 15, 3, 10, 17, 5, 12]),
    ],
)
def test_analyze_is_the_command_lines_json(size, notes):
    text, _ = cli("--size", str(size), "--analyze", ",".join(map(str, notes)), "--json")
    assert dodeko.analyze(dodeko.Row(notes, size=size)) == json.loads(text)


def test_row_operations_follow_their_definitions():
    n = 12
    notes = [0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6]
    row = dodeko.Row(notes)
    assert row.T(3).notes == tuple((x + 3) % n for x in notes)
    assert row.I().notes == tuple((-x) % n for x in notes)
    assert row.R().notes == tuple(reversed(notes))
    assert row.RI().notes == tuple(reversed([(-x) % n for x in notes]))
    assert row.M(5).notes == tuple(5 * x % n for x in notes)
    # Q: started just after the interval 6 (between 7 and 1? here 10 -> 4), which it keeps.
    i = next(k for k in range(n - 1) if (notes[k + 1] - notes[k]) % n == 6)
    assert row.Q().notes == tuple(notes[i + 1:] + notes[:i + 1])
    matrix = row.matrix()
    assert matrix.shape == (n, n)
    assert list(matrix[0]) == notes and list(matrix[:, 0]) == [(-x) % n for x in notes]
    # A worked example: Berg's Lyric Suite row is all-combinatorial? No: this All Int row is
    # the representative of its class of 16 under T, I, R, M and Q.
    assert row.class_of("IRMQ") == {
        "representative": tuple(notes), "orbit_size": 16, "is_representative": True,
        "group": "TIRMQ", "rotation_left_out": False}
    # Webern's Op. 24 row is derived from the trichord 3-3 [014].
    webern = dodeko.Row([11, 10, 2, 3, 7, 6, 8, 4, 5, 0, 1, 9])
    assert webern.derived(3) == [0, 1, 4]
    assert [s["forte"] for s in webern.segments(3)] == ["3-3"] * 4
    assert [s["interval_vector"] for s in webern.segments(3)] == [[1, 0, 1, 1, 0, 0]] * 4
    # Schoenberg's Op. 25 row: its first hexachord E F G Db Gb Eb is I-combinatorial, with the
    # inversion the matrix calls I11, which begins B Bb Ab D A C.
    op25 = dodeko.Row([4, 5, 7, 1, 6, 3, 8, 2, 11, 0, 9, 10])
    assert op25.combinatoriality()["forms"] == {"P": [], "I": ["I11"], "RI": [], "R": ["R4"]}
    assert set(op25.form("I11").notes[:6]) == set(range(12)) - set(op25.notes[:6])


def matrix_names(row, form):
    """The names the matrix gives a form, read off its lines and columns: more than one when
    the row is invariant (the chromatic row's RI is a P)."""
    m = row.matrix().tolist()
    names = set()
    for kind, lines in (("P", m), ("I", [list(c) for c in zip(*m)])):
        for line in lines:
            if tuple(line) == form.notes:
                names.add(f"{kind}{line[0]}")
            if tuple(reversed(line)) == form.notes:
                names.add(f"R{'I' if kind == 'I' else ''}{line[0]}")
    return names


def test_a_row_is_a_value_and_its_forms_are_named_as_its_matrix_names_them():
    # The inversion is about the first note, x -> 2*first - x, as the docstring says.
    assert dodeko.Row([1, 0, 2], size=3).I().notes == (1, 2, 0)
    op25 = dodeko.Row([4, 5, 7, 1, 6, 3, 8, 2, 11, 0, 9, 10])
    assert op25.I().notes == tuple((8 - x) % 12 for x in op25.notes)
    assert op25.RI() == op25.I().R() and op25.I().name == "I4" and op25.RI().name == "RI4"
    assert list(op25.matrix()[:, 0]) == list(op25.I().notes)
    # Any chain of T, I and R stays among the matrix's 48 forms, under the matrix's names.
    import random
    chooser = random.Random(5)
    for row in (op25, dodeko.Row([3, 0, 1, 2, 4], name="five"), dodeko.Row(range(13))):
        form = row
        for _ in range(300):
            form = chooser.choice([lambda f: f.T(chooser.randrange(-30, 30)), lambda f: f.I(),
                                   lambda f: f.R(), lambda f: f.RI()])(form)
            assert form.name in matrix_names(row, form)
            assert row.form(form.name) == form
    # A value: its size from its notes, equal and hashed by its notes, whatever its name.
    row = dodeko.Row([0, 2, 1])
    assert row.size == len(row) == 3 and list(row) == [0, 2, 1] and row[1:] == (2, 1)
    assert row.intervals == (2, 2)
    named = dodeko.Row((x for x in [3, 5, 4]), size=3, name="Mine").T(0)
    assert named.name == "P0" and dodeko.Row([0, 2, 1], name="Mine").name == "Mine"
    assert hash(row) == hash(dodeko.Row([0, 2, 1], name="Mine")) and len({row, named}) == 1
    assert row != dodeko.Row([0, 2, 1, 3]) and row != (0, 2, 1)
    assert eval(repr(op25.I()), {"dodeko": dodeko}) == op25.I()
    assert dodeko.Row(numpy.array([2, 0, 1], dtype=numpy.uint8)).notes == (2, 0, 1)
    assert op25.intervals == tuple((b - a) % 12 for a, b in zip(op25.notes, op25.notes[1:]))
    assert op25.pitch_names()[:4] == ["E4", "F4", "G4", "C#4"]
    assert op25.pitch_names(spelling="flats")[3] == "Db4"
    assert op25.M(5).name == "M5 of P4" and op25.M(5).T(1).name == "P9"


def test_classes_leave_q_out_of_rows_that_are_not_all_int():
    # One tritone, so that Q could be applied, but not every interval: no All Int row.
    row = dodeko.Row([0, 1, 2, 3, 4, 5, 11, 10, 9, 8, 7, 6])
    left = row.class_of("IRQ")
    assert left["group"] == "TIR" and left["rotation_left_out"]
    assert {k: left[k] for k in ("representative", "orbit_size")} == \
        {k: row.class_of("IR")[k] for k in ("representative", "orbit_size")}
    assert row.invariances("IRMQ") == row.invariances("IRM") == ["R"]
    report = dodeko.analyze(row, group="IRQ")["class"]
    assert report["orbit_size"] == left["orbit_size"] and report["rotation_left_out"]


def test_set_classes_of_any_notes_and_the_version():
    assert dodeko.set_class([0, 4, 7]) == {
        "notes": [0, 4, 7], "prime_form": [0, 3, 7], "forte": "3-11",
        "set_class": "3-11 [037]", "interval_vector": [0, 0, 1, 1, 1, 0]}
    assert dodeko.set_class({13, 11, 12, 1})["prime_form"] == [0, 1, 2]  # repeats as one
    # At 19 notes, no Forte name, and one prime form for every T and I of the set, itself one.
    notes = [0, 6, 11, 12]
    prime = dodeko.set_class(notes, size=19)["prime_form"]
    images = [sorted((s * x + t) % 19 for x in notes) for t in range(19) for s in (1, -1)]
    assert prime in images and dodeko.set_class(notes, size=19)["forte"] is None
    assert all(dodeko.set_class(image, size=19)["prime_form"] == prime for image in images)
    webern = dodeko.Row([11, 10, 2, 3, 7, 6, 8, 4, 5, 0, 1, 9])
    for segment in webern.segments(3, contiguous=True):
        assert dodeko.set_class(segment["notes"])["prime_form"] == segment["prime_form"]
    assert "dodeko-cli " + dodeko.__version__ == cli("--version")[0].strip()


def test_progress_true_shows_a_tqdm_bar(capsys):
    assert dodeko.count(size=12, progress=True) == 3856
    assert "100%" in capsys.readouterr().err


def test_ctrl_c_stops_a_search_that_finds_no_row():
    # Every All Int row from note 0 ends on n/2: one that has it second has no completion,
    # which the search finds only by trying them all.
    # The signal comes from another thread, as a terminal's would, while the search runs
    # without the interpreter's lock: its first report of progress says it does.
    seen = []

    def progress(share):
        if not seen:
            seen.append(share)
            threading.Thread(target=os.kill, args=(os.getpid(), signal.SIGINT)).start()

    with pytest.raises(KeyboardInterrupt):
        for _ in dodeko.rows(size=22, kind="all-interval", notes=(0, 11), progress=progress):
            pass
    assert seen
    with pytest.raises(KeyboardInterrupt):
        seen.clear()
        dodeko.count(size=22, kind="all-interval", notes=(0, 11), progress=progress)


def test_a_file_reads_as_the_search_wrote_it(tmp_path):
    path = tmp_path / "allint-10.txt"
    cli("--size", "10", "--type", "allint", "--notes", "0", "--save", "notes,intervals",
        "--separate-fields", "-o", str(path))
    want = list(dodeko.rows(size=10))
    f = dodeko.open_rows(str(path), layout={"intervals": True, "separate_fields": True})
    assert len(f) == len(want)
    assert f[0] == want[0] and f[-1] == want[-1]
    assert f[3:9:2] == want[3:9:2]
    assert list(f) == want
    # Rows holding the intervals 1, 2 from their first note, against the definition.
    found = f.find("1 2", intervals=True, position=1)
    assert found == [i for i, r in enumerate(want)
                     if (r[1] - r[0]) % 10 == 1 and (r[2] - r[1]) % 10 == 2]
    with pytest.raises(IndexError):
        f[len(want)]


def test_a_file_cut_short_while_open_raises_and_does_not_crash(tmp_path):
    path = tmp_path / "all-8.txt"
    cli("--size", "8", "--type", "all", "--notes", "0", "-o", str(path))
    f = dodeko.open_rows(str(path))
    assert len(f) == 5040
    os.truncate(path, path.stat().st_size // 2)
    with pytest.raises(RuntimeError, match="changed on disk"):
        f[5000]
    with pytest.raises(RuntimeError):
        list(f)
    with pytest.raises(ValueError, match="cannot read"):
        dodeko.open_rows(str(tmp_path / "none.txt"))


@pytest.mark.parametrize(
    "notes, options, args",
    [
        ([0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6], {"tempo": 90, "program": 11},
         ["--tempo", "90", "--program", "11"]),
        ([0, 7, 14, 2, 9, 16, 4, 11, 18, 6, 13, 1, 8, 15, 3, 10, 17, 5, 12],
         {"register": "closest", "spelling": "meantone", "note0_hz": 440.0},
         ["--size", "19", "--register", "closest", "--spelling", "meantone",
          "--note0-hz", "440"]),
    ],
)
def test_exports_are_the_command_lines_files(tmp_path, notes, options, args):
    row = dodeko.Row(notes, size=len(notes))
    for function, flag, name in ((dodeko.to_midi, "--midi", "r.mid"),
                                 (dodeko.to_musicxml, "--musicxml", "r.musicxml"),
                                 (dodeko.to_lilypond, "--ly", "r.ly")):
        ours, theirs = tmp_path / ("py-" + name), tmp_path / ("cli-" + name)
        function(row, str(ours), **options)
        cli(*args, "--analyze", ",".join(map(str, notes)), flag, str(theirs))
        assert ours.read_bytes() == theirs.read_bytes(), name
    staff = dict((k, v) for k, v in options.items() if k not in ("tempo", "program"))
    cli(*args, "--analyze", ",".join(map(str, notes)), "--svg", str(tmp_path / "cli.svg"))
    assert dodeko.staff_svg(row, **staff) == (tmp_path / "cli.svg").read_text()


def test_exports_take_lists_titles_and_a_wav_level(tmp_path):
    row = dodeko.Row([0, 11, 7, 8, 3, 1, 2, 10, 6, 5, 4, 9])
    dodeko.to_musicxml([row, row.I(), list(row.R().notes)], str(tmp_path / "r.musicxml"),
                       title="Three forms")
    text = (tmp_path / "r.musicxml").read_text()
    assert text.count("<measure ") == 3 and "<work-title>Three forms</work-title>" in text
    # Each row of a list by its name: its form, or the name given; a bare list as a P.
    opus = dodeko.Row([4, 5, 7, 1, 6, 3, 8, 2, 11, 0, 9, 10], name="Op. 25")
    rows = [row, row.I().T(2), opus, opus.RI(), list(row.R().notes)]
    dodeko.to_midi(rows, str(tmp_path / "r.mid"))
    csv = subprocess.run(["midicsv", str(tmp_path / "r.mid")], capture_output=True, text=True,
                         check=True).stdout
    markers = [line.split(", ", 3)[3].strip('"') for line in csv.splitlines()
               if ", Marker_t, " in line]
    assert markers == ["P0", "I2", "Op. 25", "RI4", "P9"]
    assert ', Title_t, "Rows"' in csv
    dodeko.to_midi(opus, str(tmp_path / "one.mid"))
    assert ', Title_t, "Op. 25"' in subprocess.run(
        ["midicsv", str(tmp_path / "one.mid")], capture_output=True, text=True).stdout
    # No title nor name makes a file that an XML parser refuses.
    import xml.etree.ElementTree as ElementTree
    strange = dodeko.Row(range(12), name="a\x01b\tc & <d>\ufffe")
    dodeko.to_musicxml(strange, str(tmp_path / "s.musicxml"), title="T\x00\x1bi\u00e9\r\n")
    score = ElementTree.parse(str(tmp_path / "s.musicxml")).getroot()
    assert score.find("work/work-title").text == "Ti\u00e9  "
    assert score.find(".//direction-type/words").text == "ab c & <d>"
    dodeko.to_wav(row, str(tmp_path / "r.wav"), soundfont="/usr/share/sounds/sf2/TimGM6mb.sf2",
                  peak_db=-6)
    with wave.open(str(tmp_path / "r.wav")) as w:
        samples = array.array("h", w.readframes(w.getnframes()))
    assert abs(20 * math.log10(max(abs(x) for x in samples) / 32767) + 6) < 0.1


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: dodeko.count(size=101), "size takes 2 to 100 notes, not 101"),
        (lambda: dodeko.count(kind="twelve"), "kind takes all, all-interval or all-interval-1"),
        (lambda: dodeko.count(notes=(0, 4, 7, 4)), "Duplicated note! (notes: note 4 of the row, 4)"),
        (lambda: dodeko.count(notes=(0, 4, 8)),
         "Duplicated interval ! (notes: interval 2 of the row"),
        (lambda: dodeko.count(notes=(0, 1), intervals=(2,)), "intervals takes at most one note"),
        (lambda: dodeko.count(classes="IX"), "I, R, M and Q"),
        (lambda: dodeko.count(where="colour=red"), "colour"),
        (lambda: dodeko.count(threads=0), "threads takes 1 to 1024, not 0"),
        (lambda: dodeko.Row([0, 1, 2], size=12), "a row of 12 notes takes 12 notes, not 3"),
        (lambda: dodeko.Row([0, 1, 1], size=3), "Duplicated note!"),
        (lambda: dodeko.Row(list(range(12))).M(2), "M takes a unit of 12 notes"),
        (lambda: dodeko.Row(list(range(12))).Q(), "Q takes a row with the interval 6 once"),
        (lambda: dodeko.Row(list(range(12))).invariances("IZ"), "a group takes"),
        (lambda: dodeko.to_midi([0, 1, 1], "/dev/null"), "Duplicated note! (notes: note 3"),
        (lambda: dodeko.to_midi([[0, 1, 2], [0, 1]], "/dev/null"),
         "row 2: a row of 3 notes takes 3 notes, not 2"),
        (lambda: dodeko.to_midi([dodeko.Row(range(3)), dodeko.Row(range(4))], "/dev/null"),
         "row 2: a row of 4 notes, where the rows have 3"),
        (lambda: dodeko.Row(range(12)).form("Q3"), "a form is P, I, R or RI"),
        (lambda: dodeko.to_midi(dodeko.Row(list(range(12))), "/dev/null", spelling="x"),
         "spelling takes mixed, sharps, flats or meantone"),
        (lambda: dodeko.to_midi(dodeko.Row(list(range(12))), "/dev/null", key_range=(60, 70)),
         "key_range takes two MIDI keys"),
        (lambda: dodeko.to_midi(dodeko.Row(list(range(12))), "/dev/null", spelling="meantone"),
         "spelling meantone takes a scale of 19 or 31 notes"),
        (lambda: dodeko.to_wav(dodeko.Row(list(range(12))), "/dev/null", soundfont="/nowhere.sf2"),
         "/nowhere.sf2"),
    ],
)
def test_refused_input_raises_value_error(call, message):
    with pytest.raises(ValueError) as refused:
        call()
    assert message in str(refused.value)


def test_every_function_has_a_docstring():
    page = pydoc.render_doc(dodeko, renderer=pydoc.plaintext)
    for name in ("rows", "rows_array", "count", "analyze", "Row", "class_of", "combinatoriality"):
        assert name in page
    for name in ("rows", "rows_array", "count", "analyze", "Row", "open_rows", "RowsFile",
                 "to_midi", "to_musicxml", "to_lilypond", "to_wav"):
        assert getattr(dodeko, name).__doc__
    for name in ("T", "I", "R", "RI", "M", "Q", "matrix", "class_of", "invariances",
                 "combinatoriality", "segments", "derived"):
        assert getattr(dodeko.Row, name).__doc__, name


# One check behind both front ends: the same bad value refused in the same words, the option
# named as each spells it.
CLI_NAMES = {"--tempo": "tempo", "--program": "program", "--note0-hz": "note0_hz",
             "--spelling": "spelling", "--register": "register", "--key-range": "key_range",
             "--wav-peak": "peak_db", "--soundfont": "soundfont", "--size": "size",
             "--notes": "notes", "--intervals": "intervals", "--threads": "threads",
             "--classes": "classes"}


def cli_refusal(*args):
    done = subprocess.run([CLI, *args], capture_output=True, text=True)
    assert done.returncode == 2, done.stderr
    text = done.stderr.strip().removeprefix("dodeko-cli: ")
    for cli_name, python_name in CLI_NAMES.items():
        text = text.replace(cli_name, python_name)
    return text


ROW12 = [0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6]


@pytest.mark.parametrize(
    "args, options",
    [
        (["--tempo", "0"], {"tempo": 0}),
        (["--tempo", "1001"], {"tempo": 1001}),
        (["--tempo", "5000000000"], {"tempo": 5000000000}),
        (["--program", "-1"], {"program": -1}),
        (["--program", "128"], {"program": 128}),
        (["--note0-hz", "7.9"], {"note0_hz": 7.9}),
        (["--note0-hz", "12000.5"], {"note0_hz": 12000.5}),
        (["--note0-hz", "nan"], {"note0_hz": float("nan")}),
        (["--spelling", "x"], {"spelling": "x"}),
        (["--spelling", "meantone"], {"spelling": "meantone"}),
        (["--register", "up"], {"register": "up"}),
        (["--key-range", "60,70"], {"key_range": (60, 70)}),
        (["--key-range", "0,127"], {"key_range": (0, 127)}),
    ],
)
def test_export_refusals_are_the_command_lines(tmp_path, args, options):
    want = cli_refusal("--analyze", ",".join(map(str, ROW12)), "--midi", str(tmp_path / "c.mid"),
                       *args)
    with pytest.raises(ValueError) as refused:
        dodeko.to_midi(dodeko.Row(ROW12), str(tmp_path / "p.mid"), **options)
    assert str(refused.value) == want
    assert not (tmp_path / "p.mid").exists() and not (tmp_path / "c.mid").exists()


@pytest.mark.parametrize(
    "args, options",
    [
        (["--wav-peak", "0.5"], {"peak_db": 0.5}),
        (["--wav-peak", "-61"], {"peak_db": -61}),
        (["--soundfont", "/nowhere.sf2"], {"soundfont": "/nowhere.sf2"}),
    ],
)
def test_sound_refusals_are_the_command_lines(tmp_path, args, options):
    want = cli_refusal("--analyze", ",".join(map(str, ROW12)), "--wav", str(tmp_path / "c.wav"),
                       *args)
    with pytest.raises(ValueError) as refused:
        dodeko.to_wav(dodeko.Row(ROW12), str(tmp_path / "p.wav"), **options)
    assert str(refused.value) == want


@pytest.mark.parametrize(
    "args, options",
    [
        (["--size", "101"], {"size": 101}),
        (["--size", "1"], {"size": 1}),
        (["--notes", "0,4,7,4"], {"notes": (0, 4, 7, 4)}),
        (["--notes", "0,1", "--intervals", "2"], {"notes": (0, 1), "intervals": (2,)}),
        (["--threads", "0"], {"threads": 0}),
        (["--threads", "1025"], {"threads": 1025}),
    ],
)
def test_run_refusals_are_the_command_lines(args, options):
    want = cli_refusal("--count", "--type", "allint", *args)
    with pytest.raises(ValueError) as refused:
        dodeko.count(**options)
    assert str(refused.value) == want


def test_threads_sharing_one_iterator_take_every_row_once():
    # As from a queue: each row goes to one thread, none is lost or read twice, nothing breaks.
    want = dodeko.rows_array(size=10, kind="all", notes=(0, 1))
    it = dodeko.rows(size=10, kind="all", notes=(0, 1), threads=2)
    taken = [[] for _ in range(8)]

    def take(mine):
        for row in it:
            mine.append(row)

    workers = [threading.Thread(target=take, args=(mine,)) for mine in taken]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    got = sorted(row for mine in taken for row in mine)
    assert got == sorted(tuple(int(x) for x in row) for row in want)


def test_an_interrupted_iterator_raises_from_then_on():
    def progress(share):
        raise KeyboardInterrupt

    it = dodeko.rows(size=22, kind="all-interval", notes=(0, 11), progress=progress)
    with pytest.raises(KeyboardInterrupt):
        next(it)
    # Its search has stopped: going on would end early and look complete.
    for _ in range(2):
        with pytest.raises(RuntimeError, match="interrupted"):
            next(it)


def test_a_file_that_grew_keeps_its_lines_and_positions_are_checked(tmp_path):
    path = tmp_path / "all-6.txt"
    cli("--size", "6", "--notes", "0", "-o", str(path))
    f = dodeko.open_rows(str(path))
    row = f[101]
    with open(path, "a") as more:
        more.write("0,1,2,3,4,5\r\n" * 10)
    assert f[101] == row and len(f) == 120
    for position in (2**31 - 1, -1, 7):
        with pytest.raises(ValueError, match="position takes 0"):
            f.find("0 1", position=position)
    with pytest.raises(TypeError):
        f.find("0 1", position=1.5)
    assert f.find("0 1", position=1) == [i for i in range(120) if f[i][1] == 1]


def test_a_find_and_an_index_report_progress_and_stop_on_what_it_raises(tmp_path):
    path = tmp_path / "all-9.txt"
    cli("--size", "9", "--notes", "0", "-o", str(path))
    shares = []
    f = dodeko.open_rows(str(path), progress=shares.append)
    assert shares[0] == 0.0 and shares[-1] == 1.0
    shares.clear()
    assert len(f.find("0 1", position=1, progress=shares.append)) == 5040
    assert shares[0] == 0.0 and shares[-1] == 1.0

    class Stop(Exception):
        pass

    def stop(share):
        shares.append(share)
        raise Stop

    shares.clear()
    with pytest.raises(Stop):
        f.find("0 1", progress=stop)
    assert 1.0 not in shares  # ended, not run to its end
    with pytest.raises(Stop):
        dodeko.open_rows(str(path), progress=stop)


def test_a_transposition_of_any_size_is_reduced_first():
    row = dodeko.Row(list(range(12)))
    assert row.T(2**31 - 1) == row.T((2**31 - 1) % 12)
    assert row.T(-1).notes[0] == 11 and row.M(5 + 12 * 10**20) == row.M(5)


@pytest.mark.parametrize(
    "call, error, message",
    [
        (lambda: dodeko.count(notes=[2**70]), ValueError, "notes is out of range"),
        (lambda: dodeko.count(notes=b"01"), TypeError, "notes takes a sequence of ints or a str"),
        (lambda: dodeko.count(classes=5), TypeError, "classes takes a str, not int"),
        (lambda: dodeko.count(classes=""), ValueError, "classes takes a group"),
        (lambda: dodeko.count(where=[1, 2]), TypeError, "where takes a str"),
        (lambda: dodeko.count(threads="2"), TypeError, "threads takes an int, not str"),
        (lambda: dodeko.count(threads=1.5), TypeError, "threads takes an int, not float"),
        (lambda: dodeko.count(threads=2**40), ValueError, "threads takes 1 to 1024"),
        (lambda: dodeko.count(size="12"), TypeError, "size takes an int"),
        (lambda: dodeko.count(kind="allint", classes="IX"), ValueError, "classes: classes take"),
        (lambda: dodeko.to_midi(ROW12, "/dev/null", tempo="90"), TypeError, "tempo takes an int"),
        (lambda: dodeko.to_midi(ROW12, "/dev/null", key_range=60), TypeError, "key_range takes"),
        (lambda: dodeko.open_rows(__file__, layout={"size": "x"}), TypeError, "size takes an int"),
        (lambda: dodeko.open_rows(__file__, layout={"list_separator": ""}), ValueError,
         "list_separator takes one character"),
        (lambda: dodeko.open_rows(__file__, layout={"sise": 12}), ValueError,
         "the layout has no key sise"),
        (lambda: dodeko.open_rows(__file__, layout={"notes_base": 7, "size": 12}), ValueError,
         "notes_base takes 0 or 1, not 7"),
        (lambda: dodeko.open_rows(__file__, layout=[1]), TypeError, "layout takes a dict"),
    ],
)
def test_wrong_types_raise_type_error_and_wrong_values_value_error(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert type(raised.value) is error and message in str(raised.value)


def test_progress_false_shows_nothing_and_kinds_take_the_command_lines_names(tmp_path, capsys):
    assert dodeko.count(size=12, progress=False) == 3856
    assert capsys.readouterr().err == ""
    assert dodeko.count(size=12, kind="allint") == dodeko.count(size=12, kind="all-interval")
    assert dodeko.count(size=8, kind="allint1") == dodeko.count(size=8, kind="all-interval-1")
    empty = tmp_path / "empty.txt"
    empty.write_text("")
    with pytest.raises(ValueError, match="the file is empty"):
        dodeko.open_rows(str(empty))
