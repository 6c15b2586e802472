"""A Table compares, pickles and saves itself: what write() saves, read() gives back."""

import pickle
import warnings

import concordix
import pytest

from conftest import EXAMPLES

SMALL = dict(opinions=[[3, -2], [-1, 4]], weights=[2, 5],
             lobby_names=["Shops", "Cafés, \"north\""], proposal_names=["Bridge", ""])


def small_table(**changes):
    return concordix.Table(**{**SMALL, **changes})


@pytest.mark.parametrize("changes, equal", [
    ({}, True),
    ({"lobby_names": ["Shops", "Lobby 2"]}, False),
    ({"proposal_names": ["Bridge", "Proj 2"]}, True),  # the default, named in full
    ({"opinions": [[3, -2], [-1, 5]]}, False),
    ({"weights": [2, 6]}, False),
    ({"opinions": [[3], [-1]], "proposal_names": None}, False),
])
def test_tables_are_equal_when_names_opinions_and_weights_are(changes, equal):
    assert (small_table() == small_table(**changes)) is equal
    assert (small_table() != small_table(**changes)) is not equal
    assert small_table() != "a table"


@pytest.mark.parametrize("table", [
    small_table(),
    small_table(weights=[200, 5]),  # a weight the run narrows, with its warning
    concordix.read(EXAMPLES / "eu-council-2026.csv"),
    concordix.read(EXAMPLES / "town-council.txt", 8, 10),
], ids=["small", "narrowed", "council", "classic file"])
def test_a_pickled_table_comes_back_whole(table):
    copy = pickle.loads(pickle.dumps(table))
    assert copy == table
    assert copy.warnings == table.warnings
    assert (copy.opinions, copy.weights) == (table.opinions, table.weights)
    if table.lobbies <= 8:
        assert concordix.run(copy) == concordix.run(table)


@pytest.mark.parametrize("name, counts", [("saved.csv", ()), ("saved.txt", (2, 2))])
def test_what_write_saves_read_gives_back(tmp_path, name, counts):
    path = tmp_path / name
    path.write_text("old")
    table = small_table()
    with warnings.catch_warnings(record=True) as noted:
        warnings.simplefilter("always")
        table.write(path)
    back = concordix.read(path, *counts)
    if name.endswith(".csv"):
        assert back == table and not noted
    else:
        # The classic format keeps values only, and says so.
        assert (back.opinions, back.weights) == (table.opinions, table.weights)
        assert [str(w.message) for w in noted] == [
            "The names were not saved: the classic format keeps none. Save under a name ending "
            "in .csv to keep them."]


def test_a_council_is_written_whole_and_read_back(tmp_path):
    council = concordix.read(EXAMPLES / "eu-council-2026.csv")
    council.write(tmp_path / "eu.csv")
    assert concordix.read(tmp_path / "eu.csv") == council
    big = concordix.Table([[1], [-1]], [10**15, 3], ["A", "B"])
    big.write(tmp_path / "big.csv")
    assert concordix.read(tmp_path / "big.csv").weights == [10**15, 3]


@pytest.mark.parametrize("table, name, error, message", [
    (small_table(weights=[200, 5]), "x.csv", ValueError,
     "the weight of lobby 1 is 200, which a data file cannot keep (it keeps -128..127); "
     "nothing was saved"),
    (concordix.Table([[1]], [10**12]), "x.txt", ValueError,
     "the table is a council beyond the negotiation: it is saved in the named format only, "
     "under a name ending in .csv"),
    (small_table(), "missing-folder/x.csv", OSError, "No such file or directory; nothing was saved"),
    (small_table(), "x\0.csv", ValueError, "embedded null"),
])
def test_a_table_that_cannot_be_saved_leaves_the_file_as_it_was(tmp_path, table, name, error,
                                                                  message):
    kept = tmp_path / "x.csv"
    kept.write_text("kept")
    with pytest.raises(error) as raised:
        table.write(str(tmp_path / name))
    assert message in str(raised.value)
    assert kept.read_text() == "kept"
