"""concordix.read reads a file as concordix-run does, and refuses what it refuses with its message."""

import os
import subprocess
import sys
import textwrap

import concordix
import pytest

from conftest import (EXAMPLES, EXAMPLE_FILES, RUNNER, as_keywords, count_arguments, run_runner,
                      runner_json, runner_problem)

NAMED_HEADER = "lobby,Bridge,Park,weight\r\n"
# Values that the run narrows: given in full, counted at fewer bits.
WIDE_FILE = NAMED_HEADER + "Shops,70000,1,200\r\nHomes,-3,2,1\r\n"


@pytest.mark.parametrize("name, lobbies, proposals", EXAMPLE_FILES)
def test_an_example_reads_and_runs_as_the_runner_does(name, lobbies, proposals):
    path = EXAMPLES / name
    table = concordix.read(str(path), lobbies, proposals)
    expected = runner_json(*count_arguments(lobbies, proposals), path)
    assert concordix.run(table) == expected
    assert (table.lobbies, table.proposals) == (expected["lobbies"], expected["proposals"])
    assert table.lobby_names == expected["lobby_names"]
    assert table.proposal_names == expected["proposal_names"]
    assert table.opinions == expected["before"]["opinions"]
    assert table.warnings == []


# Files whose reading warns: the table keeps the warnings as the runner says them.
WARNING_CASES = [
    # Counts above the limits are cut, proposals first.
    ("cut.txt", "  1  2  3\r\n  4  5  6\r\n", 9, 12),
    ("cut.txt", "  1  2  3\r\n  4  5  6\r\n", 2, 2**40),
    # Lines ending in CR alone: the file is read as one line.
    ("cr.txt", "  1  2  3\r  4  5  6\r", 2, 2),
    ("wide.csv", WIDE_FILE, None, None),
]


@pytest.mark.parametrize("name, content, lobbies, proposals", WARNING_CASES)
def test_the_warnings_of_a_read_are_the_runners(write_file, name, content, lobbies, proposals):
    path = write_file(name, content)
    table = concordix.read(path, lobbies=lobbies, proposals=proposals)
    status, _, err = run_runner(*count_arguments(lobbies, proposals), path)
    assert status == 0
    said = [line.removeprefix("concordix-run: warning: ") for line in err.splitlines()]
    assert said and table.warnings == said
    assert concordix.run(table) == runner_json(*count_arguments(lobbies, proposals), path)


def test_values_stay_as_given_where_the_run_narrows_them(write_file):
    table = concordix.read(write_file("wide.csv", WIDE_FILE))
    assert table.opinions == [[70000, 1], [-3, 2]]
    assert table.weights == [200, 1]
    assert concordix.run(table)["warnings"][1] == {
        "lobby": 1, "proposal": None, "value": 200, "counts_as": -56}


# What cannot be read: the file's name and content (None: no such file), the
# counts given, and the exception that carries the runner's message.
PROBLEM_CASES = [
    ("classic.txt", "  1  2  3\r\n", 1, None, ValueError),
    ("classic.txt", "  1  2  3\r\n", None, 2, ValueError),
    ("classic.txt", "  1  2  3\r\n", -1, 2, ValueError),
    ("classic.txt", "  1  x  3\r\n", 1, 2, ValueError),
    ("named.csv", NAMED_HEADER + "Shops,1,2,3\r\n", 2, None, ValueError),
    ("named.csv", NAMED_HEADER + "Shops,1,2,3\r\n", None, 3, ValueError),
    ("named.csv", NAMED_HEADER + "Shops,1,2.5,3\r\n", None, None, ValueError),
    ("named.csv", NAMED_HEADER + "Shops,1,2\r\n", None, None, ValueError),
    ("named.csv", "lobby,weight\r\n", None, None, ValueError),
    ("missing.csv", None, None, None, OSError),
    ("missing.txt", None, 1, 1, OSError),
]


@pytest.mark.parametrize("name, content, lobbies, proposals, refusal", PROBLEM_CASES)
def test_a_file_that_cannot_be_read_is_refused_with_the_runners_message(
        tmp_path, write_file, name, content, lobbies, proposals, refusal):
    path = tmp_path / name if content is None else write_file(name, content)
    with pytest.raises(refusal) as raised:
        concordix.read(path, lobbies, proposals)
    assert str(raised.value) == as_keywords(
        runner_problem(*count_arguments(lobbies, proposals), path))


