"""A row's pictures: the staff as SVG, as a notebook shows it, and as Chromium draws it."""
import os
import re
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ET
import zlib

import pytest

import dodeko

SVG = "{http://www.w3.org/2000/svg}"
HEAD, SHARP, FLAT, NATURAL = "gE0A2", "gE262", "gE260", "gE261"
ROW = [0, 1, 3, 2, 7, 10, 8, 4, 11, 5, 9, 6]


def glyphs(svg_text):
    """Each glyph drawn: its id and the point its transform moves it to."""
    root = ET.fromstring(svg_text)
    defined = {p.get("id") for p in root.iter(SVG + "path")}
    drawn = []
    for use in root.iter(SVG + "use"):
        ref = use.get("href")[1:]
        assert ref in defined, ref  # no glyph left without its outline
        x, y = map(float, re.match(r"translate\(([-\d.]+) ([-\d.]+)\)", use.get("transform")).groups())
        drawn.append((ref, x, y))
    return root, drawn


def test_the_staff_writes_each_sign_where_the_spelling_needs_it():
    # By hand, mixed spelling: C C# Eb D G Bb Ab E B F A F#, a natural where the line had a
    # sign before (E, B, A).
    _, drawn = glyphs(dodeko.staff_svg(dodeko.Row(ROW)))
    ids = [g for g, _, _ in drawn]
    assert ids.count(HEAD) == 12
    assert (ids.count(SHARP), ids.count(FLAT), ids.count(NATURAL)) == (2, 3, 3)
    # Each sign just left of its note, on its line or space.
    heads = [(x, y) for g, x, y in drawn if g == HEAD]
    for g, x, y in drawn:
        if g in (SHARP, FLAT, NATURAL):
            assert any(0 < hx - x < 30 and hy == y for hx, hy in heads), (g, x, y)
    # The forms one under another, each named.
    root, both = glyphs(dodeko.staff_svg([dodeko.Row(ROW), dodeko.Row(ROW).I()], title="Two"))
    assert [g for g, _, _ in both].count(HEAD) == 24
    assert root.find(SVG + "title").text == "Two"
    assert [t.text for t in root.iter(SVG + "text")][:1] == ["P0"]


def test_the_circle_draws_each_note_and_labels_each_step_with_its_interval(tmp_path):
    row = dodeko.Row(ROW)
    root = ET.fromstring(row.circle_svg())
    # The rim and a dot for every note; a chord for every step, labelled by its interval.
    assert len(root.findall(SVG + "circle")) == 1 + 12
    assert len(root.findall(SVG + "line")) == 11
    texts = [t.text for t in root.iter(SVG + "text")]
    assert sorted(texts[:11], key=int) == [str(i) for i in range(1, 12)]
    assert sorted(texts[11:23], key=int) == [str(i) for i in range(12)]
    assert texts[-1] == "from 0 to 6"
    assert root.find(SVG + "desc").text == "Row 0 1 3 2 7 10 8 4 11 5 9 6 on a circle of 12 notes"
    # The command line's picture, as from one door.
    subprocess.run([os.environ.get("DODEKO_CLI", "dodeko-cli"), "--analyze", ",".join(map(str, ROW)),
                    "--circle-svg", str(tmp_path / "c.svg")], check=True, capture_output=True)
    assert (tmp_path / "c.svg").read_text() == row.circle_svg()
    with pytest.raises(ValueError, match="notes_base takes 0 or 1"):
        row.circle_svg(notes_base=2)
    assert ET.fromstring(row.circle_svg(title="Op. 1")).find(SVG + "title").text == "Op. 1"


def test_a_notebook_shows_the_staff_the_circle_the_intervals_and_the_matrix():
    row = dodeko.Row(ROW)
    html = row._repr_html_()
    assert html.startswith('<div class="dodeko-row">\n<svg ') and html.count("<svg ") == 2
    assert "Intervals: 1 2 11 5 3 10 8 7 6 4 9 " in html
    assert html.count("<tr>") == 12
    assert row.staff_svg(spelling="sharps") == dodeko.staff_svg(row, spelling="sharps")
    with pytest.raises(ValueError, match="spelling"):
        row.staff_svg(spelling="none")


