"""What the tests of the concordix module share: the runner it must agree with and the examples."""

import json
import os
import pathlib
import re
import subprocess

import pytest

RUNNER = os.environ.get("CONCORDIX_RUN", "concordix-run")
EXAMPLES = pathlib.Path(os.environ.get("CONCORDIX_EXAMPLES",
                                       pathlib.Path(__file__).resolve().parents[2] / "examples"))

# Each example with the counts a classic file needs.
EXAMPLE_FILES = [
    ("three-lobbies.txt", 3, 2),
    ("town-council.txt", 8, 10),
    ("town-council.csv", None, None),
    ("vote-trading-paradox.csv", None, None),
]


def count_arguments(lobbies, proposals):
    arguments = []
    if lobbies is not None:
        arguments += ["--lobbies", str(lobbies)]
    if proposals is not None:
        arguments += ["--proposals", str(proposals)]
    return arguments


def run_runner(*arguments):
    """concordix-run with these arguments: its exit status, output and standard error."""
    done = subprocess.run([RUNNER, *map(str, arguments)], capture_output=True, text=True,
                          check=False)
    return done.returncode, done.stdout, done.stderr


def runner_json(*arguments):
    """json.loads of concordix-run --json with these arguments, which must succeed."""
    status, out, err = run_runner("--json", *arguments)
    assert status == 0, err
    return json.loads(out)


def runner_problem(*arguments):
    """The runner's first message on a failure, without its "concordix-run: " prefix."""
    status, _, err = run_runner(*arguments)
    assert status != 0
    first = err.splitlines()[0]
    prefix = "concordix-run: "
    assert first.startswith(prefix)
    return first[len(prefix):]


def as_keywords(message):
    """A runner's message as the module says it: its counts named by keyword ("lobbies=3")."""
    message = re.sub(r"--(lobbies|proposals) (?=-?[0-9])", r"\1=", message)
    return re.sub(r"--(lobbies|proposals)\b", r"\1=", message)


@pytest.fixture
def write_file(tmp_path):
    """Writes bytes (or text) into a file of tmp_path and gives its path."""
    def write(name, content):
        path = tmp_path / name
        path.write_bytes(content.encode() if isinstance(content, str) else content)
        return path
    return write