@pytest.mark.parametrize("counts", [(1, 1), (None, None)], ids=["with counts", "without"])
def test_a_folder_is_no_file(tmp_path, counts):
    with pytest.raises(OSError) as raised:
        concordix.read(tmp_path, *counts)
    assert str(raised.value) == runner_problem(*count_arguments(*counts), tmp_path)
    assert "is a folder" in str(raised.value)


def test_an_empty_file_name_is_no_file():
    with pytest.raises(ValueError, match="^the file name is empty"):
        concordix.read("")


# A NUL byte ends the name for the system: refused as open() refuses it, not
# taken as the file named by what comes before it.
@pytest.mark.parametrize("path", [b"x\x00whatever", "y\x00.txt"])
def test_a_name_with_a_nul_byte_is_refused_as_open_refuses_it(tmp_path, monkeypatch, path):
    monkeypatch.chdir(tmp_path)
    for name in ("x", "y"):
        (tmp_path / name).write_text("  1  2  3\r\n")
    with pytest.raises(ValueError) as opened:
        open(path)
    with pytest.raises(ValueError) as raised:
        concordix.read(path, 1, 2)
    assert str(raised.value) == str(opened.value)


def test_a_count_far_below_zero_is_quoted_as_given(write_file):
    with pytest.raises(ValueError) as raised:
        concordix.read(write_file("classic.txt", "  1  2  3\r\n"), lobbies=-2**70, proposals=2)
    assert str(raised.value).endswith("not " + str(-2**70))


def read_standard_input(stdin, preexec_fn=None):
    """concordix.read("-") in a child whose standard input is stdin: its exception's type and text."""
    script = textwrap.dedent("""
        import concordix
        try:
            concordix.read("-", 1, 1)
            print("read")
        except Exception as error:
            print(type(error).__name__, error, sep=": ")
    """)
    done = subprocess.run([sys.executable, "-c", script], stdin=stdin, preexec_fn=preexec_fn,
                          capture_output=True, text=True, timeout=60, check=True)
    return done.stdout.strip()


def runner_reading_standard_input(stdin, preexec_fn=None):
    done = subprocess.run([RUNNER, "--lobbies", "1", "--proposals", "1", "-"], stdin=stdin,
                          preexec_fn=preexec_fn, capture_output=True, text=True, timeout=60)
    assert done.returncode == 1
    return done.stderr.splitlines()[0].removeprefix("concordix-run: ")


def close_standard_input():
    os.close(0)


# Standard input that cannot be read is an OSError with the runner's words, never an empty table.
# (Python itself does not start on a folder as its standard input.)
@pytest.mark.parametrize("how", ["closed", "write only"])
def test_standard_input_that_cannot_be_read_is_an_os_error(how):
    if how == "closed":
        said = read_standard_input(None, close_standard_input)
        expected = runner_reading_standard_input(None, close_standard_input)
    else:
        descriptor = os.open(os.devnull, os.O_WRONLY)
        try:
            said = read_standard_input(descriptor)
            expected = runner_reading_standard_input(descriptor)
        finally:
            os.close(descriptor)
    assert expected.startswith("standard input could not be read: ")
    assert said == "OSError: " + expected


# While it waits for standard input the GIL is free: the thread that sends
# SIGINT runs, and Ctrl+C ends the wait with KeyboardInterrupt.
def test_ctrl_c_ends_a_wait_for_standard_input():
    script = textwrap.dedent("""
        import os, signal, sys, threading
        import concordix
        signal.signal(signal.SIGINT, signal.default_int_handler)
        called = threading.Event()
        def watch(frame, event, argument):
            if event == "c_call" and argument is concordix.read:
                called.set()
        def interrupt():
            called.wait()
            os.kill(os.getpid(), signal.SIGINT)
        threading.Thread(target=interrupt, daemon=True).start()
        sys.setprofile(watch)
        try:
            concordix.read("-", 1, 1)
        except KeyboardInterrupt:
            print("interrupted")
    """)
    # Standard input is a pipe that stays open and empty: the read waits.
    with subprocess.Popen([sys.executable, "-c", script], stdin=subprocess.PIPE,
                          stdout=subprocess.PIPE, text=True) as child:
        try:
            child.wait(timeout=60)
        finally:
            child.kill()
        out = child.stdout.read()
    assert out.strip() == "interrupted"


@pytest.mark.parametrize("count", [2.0, "2", True])
def test_a_count_is_a_whole_number(write_file, count):
    with pytest.raises(ValueError, match="^lobbies needs a whole number, not "):
        concordix.read(write_file("classic.txt", "  1  2  3\r\n"), lobbies=count, proposals=2)