def read_png(path):
    """Width, height and a function giving a pixel's grey level, from an 8-bit PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.setdefault(kind, b"")
        chunks[kind] += data[at + 8:at + 8 + length]
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert depth == 8 and colour in (2, 6)
    step = 3 if colour == 2 else 4
    raw, rows, prior = zlib.decompress(chunks[b"IDAT"]), [], bytearray(width * step)
    stride = width * step + 1
    for r in range(height):
        kind, line = raw[r * stride], bytearray(raw[r * stride + 1:(r + 1) * stride])
        for i in range(len(line)):
            a = line[i - step] if i >= step else 0
            b, c = prior[i], prior[i - step] if i >= step else 0
            p = a + b - c
            pred = (a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c)
                    else b if abs(p - b) <= abs(p - c) else c)
            line[i] = (line[i] + (0, a, b, (a + b) // 2, pred)[kind]) & 0xFF
        rows.append(line)
        prior = line
    return width, height, lambda x, y: sum(rows[y][x * step:x * step + 3]) // 3


@pytest.mark.skipif(not shutil.which("chromium"), reason="Chromium is installed by the set-up")
def test_chromium_draws_every_glyph_where_the_svg_places_it(tmp_path):
    svg = dodeko.staff_svg(dodeko.Row(ROW))
    (tmp_path / "staff.svg").write_text(svg)
    subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu",
                    "--window-size=1000,150", "--screenshot=" + str(tmp_path / "staff.png"),
                    (tmp_path / "staff.svg").as_uri()],
                   check=True, capture_output=True, timeout=120, cwd=tmp_path,
                   env=dict(os.environ, HOME=str(tmp_path)))
    width, height, grey = read_png(tmp_path / "staff.png")
    assert (width, height) == (1000, 150)
    # Ink in the middle of every glyph's box, none well below the staff: no glyph missing,
    # no box or blank in its place.
    _, drawn = glyphs(svg)
    for g, x, y in drawn:
        if g == HEAD:
            box = [(int(x) + dx, int(y) + dy) for dx in range(2, 14) for dy in range(-4, 5)]
        else:
            box = [(int(x) + dx, int(y) + dy) for dx in range(0, 10) for dy in range(-12, 12)]
        assert sum(grey(px, py) < 100 for px, py in box) >= 8, (g, x, y)
    assert all(grey(x, 145) > 240 for x in range(0, width, 7))


def test_a_table_of_many_rows_draws_only_those_it_shows():
    every = dodeko.rows_array(10, "all", notes=[0])  # 362,880 rows
    table = dodeko.RowTable(every, limit=20)
    html = table._repr_html_()
    assert len(table) == 362880 and repr(table) == "RowTable(362880 rows)"
    assert html.count("<svg ") == 20 and html.endswith("<p>and 362860 more rows</p>\n")
    # A row of the table as the staff of that row draws it.
    first = dodeko.Row(list(every[0]))
    assert dodeko.staff_svg(first) in html
    with pytest.raises(ValueError, match="limit takes 1 to 1000"):
        dodeko.RowTable(every, limit=0)


def test_audio_is_the_wav_file_as_a_notebook_plays_it(tmp_path):
    display = pytest.importorskip("IPython.display")
    row = dodeko.Row(ROW)
    audio = row.audio(tempo=480)
    assert isinstance(audio, display.Audio)
    dodeko.to_wav(row, str(tmp_path / "row.wav"), tempo=480)
    assert audio.data == (tmp_path / "row.wav").read_bytes()


def test_any_title_gives_a_picture_that_parses():
    # Markup escaped, a control character (which XML cannot hold) dropped.
    root, _ = glyphs(dodeko.staff_svg(dodeko.Row(ROW), title="Row <1> & \x01\"two\""))
    assert root.find(SVG + "title").text == 'Row <1> & "two"'
