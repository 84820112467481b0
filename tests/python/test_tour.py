"""The tour notebook runs from end to end in a real kernel, and shows what it says it shows."""
import json
import os
import pathlib
import subprocess
import sys

import pytest

TOUR = pathlib.Path(__file__).resolve().parents[2] / "docs" / "tour.ipynb"


def test_the_tour_runs_and_shows_its_staff_plot_and_counts(tmp_path):
    pytest.importorskip("nbconvert")
    pytest.importorskip("ipykernel")
    env = dict(os.environ, HOME=str(tmp_path), MPLBACKEND="module://matplotlib_inline.backend_inline")
    # The module the tests import, wherever it was built, for the kernel too.
    import dodeko
    env["PYTHONPATH"] = os.pathsep.join(
        [os.path.dirname(dodeko.__file__), env.get("PYTHONPATH", "")])
    subprocess.run([sys.executable, "-m", "nbconvert", "--execute", "--to", "notebook",
                    "--ExecutePreprocessor.timeout=300", "--output", str(tmp_path / "ran.ipynb"),
                    str(TOUR)], check=True, capture_output=True, env=env, timeout=600)
    cells = [c for c in json.loads((tmp_path / "ran.ipynb").read_text())["cells"]
             if c["cell_type"] == "code"]
    outputs = [o for c in cells for o in c["outputs"]]
    assert not [o for o in outputs if o["output_type"] == "error"]
    assert all(c["outputs"] for c in cells), "a cell showed nothing"
    data = [o.get("data", {}) for o in outputs]
    html = ["".join(d["text/html"]) for d in data if "text/html" in d]
    assert any("<svg " in h and "Intervals: 1 2 11 5 3 10 8 7 6 4 9" in h for h in html)
    assert any("<audio" in h for h in html)
    assert any(d.get("image/png") for d in data), "the plot's picture is missing"
    assert "".join(data[-1]["text/plain"]) == "7492"  # A364237 at 14
