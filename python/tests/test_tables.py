"""concordix.Table takes lists or NumPy arrays and checks them as the named file reader checks a file."""

import concordix
import numpy as np
import pytest

from conftest import runner_json

OPINIONS = [[8, -1, 70000], [-1, 8, 0], [-2, -2, 5]]
WEIGHTS = [2, 200, 3]
LOBBY_NAMES = ["Shops", "Lobby 2", "  Cafés  "]
PROPOSAL_NAMES = ["Bridge", "", "Park, north side"]
# The same data as a named file: the runner's run of it is what the module's must be.
NAMED_FILE = ("lobby,Bridge,,\"Park, north side\",weight\r\n"
              "Shops,8,-1,70000,2\r\n"
              "Lobby 2,-1,8,0,200\r\n"
              "  Cafés  ,-2,-2,5,3\r\n")


@pytest.mark.parametrize("convert", [
    lambda rows: rows,
    lambda rows: tuple(tuple(row) if isinstance(row, list) else row for row in rows),
    lambda rows: np.array(rows),
    lambda rows: np.array(rows, dtype=np.int32),
], ids=["lists", "tuples", "numpy int64", "numpy int32"])
def test_a_table_runs_as_the_runner_runs_its_named_file(write_file, convert):
    table = concordix.Table(convert(OPINIONS), convert(WEIGHTS), LOBBY_NAMES, PROPOSAL_NAMES)
    assert concordix.run(table) == runner_json(write_file("same.csv", NAMED_FILE))
    assert table.opinions == OPINIONS and table.weights == WEIGHTS
    assert table.lobby_names == ["Shops", "Lobby 2", "Cafés"]
    assert table.proposal_names == ["Bridge", "Proj 2", "Park, north side"]
    assert table.warnings == ["the opinion of lobby 1 on proposal 3 is 70000 and counts as 4464",
                              "the weight of lobby 2 is 200 and counts as -56"]


def test_names_default_and_proposals_may_be_none():
    table = concordix.Table(np.zeros((2, 0), dtype=np.int64), np.array([1, 2]))
    assert (table.lobbies, table.proposals) == (2, 0)
    assert table.lobby_names == ["Lobby 1", "Lobby 2"] and table.proposal_names == []
    assert concordix.run(table)["after"]["satisfaction"] == [0, 0]


def test_the_largest_table_is_taken():
    opinions = np.arange(80).reshape(8, 10) - 40
    table = concordix.Table(opinions, [1] * 8)
    assert table.opinions == opinions.tolist()


# What a table refuses, and the message that names what is wrong and where.
REFUSALS = [
    ([], [], "the table holds no lobby: opinions needs a row for each lobby"),
    # Beyond 8 lobbies or 10 proposals a table is a council, up to its own limits.
    ([[1]] * 10001, [1] * 10001, "opinions has 10001 rows: a table holds at most 10000 lobbies"),
    ([[0] * 1001], [1], "the row of lobby 1 in opinions has 1001 opinions: a table holds at "
                        "most 1000 proposals"),
    ([[1, 2], [3]], [1, 1], "the row of lobby 2 in opinions has 1 opinion, that of lobby 1 2: "
                            "every lobby has an opinion on each proposal"),
    ([[1, 2]], [1, 1], "weights has 2 values for 1 lobbies: each lobby has one weight"),
    ([1, 2], [1, 1], "the row of lobby 1 in opinions must be a list or an array, not int"),
    ("12", [1, 1], "opinions must be a list or an array, not str"),
    ([[1, 2]], 3, "weights must be a list or an array, not int"),
    ([[1, 2.5]], [1], 'the opinion of lobby 1 on proposal 2: "2.5" is not an integer'),
    ([[1, "2"]], [1], "the opinion of lobby 1 on proposal 2: \"'2'\" is not an integer"),
    ([[1, None]], [1], 'the opinion of lobby 1 on proposal 2: "None" is not an integer'),
    ([[True, 2]], [1], 'the opinion of lobby 1 on proposal 1: "True" is not an integer'),
    # A value beyond 32 bits makes a council, whose values have their own ranges.
    ([[1, 2]], [10**15 + 1], 'the weight of lobby 1: "1000000000000001" is not a weight from 0 to '
                             '1000000000000000'),
    ([[-2**31 - 1]], [1], 'the opinion of lobby 1 on proposal 1: "-2147483649" is not an opinion '
                          'from -128 to 127'),
    (np.array([[1.0, 2.0]]), [1], 'the opinion of lobby 1 on proposal 1: "1.0" is not an integer'),
    ([[1, 2]], np.array([True]), 'the weight of lobby 1: "True" is not an integer'),
    # Arrays of another shape, and a list or an array where a number goes.
    (np.zeros((2, 2, 2), dtype=np.int64), [1, 1], "opinions is an array of 3 dimensions, of "
     "shape (2, 2, 2): opinions is a row per lobby, each an opinion on each proposal (2 dimensions)"),
    (np.array(5), [1], "opinions is an array of 0 dimensions, of shape (): opinions is a row per "
     "lobby, each an opinion on each proposal (2 dimensions)"),
    ([[1, 2]], np.array([[1]]), "weights is an array of 2 dimensions, of shape (1, 1): weights is "
     "one weight per lobby (1 dimension)"),
    ([[np.array([1, 2]), 3]], [1], "the opinion of lobby 1 on proposal 1 is array([1, 2]), not a "
     "number: opinions is a row per lobby, each an opinion on each proposal (2 dimensions)"),
    ([[1, 2]], [[1]], "the weight of lobby 1 is [1], not a number: weights is one weight per lobby "
     "(1 dimension)"),
]


@pytest.mark.parametrize("opinions, weights, message", REFUSALS)
def test_bad_counts_and_values_are_refused(opinions, weights, message):
    with pytest.raises(ValueError) as raised:
        concordix.Table(opinions, weights)
    assert str(raised.value) == message


NAME_REFUSALS = [
    (["A"], None, "lobby_names has 1 name for 2 lobbies: each needs one"),
    (None, ["A", "B", "C"], "proposal_names has 3 names for 2 proposals: each needs one"),
    ("AB", None, "lobby_names must be a list or an array, not str"),
    (["A", 5], None, "the name of lobby 2 must be a text, not int"),
    (None, ["Bridge", "Park\nside"], 'the name of proposal 2: "Park\\x0Aside" cannot be a name: '),
    (["x" * 41, "B"], None, 'the name of lobby 1: "' + "x" * 41 + '" cannot be a name: '),
    (["A", "\ud800"], None, 'the name of lobby 2: "\\xED\\xA0\\x80" cannot be a name: '),
]


@pytest.mark.parametrize("lobby_names, proposal_names, message", NAME_REFUSALS)
def test_names_follow_the_named_files_rules(lobby_names, proposal_names, message):
    with pytest.raises(ValueError) as raised:
        concordix.Table([[1, 2], [3, 4]], [1, 1], lobby_names, proposal_names)
    assert str(raised.value).startswith(message)
    # A name refused says why, as the file reader does.
    if message.endswith(": "):
        assert len(str(raised.value)) > len(message)


def test_a_name_refused_in_a_table_is_refused_in_a_file(write_file):
    with pytest.raises(ValueError) as from_table:
        concordix.Table([[1]], [1], ["Shops\u202e"])
    with pytest.raises(ValueError) as from_file:
        concordix.read(write_file("names.csv", "lobby,Bridge,weight\nShops\u202e,1,1\n"))
    assert str(from_table.value).split("cannot be a name: ")[1] == \
        str(from_file.value).split("cannot be a name: ")[1]
