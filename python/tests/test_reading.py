"""concordix.read reads a file as concordix-run does, and refuses what it refuses with its message."""

import concordix
import pytest

from conftest import EXAMPLES, EXAMPLE_FILES, count_arguments, run_runner, runner_json, runner_problem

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
    assert str(raised.value) == runner_problem(*count_arguments(lobbies, proposals), path)


def test_a_folder_is_no_file(tmp_path):
    with pytest.raises(OSError) as raised:
        concordix.read(tmp_path, 1, 1)
    assert str(raised.value) == runner_problem("--lobbies", 1, "--proposals", 1, tmp_path)


@pytest.mark.parametrize("count", [2.0, "2", True])
def test_a_count_is_a_whole_number(write_file, count):
    with pytest.raises(ValueError, match="^lobbies needs a whole number, not "):
        concordix.read(write_file("classic.txt", "  1  2  3\r\n"), lobbies=count, proposals=2)
