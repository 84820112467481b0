"""dodeko.properties: the columns of many rows, each equal to what Row says one by one."""
import numpy
import pytest

import dodeko


def row_says(row, group, k):
    """The properties as Row gives them, in the columns' terms."""
    combinatorial = row.combinatoriality() or {}
    segments = row.segments(k) if k and row.size % k == 0 else []
    derived = row.derived(k) if segments else None
    return (tuple(row.class_of(group)["representative"]), sorted(row.invariances(group)),
            [f for f in ("P", "I", "RI", "R") if combinatorial.get(f)],
            [s["forte"] or "[" + ",".join(map(str, s["prime_form"])) + "]" for s in segments],
            derived)


def columns_say(p, i):
    flags = p["invariance_flags"]
    names = p["class_names"]
    derived = p["derived"][i]
    return (tuple(int(x) for x in p["class"][i]),
            sorted(f.name for f in flags if int(p["invariances"][i]) & f.value),
            [f.name for f in p["combinatorial_flags"] if int(p["combinatorial"][i]) & f.value],
            [names[c] for c in p["segment_classes"][i]],
            derived)


@pytest.mark.parametrize("size, kind, group, k", [
    (12, "all-interval", "IRMQ", 6),   # every All Int row of 12 from note 0
    (12, "all-interval", "IR", 3),
    (8, "all", "IRM", 4),              # every All row of 8 from note 0
    (9, "all", "I", 3),
    (14, "all-interval", "IRM", 7),    # prime forms where no Forte name exists
])
def test_the_columns_are_what_each_row_says(size, kind, group, k):
    rows = dodeko.rows_array(size, kind, notes=[0])
    if len(rows) > 6000:
        rows = rows[::len(rows) // 6000]
    p = dodeko.properties(rows, group=group, segment_size=k, threads=3)
    assert p["class"].shape == rows.shape
    for i, notes in enumerate(rows):
        row = dodeko.Row(list(notes))
        ours, theirs = columns_say(p, i), row_says(row, group, k)
        derived_names = None if p["derived"][i] < 0 else p["class_names"][p["derived"][i]]
        assert ours[:4] == theirs[:4], (list(notes), ours, theirs)
        if theirs[4] is None:
            assert derived_names is None
        else:
            assert derived_names in (p["class_names"][p["segment_classes"][i][0]],)
    # The same columns on one thread as on many.
    one = dodeko.properties(rows, group=group, segment_size=k, threads=1)
    for key in ("class", "invariances", "combinatorial", "segment_classes", "derived"):
        assert numpy.array_equal(one[key], p[key]), key
    assert one["class_names"] == p["class_names"]


def test_a_frame_a_file_and_refusals(tmp_path):
    pandas = pytest.importorskip("pandas")
    rows = dodeko.rows_array(12, "all-interval", notes=[0])
    frame = dodeko.properties(rows, as_frame=True)
    assert len(frame) == 3856 and list(frame.columns)[:3] == ["class", "invariances", "combinatorial"]
    assert isinstance(frame["segment_1"].dtype, pandas.CategoricalDtype)
    assert frame["segment_1"].value_counts().sum() == 3856
    # From a file, as open_rows reads it: the same columns.
    path = tmp_path / "allint.txt"
    with open(path, "w", newline="") as f:
        for r in rows:
            f.write(",".join(map(str, r)) + "\r\n")
    from_file = dodeko.properties(dodeko.open_rows(str(path)))
    assert numpy.array_equal(from_file["class"], dodeko.properties(rows)["class"])
    with pytest.raises(ValueError, match="group takes"):
        dodeko.properties(rows, group="X")
    with pytest.raises(ValueError, match="2-D array"):
        dodeko.properties(numpy.zeros(5, dtype=numpy.uint8))
    with pytest.raises(ValueError, match="not 12 different notes"):
        dodeko.properties(numpy.zeros((2, 12), dtype=numpy.uint8))
